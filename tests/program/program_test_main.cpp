// The main of whole-program tests: the display prepared as the program prepares it, then one
// application object. These tests need a real display (Xvfb): the about window draws with
// OpenGL, which the offscreen platform cannot show.
#include <gtest/gtest.h>

#include "app/velmor.h"
#include "platform/lcl/application.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
  PrepareDisplay();
  TApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
