// A bundle folder in a temporary directory whose resources folder links to the real EGM96
// files ($QUORVANE_SHARED_DATA/geoids, else the folder the build was configured with); while it
// lives, vConfigurations points into it.
#pragma once

#include <string>

class BenchBundle {
 public:
  BenchBundle();
  ~BenchBundle();
  BenchBundle(const BenchBundle&) = delete;
  BenchBundle& operator=(const BenchBundle&) = delete;

  // Empty when the bundle is ready; otherwise what is missing.
  const std::string& Error() const { return error_; }

 private:
  std::string dir_;
  std::string error_;
};
