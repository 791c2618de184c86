// Switches the C locale to one whose decimal separator is ',' (de_DE.UTF-8, which the test
// script installs) for the life of the object.
#pragma once

#include <clocale>
#include <string>

namespace testsupport {

class CommaLocale {
 public:
  CommaLocale() {
    const char* old = std::setlocale(LC_ALL, nullptr);
    previous_ = old ? old : "C";
    active_ = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
  }
  ~CommaLocale() { std::setlocale(LC_ALL, previous_.c_str()); }
  // True when the locale is in force and really writes ',' (checked with the C library).
  bool Active() const;

 private:
  std::string previous_;
  bool active_ = false;
};

inline bool CommaLocale::Active() const {
  if (!active_) return false;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", 1.5);
  return std::string(buf) == "1,5";
}

}  // namespace testsupport
