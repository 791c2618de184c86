#include "app/velmor.h"
#include "platform/lcl/application.h"

int main(int argc, char** argv) {
  PrepareDisplay();
  TApplication app(argc, argv);
  InstallQtMessageService();
  return RunProgramBlock();
}
