// The main of widget tests: one application object for the whole run. Widget tests run on the
// offscreen platform unless the environment says otherwise (anything with OpenGL runs on Xvfb).
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/lcl/application.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  TApplication app(argc, argv);
  app.Title = "Quorvane v1.05";
  return RUN_ALL_TESTS();
}
