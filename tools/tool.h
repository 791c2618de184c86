// What the data-preparation programs share: a failure is one line naming the reason, and the
// output replaces its target only once it is whole (platform/core's replacement file).
#pragma once

#include <cstdio>
#include <cstring>
#include <exception>
#include <functional>
#include <stdexcept>
#include <string>

#include "platform/core/files.h"

namespace tool {

struct Failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The output file: written under a temporary name beside its target, which Commit replaces.
// Dropped without a Commit, nothing of it stays and the target is as it was.
class Output {
 public:
  explicit Output(const std::string& path) : path_(path) {
    if (const int e = file_.Create(path); e != 0) {
      throw Failure("cannot create a file beside " + path + ": " + std::strerror(e));
    }
  }
  void Write(const void* data, size_t size) { Check(file_.Write(data, size)); }
  void Commit() { Check(file_.Commit()); }

 private:
  void Check(int e) const {
    if (e != 0) throw Failure("cannot write " + path_ + ": " + std::strerror(e));
  }
  std::string path_;
  TReplacementFile file_;
};

// Runs a program's work; a failure is the line "name: reason" on standard error and status 1.
inline int Run(const char* name, const std::function<void()>& work) {
  try {
    work();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", name, e.what());
    return 1;
  }
  return 0;
}

}  // namespace tool
