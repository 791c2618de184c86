// The 3D scene layer's logic, without rendering: vectors, cameras, the cadencer's steps, the
// menu's box, the texts' places, the lens flare's visibility, materials and textures.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFontInfo>
#include <QImage>
#include <cmath>
#include <numbers>

#include "platform/core/exceptions.h"
#include "platform/glscene/cadencer.h"
#include "platform/glscene/effects.h"
#include "platform/glscene/hud.h"
#include "platform/glscene/materials.h"
#include "platform/glscene/scene.h"
#include "platform/glscene/vectorgeometry.h"
#include "platform/glscene/viewer.h"
#include "tests/support/special_files.h"
#include "tests/support/temp_dir.h"

namespace {

// Multiplies radians into degrees (about 57.2958 per radian); every angle the tests compare is in
// degrees.
constexpr double kDeg = 180 / std::numbers::pi;

// Angle around the Y axis, measured from +Z toward +X; for (2, 0.5, 1) it is atan2(2, 1), about
// 63.43 degrees.
double Azimuth(const TVector3f& v) { return std::atan2(v.X, v.Z) * kDeg; }
// Angle down from +Y; for (2, 0.5, 1) of length sqrt(5.25), about 2.291, it is acos(0.218), about
// 77.4 degrees.
double Polar(const TVector3f& v) { return std::acos(v.Y / VectorLength(v)) * kDeg; }

TEST(VectorGeometry, LerpAndClamp) {
  const TVector3f a{1, 2, 3};
  const TVector3f b{3, -2, 7};
  EXPECT_EQ(VectorLerp(a, b, 0), a);
  EXPECT_EQ(VectorLerp(a, b, 1), b);
  EXPECT_EQ(VectorLerp(a, b, 0.5f), (TVector3f{2, 0, 5}));
  // A factor of 2 extrapolates: a + 2 * (b - a) = (1,2,3) + 2 * (2,-4,4) = (5,-6,11).
  EXPECT_EQ(VectorLerp(a, b, 2), (TVector3f{5, -6, 11}));  // no clamping
  EXPECT_EQ(ClampValue(30, -5, 5), 5);
  EXPECT_EQ(ClampValue(-30, -5, 5), -5);
  EXPECT_EQ(ClampValue(3, -5, 5), 3);
}

class CameraTest : public ::testing::Test {
 protected:
  // The camera is a child of the cube it targets, and the cube sits at the origin, so the camera's
  // Position is also its offset from the target and can be fed straight to Azimuth and Polar.
  CameraTest() {
    centre = scene.Objects()->AddNewChild<TGLDummyCube>();
    camera = centre->AddNewChild<TGLCamera>();
    camera->TargetObject = centre;
    camera->Position = {2, 0.5f, 1};
  }
  TGLScene scene;
  TGLDummyCube* centre;
  TGLCamera* camera;
};

TEST_F(CameraTest, FocalLengthActsAsALensOnAFilmTheSizeOfTheView) {
  camera->FocalLength = 80;
  // The view's 525-pixel height at 96 pixels per inch is about 138.9 mm; with an 80 mm lens, 2 *
  // atan(138.9 / 160) gives about 81.9 degrees.
  const double film = 525 * 25.4 / 96;  // millimetres
  EXPECT_NEAR(camera->FieldOfView(525), 2 * std::atan(film / 160) * kDeg, 1e-3);
  // A longer lens halves the tangent of the half-angle.
  const double before = std::tan(camera->FieldOfView(525) / 2 / kDeg);
  camera->FocalLength = 160;
  EXPECT_NEAR(std::tan(camera->FieldOfView(525) / 2 / kDeg), before / 2, 1e-5);
  // Any focal length gives a usable angle and a finite projection.
  for (float focal : {0.0f, 1e-30f, 1e30f}) {
    camera->FocalLength = focal;
    EXPECT_GT(camera->FieldOfView(525), 0) << focal;
    EXPECT_LE(camera->FieldOfView(525), 179) << focal;
    for (float v : camera->ProjectionMatrix(626, 525).M) EXPECT_TRUE(std::isfinite(v)) << focal;
  }
}

TEST_F(CameraTest, MoveAroundTargetTurnsAndTiltsKeepingTheDistance) {
  struct Case {
    float pitch, turn;
  };
  // Pitch must change only the polar angle and turn only the azimuth, each by the given degrees,
  // while the length of Position stays the same.
  for (const Case c : {Case{0, 5}, Case{0, -5}, Case{5, 0}, Case{-5, 0}, Case{3, -4}}) {
    // Position is reset for each case, so every case starts at polar 77.4 and azimuth 63.43
    // degrees.
    camera->Position = {2, 0.5f, 1};
    const TVector3f before = camera->Position;
    camera->MoveAroundTarget(c.pitch, c.turn);
    const TVector3f after = camera->Position;
    SCOPED_TRACE(::testing::Message() << "pitch " << c.pitch << " turn " << c.turn);
    EXPECT_NEAR(VectorLength(after), VectorLength(before), 1e-5);
    EXPECT_NEAR(Azimuth(after) - Azimuth(before), c.turn, 1e-3);
    EXPECT_NEAR(Polar(after) - Polar(before), c.pitch, 1e-3);
  }
}

TEST_F(CameraTest, MoveAroundTargetStopsShortOfThePoles) {
  // Pitching by 400 degrees in either direction would carry the camera over a pole; the camera
  // must instead stop between 1 and 2 degrees short of that pole.
  camera->MoveAroundTarget(-400, 0);
  EXPECT_GT(Polar(camera->Position), 1.0);
  EXPECT_LT(Polar(camera->Position), 2.0);
  camera->MoveAroundTarget(400, 0);
  EXPECT_GT(Polar(camera->Position), 178.0);
  EXPECT_LT(Polar(camera->Position), 179.0);
}

TEST_F(CameraTest, TargetsAnywhereInTheTree) {
  // Moving the target to x = 10 in the world must not change distances, because the camera's
  // Position stays in the target's frame.
  centre->Position = {10, 0, 0};
  camera->Position = {2, 0, 0};  // 2 from the target, in the target's frame
  camera->MoveAroundTarget(0, 90);
  EXPECT_NEAR(camera->DistanceToTarget(), 2, 1e-5);
  // The factor multiplies the distance: 2 * 1.5 = 3.
  camera->AdjustDistanceToTarget(1.5f);
  EXPECT_NEAR(camera->DistanceToTarget(), 3, 1e-5);
}

TEST_F(CameraTest, AdjustDistanceToTargetScalesAlongTheLine) {
  // Each coordinate of (2, 0.5, 1) is scaled by 1.05 to give (2.1, 0.525, 1.05), so the camera
  // slides along the line through the target at the origin.
  camera->AdjustDistanceToTarget(1.05f);
  EXPECT_NEAR(camera->Position.X, 2.1f, 1e-5);
  EXPECT_NEAR(camera->Position.Y, 0.525f, 1e-5);
  EXPECT_NEAR(camera->Position.Z, 1.05f, 1e-5);
}

TEST(Cadencer, StepsAreCappedAndTheClockSumsThem) {
  TGLCadencer cadencer;
  // Every step is capped to 0.02 s, and a negative request becomes a step of 0. The clock adds up
  // the capped steps: 0.01 + 0.02 + 0 = 0.03.
  cadencer.MaxDeltaTime = 0.02;
  std::vector<std::pair<double, double>> steps;
  // OnProgress receives the sender, the step taken and the clock after that step.
  cadencer.OnProgress = [&](TObject*, double dt, double t) { steps.emplace_back(dt, t); };
  cadencer.Advance(0.01);
  cadencer.Advance(0.5);
  cadencer.Advance(-1);  // a clock never runs backwards
  ASSERT_EQ(steps.size(), 3u);
  EXPECT_DOUBLE_EQ(steps[0].first, 0.01);
  EXPECT_DOUBLE_EQ(steps[1].first, 0.02);
  EXPECT_DOUBLE_EQ(steps[2].first, 0);
  EXPECT_DOUBLE_EQ(steps[1].second, 0.03);
  EXPECT_DOUBLE_EQ(cadencer.CurrentTime(), 0.03);
}

// With no viewer attached, an enabled cadencer must still step from the event loop. It must take
// between 3 and 20 steps in 200 ms, and none at all once disabled.
TEST(Cadencer, RunsWhileEnabledEvenWithNothingShowingTheScene) {
  TGLScene scene;
  TGLCadencer cadencer;
  cadencer.SetScene(&scene);
  cadencer.MaxDeltaTime = 0.02;
  int steps = 0;
  cadencer.OnProgress = [&](TObject*, double, double) { ++steps; };
  cadencer.SetEnabled(true);
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < 200) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  EXPECT_GE(steps, 3);
  EXPECT_LE(steps, 20);  // no busy loop while nobody watches
  cadencer.SetEnabled(false);
  const int stopped = steps;
  t.restart();
  while (t.elapsed() < 60) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  EXPECT_EQ(steps, stopped);
}

class GameMenuTest : public ::testing::Test {
 protected:
  // A single-item menu centred on (500, 500), with a title 200 wide and 20 high and 1 pixel of
  // spacing. Selected starts at 0.
  GameMenuTest() {
    font.Font.Name = "Colonna MT";
    font.Font.Height = 19;
    font.Font.Style = fsBold;
    menu = scene.Objects()->AddNewChild<TGLGameMenu>();
    menu->Font = &font;
    menu->TitleHeight = 20;
    menu->TitleWidth = 200;
    menu->Items = {"Click here to close..."};
    menu->Spacing = 1;
    menu->Selected = 0;
    menu->Position = {500, 500, 0};
  }
  TGLScene scene;
  TGLWindowsBitmapFont font;
  TGLGameMenu* menu;
};

TEST_F(GameMenuTest, BoxIsCentredOnThePositionAroundTitleAndItems) {
  const TRect box = menu->MenuBox();
  const int textWidth = font.TextSize("Click here to close...").width();
  const int itemHeight = font.TextSize("").height();
  // The width is the wider of the title and the widest item, plus a margin on each side. The
  // height is both vertical margins, the title, one spacing and one item row.
  EXPECT_EQ(box.Width(), std::max(200, textWidth) + 2 * menu->MarginHorz);
  EXPECT_EQ(box.Height(), 2 * menu->MarginVert + 20 + 1 + itemHeight);
  // Integer halving of odd sums can be off by one, hence the tolerance of 1.
  EXPECT_LE(std::abs((box.Left + box.Right) / 2 - 500), 1);
  EXPECT_LE(std::abs((box.Top + box.Bottom) / 2 - 500), 1);
}

TEST_F(GameMenuTest, MouseMenuSelectFindsTheItemInsideTheBoxOnly) {
  const TRect b = menu->MenuBox();
  struct Case {
    int x, y, selected;
  };
  // The box is half-open: Left and Top lie inside, while Right and Bottom lie just outside. Any
  // point outside the box gives -1.
  for (const Case c :
       {Case{500, 500, 0}, Case{b.Left, b.Top, 0}, Case{b.Right - 1, b.Bottom - 1, 0},
        Case{b.Left - 1, 500, -1}, Case{b.Right, 500, -1}, Case{500, b.Top - 1, -1},
        Case{500, b.Bottom, -1}, Case{10, 10, -1}}) {
    // Selected is set to a value no case expects, so each MouseMenuSelect call must write it.
    menu->Selected = 7;
    menu->MouseMenuSelect(c.x, c.y);
    EXPECT_EQ(menu->Selected, c.selected) << "at " << c.x << "," << c.y;
  }
}

TEST_F(GameMenuTest, EachItemOwnsItsRow) {
  menu->Items = {"One", "Two", "Three"};
  const TRect b = menu->MenuBox();
  // One row is an item's text height plus the spacing; the items begin below the top margin, the
  // 20-pixel title and one spacing.
  const int row = font.TextSize("").height() + menu->Spacing;
  const int itemsTop = b.Top + menu->MarginVert + 20 + 1;
  struct Case {
    int y, selected;
  };
  // A click in the top margin or the title area picks item 0. A click in the bottom margin picks
  // the last item, and mid-row clicks pick that row.
  for (const Case c : {Case{b.Top, 0}, Case{itemsTop + row / 2, 0}, Case{itemsTop + row + 1, 1},
                       Case{itemsTop + 2 * row + 1, 2}, Case{b.Bottom - 1, 2}}) {
    menu->MouseMenuSelect(500, c.y);
    EXPECT_EQ(menu->Selected, c.selected) << "at y " << c.y;
  }
  // With no items, no click can select anything, so Selected becomes -1.
  menu->Items.clear();
  menu->MouseMenuSelect(500, 500);
  EXPECT_EQ(menu->Selected, -1);
}

TEST(HudText, PlacedByFractionsOfTheViewWithItsAlignmentAndScale) {
  TGLScene scene;
  TGLWindowsBitmapFont font;
  font.Font.Name = "Arial Narrow";
  font.Font.Height = 15;
  auto* hud = scene.Objects()->AddNewChild<TGLResolutionIndependantHUDText>();
  hud->BitmapFont = &font;
  hud->Text = "Quorvane";
  const QSize size = font.TextSize("Quorvane");
  struct Case {
    TTextAlignment alignment;
    TTextLayout layout;
    float scale;
    double left, top;
  };
  const double w = size.width();
  const double h = size.height();
  // Position is a fraction of the 626x525 view: 0.1 * 626 = 62.6 and 0.88 * 525 = 462. Centring
  // moves the box back by half its width and height; right and bottom alignment move it back by
  // the whole scaled size. At scale 2 the whole size is 2w and 2h.
  for (const Case c : {Case{taLeftJustify, tlTop, 1, 62.6, 462},
                       Case{taCenter, tlCenter, 1, 62.6 - w / 2, 462 - h / 2},
                       Case{taRightJustify, tlBottom, 2, 62.6 - 2 * w, 462 - 2 * h}}) {
    hud->Position = {0.1f, 0.88f, 0};
    hud->Alignment = c.alignment;
    hud->Layout = c.layout;
    hud->Scale = {c.scale, c.scale, 1};
    const QRectF r = hud->TextRect(626, 525);
    EXPECT_NEAR(r.left(), c.left, 0.01);
    EXPECT_NEAR(r.top(), c.top, 0.01);
    EXPECT_NEAR(r.width(), w * c.scale, 0.01);
    EXPECT_NEAR(r.height(), h * c.scale, 0.01);
  }
  // The same fractions in a view twice as big.
  hud->Alignment = taLeftJustify;
  hud->Layout = tlTop;
  // Doubling the view doubles the place: 0.1 * 1252 = 125.2 and 0.88 * 1050 = 924.
  EXPECT_NEAR(hud->TextRect(1252, 1050).left(), 125.2, 0.01);
  EXPECT_NEAR(hud->TextRect(1252, 1050).top(), 924, 0.01);
}

TEST(BitmapFont, TakesTheNearestAvailableFont) {
  struct Case {
    const char* name;
    const char* family;
  };
  // Each requested family must resolve to the given substitute through Qt's font matching. Bold
  // and the 19-pixel height must be kept.
  for (const Case c :
       {Case{"Colonna MT", "Liberation Serif"}, Case{"Arial Narrow", "Liberation Sans Narrow"}}) {
    TGLWindowsBitmapFont font;
    font.Font.Name = c.name;
    font.Font.Height = 19;
    font.Font.Style = fsBold;
    const QFontInfo info(font.QtFont());
    EXPECT_EQ(info.family().toStdString(), c.family) << c.name;
    EXPECT_TRUE(info.bold()) << c.name;
    EXPECT_EQ(info.pixelSize(), 19) << c.name;
  }
}

// The sun is far along -Z, and the camera looks at the origin, where the sphere sits. The flare's
// visibility is recomputed by each PreRender call against the viewer's buffer.
TEST(LensFlare, ShowsOnlyWhereTheLightIsInViewAndNotBehindASphere) {
  TGLScene scene;
  auto* world = scene.Objects()->AddNewChild<TGLDummyCube>();
  auto* earth = world->AddNewChild<TGLSphere>();
  auto* camera = world->AddNewChild<TGLCamera>();
  camera->TargetObject = world;
  camera->FocalLength = 20;
  auto* sun = scene.Objects()->AddNewChild<TGLLightSource>();
  auto* flare = sun->AddNewChild<TGLLensFlare>();
  TGLSceneViewer viewer(nullptr);
  viewer.resize(626, 525);
  viewer.SetCamera(camera);

  sun->Position = {0, 0, -8500};
  camera->Position = {0, 0, 2};  // the Earth stands between camera and sun
  flare->PreRender(&viewer.Buffer());
  EXPECT_FALSE(flare->FlareVisible());

  earth->Visible = false;
  flare->PreRender(&viewer.Buffer());
  EXPECT_TRUE(flare->FlareVisible());
  // With nothing in the way, the sun lies on the view axis, so the flare lands at the centre of
  // 626x525: (313, 262.5).
  EXPECT_NEAR(flare->FlareX(), 313, 0.5);
  EXPECT_NEAR(flare->FlareY(), 262.5, 0.5);

  earth->Visible = true;
  // From z = -2 the camera looks toward +Z, away from the sun, so the flare is hidden whether or
  // not the sphere is visible.
  camera->Position = {0, 0, -2};  // the sun behind the camera
  flare->PreRender(&viewer.Buffer());
  EXPECT_FALSE(flare->FlareVisible());
}

TEST(TexCombineShader, ReadsItsScript) {
  TGLTexCombineShader shader;
  // The empty third line adds no statement. Targets and sources are read from the TexN names, and
  // InterPolate matches in any letter case and takes three sources.
  shader.SetCombiners({"Tex0:=Tex0;", "Tex1:=InterPolate(Tex0, Tex1, PrimaryColor);", ""});
  ASSERT_EQ(shader.Statements().size(), 2u);
  EXPECT_EQ(shader.Statements()[0].Unit, 0);
  EXPECT_FALSE(shader.Statements()[0].Interpolate);
  EXPECT_EQ(shader.Statements()[0].Args[0], TGLTexCombineShader::srcTexture0);
  const auto& blend = shader.Statements()[1];
  EXPECT_EQ(blend.Unit, 1);
  EXPECT_TRUE(blend.Interpolate);
  EXPECT_EQ(blend.Args[0], TGLTexCombineShader::srcTexture0);
  EXPECT_EQ(blend.Args[1], TGLTexCombineShader::srcTexture1);
  EXPECT_EQ(blend.Args[2], TGLTexCombineShader::srcPrimaryColor);
  for (const char* bad :
       {"Tex1:=Modulate(Tex0, Tex1);", "Tex0 = Tex0", "Tex1:=Interpolate(Tex0, Tex9, Tex1);"}) {
    EXPECT_THROW(shader.SetCombiners({bad}), Exception) << bad;
  }
  EXPECT_EQ(shader.Statements().size(), 2u);  // a bad script leaves the old one
}

// Decodes one DXT1 block's pixel.
QRgb Dxt1Pixel(const std::vector<uint8_t>& data, int blocksWide, int x, int y) {
  // Each 4x4 block takes 8 bytes, in rows of blocksWide blocks. For x = 5, y = 6 and 16 blocks per
  // row, this is block 1 * 16 + 1 = 17, at byte 136.
  const uint8_t* b = &data[(static_cast<size_t>(y / 4) * blocksWide + x / 4) * 8];
  // Widens RGB565 to 8 bits per channel by repeating the top bits, so the maximum 5-bit value 31
  // becomes (31 << 3) | (31 >> 2) = 255.
  auto expand = [](uint16_t v) {
    const int r = (v >> 11) & 31, g = (v >> 5) & 63, bl = v & 31;
    return std::array<int, 3>{(r << 3) | (r >> 2), (g << 2) | (g >> 4), (bl << 3) | (bl >> 2)};
  };
  const auto c0 = expand(b[0] | (b[1] << 8));
  const auto c1 = expand(b[2] | (b[3] << 8));
  const uint32_t bits = b[4] | (b[5] << 8) | (b[6] << 16) | (static_cast<uint32_t>(b[7]) << 24);
  // Two bits per pixel, in row-major order within the block. For x = 5, y = 6 the shift is 2 * (2
  // * 4 + 1) = 18.
  const int code = (bits >> (2 * ((y % 4) * 4 + x % 4))) & 3;
  std::array<int, 3> c{};
  for (int k = 0; k < 3; ++k) {
    // Codes 0 and 1 are the endpoints; codes 2 and 3 lie a third and two thirds of the way from c0
    // to c1.
    const int v[4] = {c0[k], c1[k], (2 * c0[k] + c1[k]) / 3, (c0[k] + 2 * c1[k]) / 3};
    c[k] = v[code];
  }
  return qRgb(c[0], c[1], c[2]);
}

TEST(Texture, CompressesEveryLevelKeepingTheColours) {
  // Ocean and land side by side inside blocks: their colours run against each other.
  QImage picture(64, 32, QImage::Format_RGB888);
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 64; ++x) {
      // Three-pixel stripes of the two colours shift one pixel every three rows, so most 4x4
      // blocks hold both colours.
      picture.setPixel(x, y, (x + y / 3) % 6 < 3 ? qRgb(20, 60, 180) : qRgb(160, 140, 60));
    }
  }
  const auto levels = CompressDxt1Levels(picture);
  // Seven levels: 64x32, 32x16, 16x8, 8x4, 4x2, 2x1 and 1x1. The first level has 16x8 blocks of 8
  // bytes, and even 1x1 takes one whole block.
  ASSERT_EQ(levels.size(), 7u);  // 64x32 down to 1x1
  EXPECT_EQ(levels[0].size(), 16u * 8 * 8);
  EXPECT_EQ(levels.back().size(), 8u);
  const QImage decoded = DecodeDxt1Level(levels[0], 64, 32);
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 64; ++x) {
      const QRgb want = picture.pixel(x, y);
      const QRgb got = Dxt1Pixel(levels[0], 16, x, y);
      // DecodeDxt1Level must agree exactly with the independent decoder above. After that, each
      // pixel may differ from the source by at most 30 in summed channel error.
      ASSERT_EQ(decoded.pixel(x, y), got) << "decoded pixel " << x << "," << y;
      ASSERT_LE(std::abs(qRed(got) - qRed(want)) + std::abs(qGreen(got) - qGreen(want)) +
                    std::abs(qBlue(got) - qBlue(want)),
                30)
          << "pixel " << x << "," << y;
    }
  }
}

TEST(Texture, LoadsAPictureWithItsGamma) {
  testsupport::TempDir dir;
  QImage grey(8, 4, QImage::Format_RGB32);
  grey.fill(qRgb(128, 128, 128));
  ASSERT_TRUE(grey.save(QString::fromStdString(dir.File("grey.png"))));
  TGLTexture texture;
  texture.ImageGamma = 1.5f;
  texture.Compression = tcStandard;
  texture.LoadFromFile(dir.File("grey.png"));
  ASSERT_TRUE(texture.HasPicture());
  // 255 * (128 / 255)^(1 / 1.5) is 255 * 0.6316, which rounds to 161.
  const int expected = static_cast<int>(std::lround(255 * std::pow(128 / 255.0, 1 / 1.5)));
  // The compressed texture holds green to six bits.
  EXPECT_NEAR(qGreen(texture.Picture().pixel(3, 2)), expected, 3);
  EXPECT_EQ(texture.CompressedLevels(), 4);  // 8x4, 4x2, 2x1, 1x1
}

TEST(Texture, AnUnreadableFileRaisesNamingItAndKeepsTheOldPicture) {
  testsupport::TempDir dir;
  testsupport::WriteFile(dir.File("bad.jpg"), "not a picture");
  TGLTexture texture;
  // A 4x4 picture set first, so the test can see that it survives the failed load.
  texture.SetPicture(QImage(4, 4, QImage::Format_RGB32));
  try {
    texture.LoadFromFile(dir.File("bad.jpg"));
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_NE(e.Message().find(dir.File("bad.jpg")), std::string::npos) << e.Message();
  }
  EXPECT_EQ(texture.Picture().width(), 4);
}

// A FIFO or a device in the picture's place is refused at once, like a file that is no picture:
// read, it would block or never end.
TEST(Texture, AFileThatIsNotARegularFileRaisesAtOnce) {
  // Each special kind gets its own folder and a fresh texture, so a failure in one kind cannot
  // leak into the next.
  for (const testsupport::SpecialFile kind : testsupport::AllSpecialFiles()) {
    testsupport::TempDir dir;
    const std::string path = dir.File("special.jpg");
    testsupport::MakeSpecialFile(path, kind);
    TGLTexture texture;
    QElapsedTimer clock;
    clock.start();
    try {
      texture.LoadFromFile(path);
      ADD_FAILURE() << testsupport::Name(kind) << ": no exception";
    } catch (const Exception& e) {
      EXPECT_NE(e.Message().find("Cannot read the picture \"" + path + "\""), std::string::npos)
          << testsupport::Name(kind) << ": " << e.Message();
    }
    // Two seconds is far below a blocking read, so a hang counts as a failure, not as a slow pass.
    EXPECT_LT(clock.elapsed(), 2000) << testsupport::Name(kind);
    EXPECT_FALSE(texture.HasPicture()) << testsupport::Name(kind);
  }
}

TEST(MaterialLibrary, FindsMaterialsByName) {
  TGLMaterialLibrary library;
  // Materials keep their order of addition: index 0 is the first one added. A name that was never
  // added gives nullptr, and each material points back to its library.
  TGLLibMaterial* day = library.AddMaterial("earthDay");
  TGLLibMaterial* night = library.AddMaterial("earthNight");
  EXPECT_EQ(library.Count(), 2);
  EXPECT_EQ(library.Materials(0), day);
  EXPECT_EQ(library.LibMaterialByName("earthNight"), night);
  EXPECT_EQ(library.LibMaterialByName("nothing"), nullptr);
  EXPECT_EQ(day->Library(), &library);
}

}  // namespace
