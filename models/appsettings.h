// Where the data files are: the resources folder inside the application bundle. Also owns the
// small settings file, written once at exit and never read back.
#pragma once

#include <string>

class TConfigurations {
 public:
  TConfigurations();   // sets ConfigFileName, then ResourcesPath, then runs ReadFromFile
  ~TConfigurations();  // runs Save

  TConfigurations(const TConfigurations&) = delete;
  TConfigurations& operator=(const TConfigurations&) = delete;

  // The bundle folder followed by "/Contents/Resources/".
  std::string GetResourcesPath();
  // Opens and closes the settings file; reads no key.
  void ReadFromFile(void* sender);
  // Writes ResourcesPath under section "UNIX", key "ResourcesPath".
  void Save(void* sender);

  std::string ConfigFileName;
  std::string ResourcesPath;
};

// The settings file name: the per-user configuration folder (XDG_CONFIG_HOME, else
// HOME + "/.config/"), the executable's name without extension, ".cfg", then ".conf".
std::string GetAppConfigFileName();

// Exists from before main() to after it returns; its destruction writes the settings file.
extern TConfigurations* vConfigurations;
