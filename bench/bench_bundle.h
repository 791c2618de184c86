// A bundle folder in a temporary directory whose resources folder links to the project's real
// EGM96 files (data/); while it lives, vConfigurations points into it.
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
