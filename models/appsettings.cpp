#include "models/appsettings.h"

#include <cstdio>
#include <cstdlib>

#include "platform/core/bundle.h"
#include "platform/core/exceptions.h"
#include "platform/core/inifile.h"

namespace {

std::string WithSlash(std::string s) {
  if (s.empty() || s.back() != '/') s += '/';
  return s;
}

// The settings file is informational only: a failure to read or write it costs one line on
// standard error and nothing else.
void ReportSettingsError(const char* what, const std::exception& e) {
  std::fprintf(stderr, "quorvane: settings file could not be %s: %s\n", what, e.what());
}

}  // namespace

std::string GetAppConfigFileName() {
  std::string folder;
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && *xdg) {
    folder = WithSlash(xdg);
  } else {
    const char* home = std::getenv("HOME");
    folder = (home && *home ? WithSlash(home) : std::string()) + ".config/";
  }
  std::string name = ExecutablePath();
  const size_t slash = name.find_last_of('/');
  if (slash != std::string::npos) name.erase(0, slash + 1);
  const size_t dot = name.find_last_of('.');
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  return folder + name + ".cfg";
}

TConfigurations::TConfigurations() {
  ConfigFileName = GetAppConfigFileName() + ".conf";
  ResourcesPath = GetResourcesPath();
  ReadFromFile(nullptr);
}

TConfigurations::~TConfigurations() { Save(nullptr); }

std::string TConfigurations::GetResourcesPath() {
  // The whole bundle path is kept, however long.
  return MainBundlePath() + "/Contents/Resources/";
}

void TConfigurations::ReadFromFile(void*) {
  try {
    TIniFile ini(ConfigFileName);
  } catch (const std::exception& e) {
    ReportSettingsError("read", e);
  }
}

void TConfigurations::Save(void*) {
  try {
    TIniFile ini(ConfigFileName);
    ini.WriteString("UNIX", "ResourcesPath", ResourcesPath);
  } catch (const std::exception& e) {
    ReportSettingsError("written", e);
  }
}

TConfigurations* vConfigurations = nullptr;

namespace {
// Unit initialisation and finalisation. A quick exit (Cancel in the error box) frees nothing,
// since loader threads may still read the object, but the settings file is written all the
// same.
struct AppSettingsUnit {
  AppSettingsUnit() {
    vConfigurations = new TConfigurations;
    std::at_quick_exit([] {
      if (vConfigurations) vConfigurations->Save(nullptr);
    });
  }
  ~AppSettingsUnit() {
    delete vConfigurations;
    vConfigurations = nullptr;
  }
} appSettingsUnit;
}  // namespace
