/*
 * Builds a temporary bundle folder whose resources link to the project's EGM96 files, and points
 * the executable path and a fresh vConfigurations at it. The destructor resets the path, renews
 * the settings again and deletes the folder.
 */
#include "bench/bench_bundle.h"

#include <cstdlib>
#include <filesystem>

#include "models/appsettings.h"
#include "platform/core/bundle.h"

namespace fs = std::filesystem;

namespace {
// A new object is built after the executable path changes, so the settings follow whichever path
// was set last.
void RenewConfigurations() {
  delete vConfigurations;
  vConfigurations = new TConfigurations;
}
}  // namespace

BenchBundle::BenchBundle() {
  const std::string geoids = QUORVANE_PROJECT_DATA;
  for (const char* name : {"egm96", "corrcoef"}) {
    // Both files are checked before anything is made, so on failure dir_ stays empty and the
    // destructor does nothing.
    if (!fs::is_regular_file(geoids + "/" + name)) {
      error_ = geoids + "/" + name + " is missing";
      return;
    }
  }
  std::string pattern = (fs::temp_directory_path() / "quorvane-bench-XXXXXX").string();
  // mkdtemp rewrites the trailing XXXXXX in place, so the pattern must be a writable buffer.
  if (!::mkdtemp(pattern.data())) {
    error_ = "cannot make a temporary folder";
    return;
  }
  dir_ = pattern;
  const std::string bundle = dir_ + "/Quorvane.app";
  fs::create_directories(bundle + "/Contents/MacOS");
  fs::create_directories(bundle + "/Contents/Resources/geoids");
  for (const char* name : {"egm96", "corrcoef"}) {
    // Absolute targets keep the links valid even when QUORVANE_PROJECT_DATA is a relative path.
    fs::create_symlink(fs::absolute(geoids + "/" + name),
                       bundle + "/Contents/Resources/geoids/" + name);
  }
  SetExecutablePathForTesting(bundle + "/Contents/MacOS/quorvane");
  RenewConfigurations();
}

BenchBundle::~BenchBundle() {
  if (dir_.empty()) return;
  SetExecutablePathForTesting("");
  RenewConfigurations();
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  fs::remove_all(dir_, ec);
}
