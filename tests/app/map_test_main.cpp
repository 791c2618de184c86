// The map tests need the application object: the main window's components are Qt widgets.
#include <gtest/gtest.h>

#include "platform/lcl/application.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Widgets offscreen, also when the tests are only listed.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  TApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
