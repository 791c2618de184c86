#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "models/appsettings.h"

// Prints the settings file name and the resources folder, then ends: by returning from main, or
// with "quick-exit" by std::quick_exit(3), as Cancel in the error box does. The settings file is
// written after that.
int main(int argc, char** argv) {
  std::printf("%s\n%s\n", vConfigurations->ConfigFileName.c_str(),
              vConfigurations->ResourcesPath.c_str());
  if (argc > 1 && std::strcmp(argv[1], "quick-exit") == 0) {
    std::fflush(stdout);
    std::quick_exit(3);
  }
  return 0;
}
