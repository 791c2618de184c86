// The about window's animation and input logic, with the window hidden: nothing is rendered.
#include <QTest>
#include <cmath>
#include <numbers>

#include "tests/about/about_fixture.h"

namespace abouttest {
namespace {

// Multiplies a radian angle into degrees, as the checks below compare angles in degrees.
constexpr double kDeg = 180 / std::numbers::pi;

// The angle about the Y axis, measured from +Z toward +X: (1, 0, 0) gives 90 and (0, 0, 1) gives
// 0.
double Azimuth(const TVector3f& v) { return std::atan2(v.X, v.Z) * kDeg; }
// The angle down from +Y. The vector is divided by its own length first, so (0, 3, 0) gives 0 and
// (2, 0, 0) gives 90.
double Polar(const TVector3f& v) { return std::acos(v.Y / VectorLength(v)) * kDeg; }

// The window is created afresh for each test and never shown, so the handlers are called directly
// and no frame is drawn.
class AboutLogic : public AboutFixture {
 protected:
  void SetUp() override { Create(); }
};

TEST_F(AboutLogic, CreationBuildsTheSceneAndStartsTheClocks) {
  EXPECT_TRUE(messages.Errors.empty());
  EXPECT_EQ(form->RotationSpeed, 3.0f);
  EXPECT_EQ(form->HUDText1->Text, "Quorvane");
  EXPECT_EQ(form->HUDText2->Text,
            "Calculates the geoid height using the EGM96 or EGM2008 Geopotential Model.");
  EXPECT_EQ(form->HUDText3->Text, "Developed by the Quorvane project.");
  EXPECT_EQ(form->HudText4->Text, "Copyright (c) 2026 the Quorvane project.");
  EXPECT_EQ(form->HUDText5->Text, "Built with C++, Qt and OpenGL.");
  EXPECT_EQ(form->HUDText6->Text, "...free to use and distribute.");
  ASSERT_NE(form->GLGameMenu1, nullptr);
  EXPECT_EQ(form->GLGameMenu1->Scene()->Objects(), form->GLGameMenu1->Parent());
  EXPECT_EQ(form->GLGameMenu1->Items, std::vector<std::string>{"Click here to close..."});
  EXPECT_EQ(form->GLGameMenu1->Selected, 0);
  EXPECT_EQ(form->EarthSphere->Material.MaterialLibrary, form->GLMaterialLibrary1.get());
  EXPECT_EQ(form->GLMaterialLibrary1->Materials(0)->Shader, form->EarthCombiner.get());
  // Creation hides the viewer. The unreadable-picture test sees it still visible, so this happens
  // after the pictures load.
  EXPECT_FALSE(form->GLSceneViewer1->isVisibleTo(form.get()));
  EXPECT_EQ(form->GLSceneViewer1->Buffer().AntiAliasing(), aa4x);
  EXPECT_TRUE(form->GLCadencer1->Enabled());
  EXPECT_TRUE(form->Timer1->Enabled());
  EXPECT_EQ(form->ClientWidth(), 626);
  EXPECT_EQ(form->ClientHeight(), 525);
  EXPECT_FALSE(form->isVisible());
}

TEST_F(AboutLogic, ShowingTitlesTheVersionWithTwoBlanksBeforeFor) {
  form->AppVersion = "1.05";
  form->FormShow(form.get());
  EXPECT_EQ(form->HUDText1->Text, "Quorvane v1.05  for Mac OS X");
  EXPECT_TRUE(form->GLCadencer1->Enabled());
  EXPECT_TRUE(form->GLSceneViewer1->isEnabled());
}

TEST_F(AboutLogic, EveryTextLiesInsideTheView) {
  form->AppVersion = "1.05";
  form->FormShow(form.get());
  // The third argument is the clock time. At pi/2 its sine is 1, so the title is scaled widest:
  // 1.05 across, as the pulse test shows.
  form->GLCadencer1Progress(nullptr, 0.01, std::numbers::pi / 2);  // the title at its widest
  const QRectF view(0, 0, 626, 525);
  for (TGLResolutionIndependantHUDText* hud : {form->HUDText1, form->HUDText2, form->HUDText3,
                                               form->HudText4, form->HUDText5, form->HUDText6}) {
    const QRectF text = hud->TextRect(626, 525);
    EXPECT_TRUE(view.contains(text)) << hud->Text << ": " << text.left() << ".." << text.right();
  }
  // The menu's title bar and item, inside the margins of its box.
  const TGLGameMenu& menu = *form->GLGameMenu1;
  const TRect box = menu.MenuBox();
  // The box shrunk by its margins on every side; only this inner part must fit in the 626 by 525
  // view.
  const QRectF inner(box.Left + menu.MarginHorz, box.Top + menu.MarginVert,
                     box.Width() - 2 * menu.MarginHorz, box.Height() - 2 * menu.MarginVert);
  EXPECT_TRUE(view.contains(inner)) << inner.bottom();
}

TEST_F(AboutLogic, AStepTurnsTheEarthBySpeedTimesElapsedTime) {
  struct Case {
    float speed;
    double dt;
  };
  // 729 is 9 cubed; 729 × 0.016 gives a turn of 11.664 degrees in one step. Speed 0 must not turn
  // at all.
  for (const Case c : {Case{3, 0.02}, Case{729, 0.016}, Case{0, 0.02}, Case{27, 0.001}}) {
    form->RotationSpeed = c.speed;
    const float before = form->EarthSphere->TurnAngle;
    form->GLCadencer1Progress(nullptr, c.dt, 1);
    // remainder folds the difference into -180..180, so a turn that wraps past 360 still compares
    // with speed × dt.
    const double turned = std::remainder(form->EarthSphere->TurnAngle - before, 360.0);
    EXPECT_NEAR(turned, c.speed * c.dt, 1e-3) << "speed " << c.speed << " dt " << c.dt;
  }
}

// The clock runs from creation, so the Earth turns while the window is hidden.
TEST_F(AboutLogic, TheEarthTurnsWithTheClockFromCreationWhileHidden) {
  const float before = form->EarthSphere->TurnAngle;
  Spin(150);
  EXPECT_FALSE(form->isVisible());
  EXPECT_NE(form->EarthSphere->TurnAngle, before);
}

TEST_F(AboutLogic, TheTitlePulsesWithTheClockTime) {
  // Horizontal scale follows 1 + 0.05 sin t and vertical scale 1 + 0.05 cos t. At t = 0 that is
  // (1, 1.05).
  for (double t : {0.0, 1.0, std::numbers::pi / 2, 10.0}) {
    form->GLCadencer1Progress(nullptr, 0.01, t);
    EXPECT_NEAR(form->HUDText1->Scale.X, 1 + 0.05 * std::sin(t), 1e-6) << t;
    EXPECT_NEAR(form->HUDText1->Scale.Y, 1 + 0.05 * std::cos(t), 1e-6) << t;
  }
}

// The turn is about 0.3 degrees a pixel, capped at 5. A 10 px drag gives 3 degrees and a 100 px
// drag is clamped to 5.
TEST_F(AboutLogic, ADragTurnsTheControllerByAtMostFiveDegreesAStep) {
  struct Case {
    int dx, dy;
    double turn, pitch;
  };
  for (const Case c : {Case{100, 0, 5, 0}, Case{-100, 0, -5, 0}, Case{10, 0, 3, 0},
                       Case{0, 100, 0, 5}, Case{0, -10, 0, -3}}) {
    // Each case starts from the same point, off the Y axis, so the azimuth is defined and earlier
    // cases don't add up.
    form->GLCameraControler->Position = {2, 0.5f, 1};
    const TVector3f before = form->GLCameraControler->Position;
    // A left drag gathered within one step: previous minus current position.
    form->GLSceneViewer1MouseDown(nullptr, mbLeft, ssLeft, 300, 300);
    // Moving to 300 - dx makes previous minus current equal dx, so the gathered distance equals
    // the case's numbers.
    form->GLSceneViewer1MouseMove(nullptr, ssLeft, 300 - c.dx, 300 - c.dy);
    EXPECT_EQ(form->DragDX, c.dx);
    EXPECT_EQ(form->DragDY, c.dy);
    // The step spends the whole gathered distance, which the zero checks after it confirm.
    form->GLCadencer1Progress(nullptr, 0.001, 1);
    const TVector3f after = form->GLCameraControler->Position;
    SCOPED_TRACE(::testing::Message() << "drag " << c.dx << "," << c.dy);
    EXPECT_NEAR(Azimuth(after) - Azimuth(before), c.turn, 1e-3);
    EXPECT_NEAR(Polar(after) - Polar(before), c.pitch, 1e-3);
    // The controller only rotates about the centre; its distance stays the same.
    EXPECT_NEAR(VectorLength(after), VectorLength(before), 1e-5);
    EXPECT_EQ(form->DragDX, 0);
    EXPECT_EQ(form->DragDY, 0);
  }
}

// Shift+left, left+right, middle and no button all gather nothing. The last mouse position is
// still noted each time.
TEST_F(AboutLogic, OnlyAPlainLeftDragGathersDistance) {
  for (TShiftState shift : {TShiftState{ssLeft | ssShift}, TShiftState{ssLeft | ssRight},
                            TShiftState{ssMiddle}, TShiftState{0}}) {
    // A move with no button sets the previous position without gathering.
    form->GLSceneViewer1MouseMove(nullptr, 0, 300, 300);
    form->GLSceneViewer1MouseMove(nullptr, shift, 250, 250);
    EXPECT_EQ(form->DragDX, 0) << shift;
    EXPECT_EQ(form->MouseX, 250);
    EXPECT_EQ(form->MouseY, 250);
  }
}

// LerpTime adds up elapsed time and spends it in 0.005 s sub-steps, each a 5% lerp toward the
// controller. 0.012 takes 2 and keeps 0.002. Adding 0.004 gives 0.006, which takes 1 and keeps
// 0.001. Adding 0.003 gives 0.004, which takes none. Adding 0.02 gives 0.024, which takes 4 and
// keeps 0.004.
TEST_F(AboutLogic, TheCameraEasesInFiveMillisecondSubSteps) {
  // Elapsed times of consecutive steps, and the easing sub-steps each must take.
  struct Case {
    double dt;
    int subSteps;
  };
  const TVector3f target{0, 2, 0};
  form->GLCameraControler->Position = target;
  form->GlCamera->Position = {2, 0.5f, 1};
  // The carry starts empty, so the sub-step counts above hold.
  form->LerpTime = 0;
  for (const Case c :
       {Case{0.012, 2}, Case{0.004, 1}, Case{0.003, 0}, Case{0.02, 4}, Case{0.0, 0}}) {
    TVector3f expected = form->GlCamera->Position;
    for (int i = 0; i < c.subSteps; ++i) expected = VectorLerp(expected, target, 0.05f);
    form->GLCadencer1Progress(nullptr, c.dt, 1);
    EXPECT_NEAR(VectorLength(form->GlCamera->Position - expected), 0, 1e-6) << "dt " << c.dt;
    EXPECT_GE(form->LerpTime, 0);
    // The carry never reaches a whole sub-step.
    EXPECT_LE(form->LerpTime, 0.005f + 1e-6f);
  }
  // 0.039 s in all, 7 sub-steps taken: 0.004 s carried.
  EXPECT_NEAR(form->LerpTime, 0.004, 1e-5);
}

// The distance is multiplied by 1.05 raised to delta/120: -120 divides by 1.05 and -60 by its
// square root. Zooming in is refused once at or under 0.9. A step from 0.92 still lands at 0.876,
// and zooming out from 0.85 is allowed.
TEST_F(AboutLogic, TheWheelZoomsInNoCloserThanPointNine) {
  struct Case {
    float distance;
    int delta;
    float expected;
  };
  for (const Case c : {Case{2, -120, 2 / 1.05f}, Case{2, 240, 2 * 1.05f * 1.05f},
                       Case{0.92f, -120, 0.92f / 1.05f},  // the step that crosses 0.9 is taken
                       Case{0.9f, -120, 0.9f}, Case{0.85f, -120, 0.85f},
                       Case{0.85f, 120, 0.85f * 1.05f}, Case{1, -60, 1 / std::sqrt(1.05f)}}) {
    form->GLCameraControler->Position = {c.distance, 0, 0};
    bool handled = false;
    form->GLSceneViewer1MouseWheel(nullptr, 0, c.delta, Point(0, 0), handled);
    EXPECT_TRUE(handled);
    EXPECT_NEAR(VectorLength(form->GLCameraControler->Position), c.expected, 1e-5)
        << "from " << c.distance << " by " << c.delta;
  }
}

// The focal length changes by 1.05 per 10 px of vertical right drag. Up 10 px gives 84. The next
// move is 20 px down, from 290 to 310, which divides twice: 84 / 1.05² = 80 / 1.05.
TEST_F(AboutLogic, ARightDragChangesTheFocalLength) {
  form->GlCamera->FocalLength = 80;
  form->GLSceneViewer1MouseMove(nullptr, 0, 300, 300);
  form->GLSceneViewer1MouseMove(nullptr, ssRight, 300, 290);  // up: longer
  EXPECT_NEAR(form->GlCamera->FocalLength, 80 * 1.05f, 1e-4);
  form->GLSceneViewer1MouseMove(nullptr, ssRight, 300, 310);  // down: shorter
  EXPECT_NEAR(form->GlCamera->FocalLength, 80 / 1.05f, 1e-4);
}

// '5' gives 125 and '9' gives 729. ':' and '/' lie just outside '0'..'9' and leave the speed at 8.
TEST_F(AboutLogic, DigitsSetTheSpeedToTheirCube) {
  for (char digit = '0'; digit <= '9'; ++digit) {
    char key = digit;
    form->FormKeyPress(nullptr, key);
    const int d = digit - '0';
    EXPECT_EQ(form->RotationSpeed, static_cast<float>(d * d * d)) << digit;
  }
  form->RotationSpeed = 8;
  for (char other : {'a', ' ', '/', ':', '+', '\r'}) {
    char key = other;
    form->FormKeyPress(nullptr, key);
    EXPECT_EQ(form->RotationSpeed, 8) << static_cast<int>(other);
  }
}

// The character 27 alone stops nothing. The held Escape comes from the key-state tracker, which
// sees the press before the handler.
TEST_F(AboutLogic, EscapeIsJudgedByTheKeyStateNotTheCharacter) {
  char escape = 27;
  form->FormKeyPress(nullptr, escape);  // the character alone: nothing happens
  EXPECT_TRUE(form->GLCadencer1->Enabled());

  // While Escape is held, any key press stops the clock and the viewer.
  QTest::keyPress(form.get(), Qt::Key_Escape);  // held down
  char digit = '5';
  form->FormKeyPress(nullptr, digit);
  EXPECT_FALSE(form->GLCadencer1->Enabled());
  EXPECT_FALSE(form->GLSceneViewer1->isEnabled());
  EXPECT_EQ(form->RotationSpeed, 125);  // the digit still counts
  // Released here so the global key state doesn't carry Escape into later tests.
  QTest::keyRelease(form.get(), Qt::Key_Escape);
}

// The action starts as caFree to show that the handler overwrites it with caHide.
TEST_F(AboutLogic, ClosingIsAlwaysAllowedAndOnlyHides) {
  bool canClose = false;
  form->FormCloseQuery(nullptr, canClose);
  EXPECT_TRUE(canClose);
  TCloseAction action = caFree;
  form->FormClose(nullptr, action);
  EXPECT_EQ(action, caHide);
  EXPECT_FALSE(form->GLCadencer1->Enabled());
  EXPECT_FALSE(form->GLSceneViewer1->isEnabled());
}

// The caption is empty at creation; the timer fills it in within three seconds.
TEST_F(AboutLogic, TheTimerCaptionsTheWindow) {
  EXPECT_EQ(form->Caption(), "");
  EXPECT_TRUE(QTest::qWaitFor([&] { return form->Caption() == "About Quorvane."; }, 3000));
}

// The night blend is set only when both multitexture and combine are present. Otherwise
// BeforeRender clears the shader and the second texture name.
TEST_F(AboutLogic, TheDayNightBlendNeedsBothExtensions) {
  struct Case {
    bool multitexture, combine, blend;
  };
  TGLLibMaterial* day = form->GLMaterialLibrary1->Materials(0);
  for (const Case c : {Case{true, true, true}, Case{true, false, false}, Case{false, true, false},
                       Case{false, false, false}}) {
    form->GLSceneViewer1->Buffer().Extensions = {c.multitexture, c.combine};
    form->GLSceneViewer1BeforeRender(nullptr);
    EXPECT_EQ(day->Shader, c.blend ? form->EarthCombiner.get() : nullptr);
    EXPECT_EQ(day->Texture2Name, c.blend ? "earthNight" : "");
  }
}

// Nothing is created in SetUp, so tests can write pictures before Create.
class AboutTextures : public AboutFixture {};

// The day green of 200 becomes 255 × (200/255)^(1/1.5) ≈ 217; the night red of 220 becomes about
// 207. The tolerance of 3 covers JPEG loss.
TEST_F(AboutTextures, LoadsBothPicturesCompressed) {
  WritePicture(kDayTexture, qRgb(0, 200, 0));
  WritePicture(kNightTexture, qRgb(220, 0, 0));
  Create();
  EXPECT_TRUE(messages.Errors.empty());
  const TGLTexture& day = form->GLMaterialLibrary1->Materials(0)->Material.Texture;
  const TGLTexture& night = form->GLMaterialLibrary1->Materials(1)->Material.Texture;
  ASSERT_TRUE(day.HasPicture());
  ASSERT_TRUE(night.HasPicture());
  EXPECT_EQ(day.Compression, tcStandard);
  EXPECT_GT(day.CompressedLevels(), 0);
  EXPECT_GT(night.CompressedLevels(), 0);
  // The day picture brightened by its gamma of 1.5, the night one darkened by 0.7.
  EXPECT_NEAR(qGreen(day.Picture().pixel(10, 10)), 255 * std::pow(200 / 255.0, 1 / 1.5), 3);
  EXPECT_NEAR(qRed(night.Picture().pixel(10, 10)), 255 * std::pow(220 / 255.0, 1 / 0.7), 3);
}

// Without the day picture, creation still goes on to attach the library and raises no error.
TEST_F(AboutTextures, MissingPicturesAreNoError) {
  WritePicture(kNightTexture, qRgb(220, 0, 0));
  Create();
  EXPECT_TRUE(messages.Errors.empty());
  EXPECT_FALSE(form->GLMaterialLibrary1->Materials(0)->Material.Texture.HasPicture());
  EXPECT_TRUE(form->GLMaterialLibrary1->Materials(1)->Material.Texture.HasPicture());
  EXPECT_EQ(form->EarthSphere->Material.MaterialLibrary, form->GLMaterialLibrary1.get());
}

// In both cases the night picture ends up unloaded: a bad day picture stops creation before night
// loads, so day is read first.
TEST_F(AboutTextures, AnUnreadablePictureIsReportedAndEndsTheCreation) {
  struct Case {
    bool badDay;
    bool nightLoaded;
  };
  for (const Case c : {Case{true, false}, Case{false, false}}) {
    // A recorder made for each case, so the error count is this case's alone.
    testsupport::MessageRecorder recorder;
    if (c.badDay) {
      bundle.WriteResource(kDayTexture, "not a picture");
      WritePicture(kNightTexture, qRgb(220, 0, 0));
    } else {
      WritePicture(kDayTexture, qRgb(0, 200, 0));
      bundle.WriteResource(kNightTexture, "not a picture");
    }
    Create();
    const std::string bad = bundle.ResourcesPath() + (c.badDay ? kDayTexture : kNightTexture);
    ASSERT_EQ(recorder.Errors.size(), 1u);
    EXPECT_NE(recorder.Errors[0].find(bad), std::string::npos) << recorder.Errors[0];
    EXPECT_EQ(form->GLMaterialLibrary1->Materials(1)->Material.Texture.HasPicture(), c.nightLoaded);
    // The rest of the creation did not run.
    EXPECT_EQ(form->EarthSphere->Material.MaterialLibrary, nullptr);
    EXPECT_TRUE(form->GLSceneViewer1->isVisibleTo(form.get()));
    EXPECT_EQ(form->GLSceneViewer1->Buffer().AntiAliasing(), aaDefault);
    // What ran before stays.
    EXPECT_EQ(form->RotationSpeed, 3.0f);
    EXPECT_NE(form->GLGameMenu1, nullptr);
  }
}

}  // namespace
}  // namespace abouttest
