// The about window on screen: frames read back from the framebuffer, and every way of closing
// and reopening it.
#include <QTimer>

#include "platform/lcl/application.h"
#include "tests/about/about_fixture.h"
#include "tests/support/process_limits.h"

namespace abouttest {
namespace {

struct Rgb {
  int r, g, b;
};

Rgb At(const QImage& frame, float x, float y) {
  const QRgb p = frame.pixel(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
  return {qRed(p), qGreen(p), qBlue(p)};
}

// Pixels of a band of the frame that pass a test.
int Count(const QImage& frame, int top, int bottom, int left, int right,
          const std::function<bool(Rgb)>& test) {
  int n = 0;
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) {
      const QRgb p = frame.pixel(x, y);
      if (test({qRed(p), qGreen(p), qBlue(p)})) ++n;
    }
  }
  return n;
}

class AboutRender : public AboutFixture {
 protected:
  // Shows the window, lets it animate a little, and reads back a frame.
  QImage Frame(const char* screenshot) {
    ShowAndWait();
    Spin(100);
    const QImage frame = form->GLSceneViewer1->GrabFrame().convertToFormat(QImage::Format_RGB32);
    frame.save(QString(QUORVANE_SCREENSHOT_DIR) + "/" + screenshot);
    return frame;
  }

  // Where a point of the Earth's surface, given by its outward direction, shows in the view.
  QPointF OnEarth(const TVector3f& normal) {
    float x = 0, y = 0;
    EXPECT_TRUE(form->GLSceneViewer1->Buffer().WorldToScreen(VectorNormalize(normal) * 0.5f, x, y));
    return {x, y};
  }

  TVector3f ToCamera() { return VectorNormalize(form->GlCamera->AbsolutePosition()); }
  TVector3f ToSun() { return VectorNormalize(form->LSSun->AbsolutePosition()); }
};

TEST_F(AboutRender, ShowsTheLitEarthItsNightLightsAirTextsAndMenu) {
  WritePicture(kDayTexture, qRgb(0, 200, 0));
  WritePicture(kNightTexture, qRgb(220, 0, 0));
  Create();
  const QImage frame = Frame("about.png");
  ASSERT_EQ(frame.size(), QSize(626, 525));
  ASSERT_TRUE(form->GLSceneViewer1->UsesOpenGL());

  // Sunny side: the day picture; the side away from the sun: the night lights.
  const QPointF day = OnEarth(ToCamera() + ToSun());
  const QPointF night = OnEarth(ToCamera() - ToSun());
  const Rgb d = At(frame, day.x(), day.y());
  const Rgb n = At(frame, night.x(), night.y());
  EXPECT_GT(d.g, 150);
  EXPECT_LT(d.r, 60);
  EXPECT_GT(n.r, 120);
  EXPECT_LT(n.g, 60);

  // The air: a blue ring just outside the Earth's outline, black beyond it.
  const TVector3f eye = form->GlCamera->AbsolutePosition();
  const TVector3f right = VectorNormalize(VectorCrossProduct(eye * -1, TVector3f{0, 1, 0}));
  const TVector3f up = VectorCrossProduct(right, VectorNormalize(eye * -1));
  int blueRing = 0;
  int blackBeyond = 0;
  for (int i = 0; i < 36; ++i) {
    const float a = i * 10 * std::numbers::pi_v<float> / 180;
    const TVector3f dir = right * std::cos(a) + up * std::sin(a);
    float x, y;
    ASSERT_TRUE(form->GLSceneViewer1->Buffer().WorldToScreen(dir * 0.55f, x, y));
    const Rgb ring = At(frame, x, y);
    if (ring.b > 100 && ring.b > ring.r && ring.b > ring.g) ++blueRing;
    ASSERT_TRUE(form->GLSceneViewer1->Buffer().WorldToScreen(dir * 0.8f, x, y));
    const Rgb beyond = At(frame, x, y);
    if (beyond.r + beyond.g + beyond.b < 30) ++blackBeyond;
  }
  EXPECT_GE(blueRing, 6);
  EXPECT_EQ(blackBeyond, 36);

  // Texts: the white title at the top, the yellow line under it, the green rights notice.
  auto white = [](Rgb p) { return p.r > 200 && p.g > 200 && p.b > 200; };
  auto yellow = [](Rgb p) { return p.r > 200 && p.g > 200 && p.b < 80; };
  auto green = [](Rgb p) { return p.g > 150 && p.r < 100 && p.b < 100; };
  EXPECT_GT(Count(frame, 12, 42, 150, 476, white), 100);
  EXPECT_GT(Count(frame, 55, 72, 0, 626, yellow), 100);
  EXPECT_GT(Count(frame, 460, 482, 60, 320, green), 50);
  // The menu: its title bar and its item near (500, 500).
  const TRect box = form->GLGameMenu1->MenuBox();
  auto lit = [](Rgb p) { return p.r + p.g + p.b > 400; };
  EXPECT_GT(
      Count(frame, box.Top, std::min(box.Bottom, 525), box.Left, std::min(box.Right, 626), lit),
      2000);
  // Corners stay black.
  for (QPoint p : {QPoint(2, 2), QPoint(623, 2), QPoint(2, 250), QPoint(623, 250)}) {
    EXPECT_EQ(frame.pixel(p) & 0xFFFFFF, 0u) << p.x() << "," << p.y();
  }
}

TEST_F(AboutRender, WithoutTheExtensionsTheEarthShowsTheDayPictureAlone) {
  WritePicture(kDayTexture, qRgb(0, 200, 0));
  WritePicture(kNightTexture, qRgb(220, 0, 0));
  Create();
  ShowAndWait();
  form->GLSceneViewer1->Buffer().Extensions = {};
  const QImage frame = form->GLSceneViewer1->GrabFrame().convertToFormat(QImage::Format_RGB32);
  const QPointF day = OnEarth(ToCamera() + ToSun());
  const QPointF night = OnEarth(ToCamera() - ToSun());
  EXPECT_GT(At(frame, day.x(), day.y()).g, 150);
  const Rgb n = At(frame, night.x(), night.y());
  EXPECT_LT(n.r, 40);  // no night lights
  EXPECT_LT(n.g, 40);  // and the day picture unlit
}

TEST_F(AboutRender, WithoutTexturesTheLitEarthShowsWithoutAnError) {
  Create();
  const QImage frame = Frame("about-no-textures.png");
  EXPECT_TRUE(messages.Errors.empty());
  const QPointF day = OnEarth(ToCamera() + ToSun());
  const Rgb d = At(frame, day.x(), day.y());
  EXPECT_GT(d.r, 180);
  EXPECT_GT(d.g, 180);
  EXPECT_GT(d.b, 180);
}

TEST_F(AboutRender, TheSunFlaresWhenInViewAndNotWhenTheEarthHidesIt) {
  Create();
  ShowAndWait();
  const TVector3f sun = ToSun();
  struct Case {
    TVector3f eye;
    bool flare;
  };
  // Looking toward the sun past the Earth's edge, then straight through the Earth at it.
  for (const Case c : {Case{sun * -2 + TVector3f{0, 0, 0.9f}, true}, Case{sun * -2, false}}) {
    form->GLCadencer1->SetEnabled(false);
    form->GlCamera->Position = c.eye;
    form->GLCameraControler->Position = c.eye;
    const QImage frame = form->GLSceneViewer1->GrabFrame().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(form->GLLensFlare1->FlareVisible(), c.flare);
    float x, y;
    ASSERT_TRUE(
        form->GLSceneViewer1->Buffer().WorldToScreen(form->LSSun->AbsolutePosition(), x, y));
    const Rgb glow = At(frame, x, y);
    if (c.flare) {
      frame.save(QString(QUORVANE_SCREENSHOT_DIR) + "/about-flare.png");
      EXPECT_GT(glow.r, 200);
      EXPECT_GT(glow.g, 200);
    } else {
      EXPECT_LT(glow.r + glow.g + glow.b, 200);  // the Earth's night side, no glow
    }
  }
}

TEST_F(AboutRender, AnimatesWhileShown) {
  Create();
  ShowAndWait();
  const int frames = form->GLSceneViewer1->FramesRendered();
  const float turn = form->EarthSphere->TurnAngle;
  // Frames come at the pace of the software renderer, which has no threads of its own under
  // ThreadSanitizer.
  Spin(300 * testsupport::kTimeScale);
  EXPECT_GE(form->GLSceneViewer1->FramesRendered() - frames, 3);
  EXPECT_NE(form->EarthSphere->TurnAngle, turn);
}

enum class CloseWay { MenuLeft, MenuRight, MenuMiddle, Escape, CloseBox };

// The way's own name, for the test names and for gtest's messages.
void PrintTo(CloseWay way, std::ostream* out) {
  switch (way) {
    case CloseWay::MenuLeft:
      *out << "MenuLeft";
      return;
    case CloseWay::MenuRight:
      *out << "MenuRight";
      return;
    case CloseWay::MenuMiddle:
      *out << "MenuMiddle";
      return;
    case CloseWay::Escape:
      *out << "Escape";
      return;
    case CloseWay::CloseBox:
      *out << "CloseBox";
      return;
  }
}

class AboutClosing : public AboutRender, public ::testing::WithParamInterface<CloseWay> {
 protected:
  void CloseBy(CloseWay way) {
    const QPoint menu(500, 500);
    switch (way) {
      case CloseWay::MenuLeft:
        QTest::mouseClick(form->GLSceneViewer1, Qt::LeftButton, {}, menu);
        break;
      case CloseWay::MenuRight:
        QTest::mouseClick(form->GLSceneViewer1, Qt::RightButton, {}, menu);
        break;
      case CloseWay::MenuMiddle:
        QTest::mouseClick(form->GLSceneViewer1, Qt::MiddleButton, {}, menu);
        break;
      case CloseWay::Escape:
        QTest::keyClick(form.get(), Qt::Key_Escape);
        break;
      case CloseWay::CloseBox:
        form->close();
        break;
    }
  }
};

TEST_P(AboutClosing, ClosesHidesAndStopsTheViewAndClockAndReopensAsLeft) {
  Create();
  for (int showing = 0; showing < 3; ++showing) {
    ShowAndWait();
    form->activateWindow();
    Spin(50);
    ASSERT_TRUE(form->isVisible());
    ASSERT_TRUE(form->GLCadencer1->Enabled());
    // The user leaves some state behind.
    char key = static_cast<char>('1' + showing);
    form->FormKeyPress(nullptr, key);
    form->GlCamera->FocalLength *= 1.1f;
    bool handled;
    form->GLSceneViewer1MouseWheel(nullptr, 0, 120, Point(0, 0), handled);

    CloseBy(GetParam());
    Spin(20);
    EXPECT_FALSE(form->isVisible()) << "showing " << showing;
    EXPECT_FALSE(form->GLCadencer1->Enabled());
    EXPECT_FALSE(form->GLSceneViewer1->isEnabled());

    const float turn = form->EarthSphere->TurnAngle;
    const float focal = form->GlCamera->FocalLength;
    const TVector3f controller = form->GLCameraControler->Position;
    const TVector3f camera = form->GlCamera->Position;
    const float speed = form->RotationSpeed;
    Spin(60);  // hidden and stopped: nothing moves
    EXPECT_EQ(form->EarthSphere->TurnAngle, turn);
    form->AppVersion = "1.05";
    form->Show();
    EXPECT_EQ(form->GlCamera->FocalLength, focal);
    EXPECT_EQ(form->GLCameraControler->Position, controller);
    EXPECT_EQ(form->GlCamera->Position, camera);
    EXPECT_EQ(form->RotationSpeed, speed);
    EXPECT_EQ(form->HUDText1->Text, "Quorvane v1.05  for Mac OS X");
    form->Hide();
  }
}

INSTANTIATE_TEST_SUITE_P(EveryWay, AboutClosing,
                         ::testing::Values(CloseWay::MenuLeft, CloseWay::MenuRight,
                                           CloseWay::MenuMiddle, CloseWay::Escape,
                                           CloseWay::CloseBox),
                         ::testing::PrintToStringParamName());

TEST_F(AboutRender, AClickOutsideTheMenuDoesNotClose) {
  Create();
  ShowAndWait();
  for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
    QTest::mouseClick(form->GLSceneViewer1, button, {}, QPoint(100, 300));
  }
  Spin(20);
  EXPECT_TRUE(form->isVisible());
  EXPECT_TRUE(form->GLCadencer1->Enabled());
}

TEST_F(AboutRender, AnEscapeWhoseReleaseWasLostIsForgottenOnceTheWindowHides) {
  Create();
  ShowAndWait();
  QTest::keyPress(form.get(), Qt::Key_Escape);  // its release goes elsewhere
  Spin(20);
  ASSERT_FALSE(form->isVisible());
  ShowAndWait();
  QTest::keyClick(form.get(), '5');
  Spin(20);
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(form->RotationSpeed, 125);
}

// The program's two lines: the window created hidden at start-up, then shown modally by Help >
// About, any number of times.
TEST_F(AboutRender, HelpAboutShowsTheSameWindowModallyAgainAndAgain) {
  WritePicture(kDayTexture, qRgb(0, 200, 0));
  TForm* main = nullptr;
  Application->CreateForm(main);
  Application->CreateForm(FrmAbout);
  EXPECT_FALSE(FrmAbout->isVisible());
  for (int i = 0; i < 3; ++i) {
    std::string title;
    QTimer::singleShot(200, [&] {
      title = FrmAbout->HUDText1->Text;
      QTest::mouseClick(FrmAbout->GLSceneViewer1, Qt::LeftButton, {}, QPoint(500, 500));
    });
    // A net so that a failing click never leaves the test waiting.
    QTimer net;
    net.setSingleShot(true);
    QObject::connect(&net, &QTimer::timeout, [] { FrmAbout->Hide(); });
    net.start(5000);
    FrmAbout->AppVersion = "1.05";
    FrmAbout->ShowModal();
    EXPECT_TRUE(net.isActive()) << "closed by the net, not by the menu";
    EXPECT_EQ(title, "Quorvane v1.05  for Mac OS X");
    EXPECT_FALSE(FrmAbout->isVisible());
  }
  EXPECT_TRUE(messages.Errors.empty());
  Application->DestroyForms();
  FrmAbout = nullptr;
}

}  // namespace
}  // namespace abouttest
