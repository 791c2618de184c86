/*
 * Builds the bundle tree in a temporary directory, points the program's executable path into it
 * and, for kOwn, sets XDG_CONFIG_HOME to a folder there; vConfigurations is then remade so it
 * takes up both. The destructor undoes each change and remakes vConfigurations again, so later
 * code sees the restored paths.
 */
#include "tests/support/bundle_fixture.h"

#include <cstdlib>
#include <filesystem>

#include "models/appsettings.h"
#include "platform/core/bundle.h"

namespace testsupport {

namespace {
// The old configuration is deleted before the new one is made, so only one lives at a time.
void RenewConfigurations() {
  delete vConfigurations;
  vConfigurations = new TConfigurations;
}
}  // namespace

BundleFixture::BundleFixture(ConfigFolder config)
    : bundle_(dir_.Path() + "/Quorvane.app"), ownConfigHome_(config == ConfigFolder::kOwn) {
  std::filesystem::create_directories(bundle_ + "/Contents/MacOS");
  std::filesystem::create_directories(bundle_ + "/Contents/Resources/geoids");
  std::filesystem::create_directories(bundle_ + "/Contents/Resources/resources");
  SetExecutablePathForTesting(bundle_ + "/Contents/MacOS/quorvane");
  if (ownConfigHome_) {
    // Whether the variable was set at all is kept apart from its value, so the destructor can
    // unset it instead of setting it to an empty string.
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    hadConfigHome_ = configHome != nullptr;
    if (configHome) configHome_ = configHome;
    setenv("XDG_CONFIG_HOME", dir_.File("config").c_str(), 1);
  }
  RenewConfigurations();
}

BundleFixture::~BundleFixture() {
  // An empty path ends the override set by the constructor.
  SetExecutablePathForTesting("");
  if (ownConfigHome_) {
    if (hadConfigHome_) {
      setenv("XDG_CONFIG_HOME", configHome_.c_str(), 1);
    } else {
      unsetenv("XDG_CONFIG_HOME");
    }
  }
  RenewConfigurations();
}

void BundleFixture::WriteResource(const std::string& name, const std::string& bytes) const {
  WriteFile(ResourcesPath() + name, bytes);
}

void BundleFixture::CopyResource(const std::string& source, const std::string& name) const {
  const std::filesystem::path target(ResourcesPath() + name);
  std::filesystem::create_directories(target.parent_path());
  // An existing file of that name is replaced rather than making the copy fail.
  std::filesystem::copy_file(source, target, std::filesystem::copy_options::overwrite_existing);
}

}  // namespace testsupport
