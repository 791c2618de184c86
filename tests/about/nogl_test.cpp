// Without any OpenGL the about window still opens, showing its texts on black, and its menu
// still closes it. Runs in a process whose display offers no OpenGL.
#include "tests/about/about_fixture.h"

namespace abouttest {
namespace {

class AboutWithoutOpenGL : public AboutFixture {};

TEST_F(AboutWithoutOpenGL, ShowsItsTextsOnBlackAndClosesByTheMenu) {
  ASSERT_FALSE(OpenGLAvailable());
  WritePicture(kDayTexture, qRgb(0, 200, 0));
  Create();
  EXPECT_TRUE(messages.Errors.empty());
  ShowAndWait();
  EXPECT_FALSE(form->GLSceneViewer1->UsesOpenGL());
  Spin(100);
  const QImage frame = form->GLSceneViewer1->GrabFrame().convertToFormat(QImage::Format_RGB32);
  frame.save(QString(QUORVANE_SCREENSHOT_DIR) + "/about-without-opengl.png");
  ASSERT_EQ(frame.size(), QSize(626, 525));
  int white = 0;
  for (int y = 12; y < 42; ++y) {
    for (int x = 150; x < 476; ++x) {
      const QRgb p = frame.pixel(x, y);
      if (qRed(p) > 200 && qGreen(p) > 200 && qBlue(p) > 200) ++white;
    }
  }
  EXPECT_GT(white, 100);
  EXPECT_EQ(frame.pixel(2, 250) & 0xFFFFFF, 0u);
  EXPECT_EQ(frame.pixel(313, 262) & 0xFFFFFF, 0u);  // no Earth without OpenGL

  QTest::mouseClick(form->GLSceneViewer1, Qt::LeftButton, {}, QPoint(500, 500));
  Spin(20);
  EXPECT_FALSE(form->isVisible());
}

}  // namespace
}  // namespace abouttest
