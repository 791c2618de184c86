#include <cstdio>

#include "models/appsettings.h"

// Prints the settings file name and the resources folder, then ends; the settings file is
// written after main returns.
int main() {
  std::printf("%s\n%s\n", vConfigurations->ConfigFileName.c_str(),
              vConfigurations->ResourcesPath.c_str());
  return 0;
}
