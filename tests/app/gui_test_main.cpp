// Runs widget tests inside an application object. A plain window is the main form, so that
// closing any window under test never ends the application.
#include <gtest/gtest.h>

#include "platform/lcl/application.h"
#include "platform/lcl/forms.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Listing the tests needs no display.
  if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
  TApplication app(argc, argv);
  TForm* mainForm = nullptr;
  app.CreateForm(mainForm);
  return RUN_ALL_TESTS();
}
