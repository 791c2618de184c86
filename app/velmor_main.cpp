/*
 * Sets display settings before the application object exists, then runs the program block.
 */
#include "app/velmor.h"
#include "platform/core/files.h"
#include "platform/lcl/application.h"

int main(int argc, char** argv) {
  IgnoreFileSizeSignal();
  PrepareDisplay();
  TApplication app(argc, argv);
  InstallQtMessageService();
  return RunProgramBlock();
}
