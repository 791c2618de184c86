/*
 * Finds the running program's path and its bundle folder. ExecutablePath reads the /proc/self/exe
 * link unless SetExecutablePathForTesting has stored an override, and MainBundlePath passes that
 * path through BundlePathOf, which drops the file name and then any trailing /Contents/MacOS.
 */
#include "platform/core/bundle.h"

#include <unistd.h>

#include <vector>

namespace {
std::string& ExecutableOverride() {
  static std::string path;
  return path;
}
}  // namespace

std::string ExecutablePath() {
  if (!ExecutableOverride().empty()) return ExecutableOverride();
  std::vector<char> buf(4096);
  for (;;) {
    // readlink neither adds a terminating zero nor reports truncation, so a result that fills the
    // whole buffer may be cut short: the buffer doubles and the read repeats.
    const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
    if (n < 0) return std::string();
    if (static_cast<size_t>(n) < buf.size()) return std::string(buf.data(), static_cast<size_t>(n));
    buf.resize(buf.size() * 2);
  }
}

std::string BundlePathOf(const std::string& executablePath) {
  const size_t slash = executablePath.find_last_of('/');
  // Built in one go: GCC 12 warns (-Wrestrict) about assigning a literal over the substring.
  const std::string folder = slash == std::string::npos ? std::string(".")
                             : slash == 0               ? std::string("/")
                                                        : executablePath.substr(0, slash);
  const std::string marker = "/Contents/MacOS";
  // Example: /Apps/B/Contents/MacOS/x gives /Apps/B. A folder that is only the marker itself stays
  // whole.
  if (folder.size() > marker.size() &&
      folder.compare(folder.size() - marker.size(), marker.size(), marker) == 0) {
    return folder.substr(0, folder.size() - marker.size());
  }
  return folder;
}

std::string MainBundlePath() { return BundlePathOf(ExecutablePath()); }

void SetExecutablePathForTesting(const std::string& executablePath) {
  ExecutableOverride() = executablePath;
}
