// The main of widget tests: one application object for the whole run, with a plain window as
// its main form, so that closing any window under test never ends the application. Widget tests
// run on the offscreen platform unless the environment says otherwise (anything with OpenGL runs
// on Xvfb).
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/lcl/application.h"
#include "platform/lcl/forms.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // Listing the tests needs no display.
  if (testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  TApplication app(argc, argv);
  app.Title = "Quorvane v1.05";
  TForm* mainForm = nullptr;
  app.CreateForm(mainForm);
  return RUN_ALL_TESTS();
}
