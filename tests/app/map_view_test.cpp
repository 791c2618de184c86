/*
 * Tests the form's conversions between geographic coordinates and pixels, and how the view
 * parameters behind them are derived. LogToScreen maps longitude 0..360 and latitude 90..-90 onto
 * the whole work bitmap of MapWidth × MapHeight. Screen_To_Real and Real_To_Screen instead use
 * ViewParams: a scale in pixels per degree, plus extents, for the 553 × 278 box. InitialMap sets
 * the home view, SetParameters fits a range with margins, and ResetParameters moves the view while
 * keeping the previous one in PrevParams.
 */
#include <gtest/gtest.h>

#include "tests/app/map_fixture.h"

namespace {

using maptest::MapFixture;

class ViewTransform : public MapFixture {};

// Checks that both scales equal one value, since every derived view has square pixels.
void ExpectParams(const TransformationParams& p, double scale, double xMin, double xMax,
                  double yMin, double yMax, double cx, double cy) {
  EXPECT_DOUBLE_EQ(p.ScaleX, scale);
  EXPECT_DOUBLE_EQ(p.ScaleY, scale);
  EXPECT_DOUBLE_EQ(p.XMin, xMin);
  EXPECT_DOUBLE_EQ(p.XMax, xMax);
  EXPECT_DOUBLE_EQ(p.YMin, yMin);
  EXPECT_DOUBLE_EQ(p.YMax, yMax);
  EXPECT_DOUBLE_EQ(p.CenterX, cx);
  EXPECT_DOUBLE_EQ(p.CenterY, cy);
}

// Column is lon * width / 360 and row is height - (lat + 90) * height / 180, rounded half to even.
// For a 4-wide map, longitudes 45, 135 and 225 give 0.5, 1.5 and 2.5, which round to 0, 2 and 2.
TEST_F(ViewTransform, LogToScreenRoundsHalvesToEvenWithoutClamping) {
  const struct {
    int width, height;
    float x, y;
    TPoint expected;
  } cases[] = {
      {8640, 4321, 0, 90, {0, 0}},
      {8640, 4321, 360, -90, {8640, 4321}},  // one past the last column and row
      {8640, 4321, 180, 0, {4320, 2160}},    // 2160.5 goes to the even row
      {10, 5, 180, 0, {5, 2}},               // 5 - 2.5 = 2.5
      {10, 7, 180, 0, {5, 4}},               // 7 - 3.5 = 3.5
      {4, 4, 45, 90, {0, 0}},                // 0.5
      {4, 4, 135, 90, {2, 0}},               // 1.5
      {4, 4, 225, 90, {2, 0}},               // 2.5
      {4, 4, -225, 90, {-2, 0}},             // -2.5
      {8640, 4321, -10, 0, {-240, 2160}},    // a negative column, not one near the right edge
      {8640, 4321, 370, 95, {8880, -120}},   // 95 N: 4321 - 185 * 4321 / 180 = -120.03
      {8640, 4321, 1e30f, -1e30f, {INT32_MAX, INT32_MAX}},  // saturates, never undefined
      {8640, 4321, -1e30f, 1e30f, {INT32_MIN, INT32_MIN}},
  };
  for (const auto& c : cases) {
    // Both sizes are set per case because LogToScreen scales by them.
    form->MapWidth = c.width;
    form->MapHeight = c.height;
    EXPECT_EQ(form->LogToScreen(c.x, c.y), c.expected)
        << c.width << "x" << c.height << " at (" << c.x << ", " << c.y << ")";
  }
}

TEST_F(ViewTransform, InitialMapSetsTheHomeViewAndTheWholeBitmap) {
  form->MapWidth = 8640;
  form->MapHeight = 4321;
  // A stale previous scale shows that InitialMap overwrites PrevParams.
  form->PrevParams.ScaleX = 99;
  ASSERT_FALSE(form->ParamsReady);
  form->InitialMap();

  // 278 pixels hold 180 degrees of latitude; half the box width, 276.5 pixels, is 276.5 / 1.5444 =
  // 179.0288 degrees, so the view runs from 0.9712 to 359.0288.
  const double s = 278.0 / 180;
  ExpectParams(form->InitialParams, s, 180 - 276.5 / s, 180 + 276.5 / s, -90, 90, 180, 0);
  EXPECT_NEAR(form->InitialParams.XMin, 0.971223, 1e-6);
  EXPECT_NEAR(form->InitialParams.XMax, 359.028777, 1e-6);
  ExpectParams(form->ViewParams, s, 180 - 276.5 / s, 180 + 276.5 / s, -90, 90, 180, 0);
  ExpectParams(form->PrevParams, s, 180 - 276.5 / s, 180 + 276.5 / s, -90, 90, 180, 0);
  EXPECT_TRUE(form->ParamsReady);
  EXPECT_EQ(form->WorldMin.X, 0);
  EXPECT_EQ(form->WorldMin.Y, -90);
  EXPECT_EQ(form->WorldMax.X, 360);
  EXPECT_EQ(form->WorldMax.Y, 90);
  EXPECT_EQ(Rect(form->SrcLeft, form->SrcTop, form->SrcRight, form->SrcBottom),
            Rect(0, 0, 8640, 4321));
}

TEST_F(ViewTransform, ScreenToRealAtTheHomeView) {
  form->InitialMap();
  const TransformationParams& v = form->ViewParams;
  const struct {
    TPoint pixel;
    double lon, lat;
  } cases[] = {
      {{0, 0}, 0.971223, 90},
      {{553, 278}, 359.028777, -90},
      {{0, 139}, 0.971223, 0},
      {{-100, 400}, -100 / v.ScaleX + v.XMin, v.YMax - 400 / v.ScaleY},  // outside: no clamping
  };
  for (const auto& c : cases) {
    const TPoint2D g = form->Screen_To_Real(c.pixel);
    // The float result must equal the double formula cast to float: lon = x / ScaleX + XMin, lat =
    // YMax - y / ScaleY.
    EXPECT_EQ(g.X, static_cast<float>(c.pixel.X / v.ScaleX + v.XMin)) << c.pixel.X;
    EXPECT_EQ(g.Y, static_cast<float>(v.YMax - c.pixel.Y / v.ScaleY)) << c.pixel.Y;
    EXPECT_NEAR(g.X, c.lon, 1e-4) << c.pixel.X;
    EXPECT_NEAR(g.Y, c.lat, 1e-4) << c.pixel.Y;
  }
}

TEST_F(ViewTransform, SetParametersFitsTheSmallerUsableSide) {
  const struct {
    const char* name;
    double xMin, xMax, yMin, yMax;
    int marginX, marginY;
    double scale;
  } cases[] = {
      {"zero longitude range", 10, 10, -5, 5, 0, 0, 278.0 / 10},
      {"both ranges zero", 5, 5, 7, 7, 0, 0, 1.0},
      {"vertical margins", 0, 360, -90, 90, 0, 20, 238.0 / 180},
      {"width the smaller side", 0, 360, -90, 90, 200, 0, 153.0 / 180},
      {"the latitude scale wins", 0, 100, 0, 10, 0, 0, 278.0 / 10},
      {"the longitude scale wins", 0, 10, 0, 100, 0, 0, 278.0 / 10},
  };
  // The scale is the smaller usable side (553 or 278 less twice its margin) divided by each range,
  // with 1 for a zero range, and the larger of the two is taken. With margin 200 in x, the usable
  // sides are 153 and 278, giving 153 / 360 and 153 / 180, so 153 / 180.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // PrevParams is cleared before each case so the last check can show that SetParameters leaves
    // it alone.
    form->PrevParams = TransformationParams{};
    form->SetParameters(c.xMin, c.xMax, c.yMin, c.yMax, c.marginX, c.marginY);
    const double cx = (c.xMin + c.xMax) / 2, cy = (c.yMin + c.yMax) / 2;
    // The extents always come from the whole 553 × 278 box.
    ExpectParams(form->InitialParams, c.scale, cx - 276.5 / c.scale, cx + 276.5 / c.scale,
                 cy - 139 / c.scale, cy + 139 / c.scale, cx, cy);
    ExpectParams(form->ViewParams, c.scale, cx - 276.5 / c.scale, cx + 276.5 / c.scale,
                 cy - 139 / c.scale, cy + 139 / c.scale, cx, cy);
    EXPECT_TRUE(form->ParamsReady);
    EXPECT_EQ(form->PrevParams.ScaleX, 0);  // untouched
  }
}

TEST_F(ViewTransform, ResetParametersKeepsTheHomeViewAndSavesThePrevious) {
  form->InitialMap();
  const TransformationParams home = form->InitialParams;
  TransformationParams entry = home;
  // A changed centre makes the entry view differ from home, so the checks can tell which one
  // PrevParams received.
  entry.CenterX = 12.5;  // as a pan might have left it
  form->ViewParams = entry;

  // A 10-degree square gives 278 / 10 = 27.8 pixels per degree on both axes.
  form->ResetParameters(100, 110, 20, 30);
  const double s = 278.0 / 10;
  ExpectParams(form->ViewParams, s, 105 - 276.5 / s, 105 + 276.5 / s, 25 - 139 / s, 25 + 139 / s,
               105, 25);
  ExpectParams(form->PrevParams, entry.ScaleX, entry.XMin, entry.XMax, entry.YMin, entry.YMax,
               entry.CenterX, entry.CenterY);
  ExpectParams(form->InitialParams, home.ScaleX, home.XMin, home.XMax, home.YMin, home.YMax,
               home.CenterX, home.CenterY);

  // Margins never apply here, and a zero range gives the scale 1 before the larger is taken.
  form->ResetParameters(50, 50, 0, 556);
  // Latitude range 556 gives 278 / 556 = 0.5 and the zero longitude range gives 1, so the scale is
  // 1; latitude 278 ± 139 gives 139..417.
  ExpectParams(form->ViewParams, 1.0, 50 - 276.5, 50 + 276.5, 139, 417, 50, 278);
}

TEST_F(ViewTransform, RealToScreenUsesTheViewAndTheMatrix) {
  form->InitialMap();
  const TransformationParams& v = form->ViewParams;
  double scale = 0;
  const TPoint3D p = Point3D(100.25f, -33.5f, 0);
  // Without a matrix, the pixel is the nearest integer to (X - XMin) * ScaleX and (YMax - Y) *
  // ScaleY, and the scale output is set to ScaleX.
  EXPECT_EQ(form->Real_To_Screen(p, nullptr, scale),
            Point(static_cast<int32_t>(std::nearbyint((p.X - v.XMin) * v.ScaleX)),
                  static_cast<int32_t>(std::nearbyint((v.YMax - p.Y) * v.ScaleY))));
  EXPECT_EQ(scale, v.ScaleX);

  Matrix m{};
  for (int i = 0; i < 4; ++i) m.Elements[i][i] = 1;
  // The expected pixel is built from TransformPoint's result, so this checks that Real_To_Screen
  // applies the matrix before mapping, whatever convention TransformPoint uses.
  m.Elements[3][0] = 10;
  m.Elements[3][1] = -20;
  const TPoint3D q = TransformPoint(m, p);
  EXPECT_EQ(form->Real_To_Screen(p, &m, scale),
            Point(static_cast<int32_t>(std::nearbyint((q.X - v.XMin) * v.ScaleX)),
                  static_cast<int32_t>(std::nearbyint((v.YMax - q.Y) * v.ScaleY))));
}

}  // namespace
