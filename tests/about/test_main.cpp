// The about window needs a running application object (with a display: tests run under Xvfb).
#include <gtest/gtest.h>

#include <QtGlobal>

#include "platform/lcl/application.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
#ifdef QUORVANE_TEST_WITHOUT_OPENGL
  // A display that offers no OpenGL at all.
  qputenv("QT_XCB_GL_INTEGRATION", "none");
#endif
  TApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
