/*
 * Tests the map layers of the main window on the hand-built map fixture: reading the coastline
 * resource into polylines, drawing coastlines with a pen that depends on the scale, drawing the
 * latitude and longitude graticule, and drawing the position cross. Each fixture sets its grid
 * with UseGrid and, where it needs one, a known background, so that drawn pixels can be told apart
 * by colour. LogToScreen turns degrees into the bitmap pixels that are checked. The reader tests
 * write resources/wm.csv through the bundle fixture before each ReadWorldMap call.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "platform/core/exceptions.h"
#include "tests/app/map_fixture.h"
#include "tests/support/bundle_fixture.h"
#include "tests/support/process_limits.h"
#include "tests/support/special_files.h"

namespace {

using maptest::Fill;
using maptest::MapFixture;
using maptest::PixelOf;

using Polyline = std::vector<std::pair<float, float>>;
// The "beyond the single range" case expects 1e300 and -1e300 to become plus and minus this value.
constexpr float kMaxSingle = std::numeric_limits<float>::max();

// Each reader test writes a file as the coastline resource, reads it into the fixture's list and
// compares the result as plain (longitude, latitude) pairs.
class WorldMapReader : public MapFixture {
 protected:
  std::vector<Polyline> Read(const std::string& file) {
    bundle.WriteResource("resources/wm.csv", file);
    form->ReadWorldMap(coastlines);
    return Polylines();
  }
  // Each polyline is also checked for a NumPoints that agrees with its vector of points.
  std::vector<Polyline> Polylines() const {
    std::vector<Polyline> result;
    for (const TPolygonArray* p : coastlines) {
      EXPECT_EQ(static_cast<size_t>(p->NumPoints), p->Points.size());
      Polyline line;
      for (const TPoint2D& v : p->Points) line.emplace_back(v.X, v.Y);
      result.push_back(line);
    }
    return result;
  }
  // The tests place the resource through this fixture, and the special-file test uses its
  // ResourcesPath().
  testsupport::BundleFixture bundle;
};

// A line with two or more comma fields gives one polyline and each field gives a vertex from its
// first two tokens. A field with other than three tokens, or an empty field, gives (0, 0), while
// the third token is not converted. Quoted fields are unquoted, and every line-end form splits
// lines.
TEST_F(WorldMapReader, OnePolylinePerLineOfTwoOrMoreFields) {
  const struct {
    const char* name;
    std::string file;
    std::vector<Polyline> polylines;
  } cases[] = {
      {"two vertices", "10 20 0,11 21 0", {{{10, 20}, {11, 21}}}},
      {"blanks around tokens and comma", "  10 \t 20   0 ,\t11 21 0  \n", {{{10, 20}, {11, 21}}}},
      {"a comma at the end", "10 20 0,11 21 0,", {{{10, 20}, {11, 21}, {0, 0}}}},
      {"two commas in a row", "10 20 0,,11 21 0", {{{10, 20}, {0, 0}, {11, 21}}}},
      {"two tokens", "10 20,11 21 0", {{{0, 0}, {11, 21}}}},
      {"four tokens", "10 20 0 5,11 21 0", {{{0, 0}, {11, 21}}}},
      {"a word as height", "10 20 abc,11 21 0", {{{10, 20}, {11, 21}}}},
      {"signs and exponents", "-179.5 -45.25 0,1e1 2.5E+1 0", {{{-179.5f, -45.25f}, {10, 25}}}},
      {"beyond the single range", "1e300 -1e300 0,1 2 3", {{{kMaxSingle, -kMaxSingle}, {1, 2}}}},
      {"quoted fields", "\"10 20 0\",\"11 21 \"\"x\"\"\"", {{{10, 20}, {11, 21}}}},
      {"empty line and a single field add nothing", "\n10 20 0\n   \n", {}},
      {"every line end",
       "1 2 3,4 5 6\r\n7 8 9,10 11 12\r13 14 15,16 17 18\n19 20 21,22 23 24",
       {{{1, 2}, {4, 5}}, {{7, 8}, {10, 11}}, {{13, 14}, {16, 17}}, {{19, 20}, {22, 23}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The polylines of the previous case are freed and the list is emptied, so each comparison
    // sees one file only and the fixture destructor does not free them twice.
    for (TPolygonArray* p : coastlines) delete p;
    coastlines.clear();
    EXPECT_EQ(Read(c.file), c.polylines);
  }
}

// No resource is written here, so the file is missing and the list must stay empty.
TEST_F(WorldMapReader, AMissingFileRaisesAnInputOutputError) {
  EXPECT_THROW(form->ReadWorldMap(coastlines), EInOutError);
  EXPECT_TRUE(coastlines.empty());
}

// Every special-file kind placed at the resource path must be refused with the message "Access
// denied", and nothing may be added.
TEST_F(WorldMapReader, OnlyARegularFileIsRead) {
  for (const auto kind : testsupport::AllSpecialFiles()) {
    testsupport::MakeSpecialFile(bundle.ResourcesPath() + "resources/wm.csv", kind);
    try {
      form->ReadWorldMap(coastlines);
      ADD_FAILURE() << Name(kind) << " was read";
    } catch (const EInOutError& e) {
      EXPECT_EQ(e.Message(), "Access denied") << Name(kind);
    }
    EXPECT_TRUE(coastlines.empty());
  }
}

#if !QUORVANE_UNDER_ASAN
// An absurd line costs its vertices, 8 bytes each as the map holds them, and little more: no
// field is kept as a string.
TEST_F(WorldMapReader, ALongLineCostsItsVerticesAndLittleMore) {
  // 16 MiB commas between "1 2 3" and "4 5 6" give size + 1 fields: (1, 2), then size - 1 empty
  // fields read as (0, 0), then (4, 5).
  const size_t size = 16 << 20;
  bundle.WriteResource("resources/wm.csv", "1 2 3" + std::string(size, ',') + "4 5 6\n");
  const long long growth = testsupport::PeakMemoryGrowth([&] { form->ReadWorldMap(coastlines); });
  ASSERT_EQ(coastlines.size(), 1u);
  const TPolygonArray& polyline = *coastlines[0];
  ASSERT_EQ(polyline.Points.size(), size + 1);
  EXPECT_EQ(polyline.Points.front().X, 1);
  EXPECT_EQ(polyline.Points.back().Y, 5);
  // 8 bytes for each of the 16,777,217 vertices is about 128 MiB; the bound allows about 3 more
  // bytes for each byte of the line, about 48 MiB.
  const long long vertices = 8LL * static_cast<long long>(size + 1);
  EXPECT_LE(growth, vertices + 3LL * static_cast<long long>(size + 10))
      << growth / (1 << 20) << " MiB for a line of 16 MiB, " << vertices / (1 << 20)
      << " MiB of them the vertices";
}
#endif

// A bad token in the first or second place raises EConvertError, and "5e" is an exponent without
// digits. The polyline of the good first line stays, and the line after the bad one is never
// added.
TEST_F(WorldMapReader, ABadNumberRaisesAndKeepsTheEarlierPolylines) {
  for (const char* bad : {"x 2 3,4 5 6", "1 2 3,4 y 6", "1 2 3,4 5e 6"}) {
    SCOPED_TRACE(bad);
    for (TPolygonArray* p : coastlines) delete p;
    coastlines.clear();
    bundle.WriteResource("resources/wm.csv",
                         std::string("1 2 3,4 5 6\n") + bad + "\n7 8 9,10 11 12\n");
    EXPECT_THROW(form->ReadWorldMap(coastlines), EConvertError);
    EXPECT_EQ(Polylines(), (std::vector<Polyline>{{{1, 2}, {4, 5}}}));
  }
}

// One work-bitmap pixel per degree of longitude: 360 × 181.
class Coastlines : public MapFixture {
 protected:
  // The work bitmap is 360 by 181, one pixel per degree, and the spectral grid is 365 by 185. It
  // is filled white so that only the coastline is black.
  void SetUp() override {
    UseGrid(360, 181, 2);
    Fill(work, clWhite);
  }
  int Row(float lat) { return form->LogToScreen(0, lat).Y; }
  // Length of the black run through (x, y) along the column.
  int BlackRunAt(int x, int y) {
    // The run is counted up and down from (x, y) while black, and is 0 when (x, y) itself is not
    // black.
    int top = y, bottom = y;
    while (top > 0 && PixelOf(work, x, top - 1) == clBlack) --top;
    while (bottom < work.Height() - 1 && PixelOf(work, x, bottom + 1) == clBlack) ++bottom;
    return PixelOf(work, x, y) == clBlack ? bottom - top + 1 : 0;
  }
};

// A level segment along the equator is sampled at longitude 140. Its black run across the row must
// equal the pen width, and the canvas must keep that width after drawing.
TEST_F(Coastlines, ThePenWidthFollowsTheScale) {
  const struct {
    double scale;
    int width;
  } cases[] = {// The home view and five zooms in, each doubling the scale; the export's scale.
               {278.0 / 180, 19},
               {278.0 / 90, 9},
               {278.0 / 45, 4},
               {278.0 / 22.5, 2},
               {278.0 / 11.25, 3},
               {278.0 / 5.625, 2},
               {10, 3},
               // Around the two close-in rules.
               {20, 1},
               {20.5, 3},
               {25, 3},
               {26, 2},
               {0.75, 40}};
  AddCoastline({{100, 0}, {180, 0}});
  for (const auto& c : cases) {
    Fill(work, clWhite);
    form->DrawWorldMap(&work, c.scale, coastlines);
    EXPECT_EQ(BlackRunAt(140, Row(0)), c.width) << "scale " << c.scale;
    EXPECT_EQ(work.Canvas().Pen.Width, c.width) << "scale " << c.scale;
  }
}

TEST_F(Coastlines, LinesNeverCrossTheSeam) {
  AddCoastline({{359.9f, 10}, {0.1f, 10}});         // across the seam: not joined
  AddCoastline({{100, 20}, {170, 20}});             // 70 degrees: joined
  AddCoastline({{-179.5f, -20}, {-170, -20}});      // drawn at 180.5 .. 190
  AddCoastline({{0, 40}, {90, 40}, {180.6f, 40}});  // 90 columns joined, 91 not
  AddCoastline({{-1e30f, 60}, {725, 60}});          // huge longitudes fold in bounded time
  // At scale 26 the pen is 2 wide (see the table above), so a joined segment shows a run of 2 and
  // an unjoined gap a run of 0.
  form->DrawWorldMap(&work, 26, coastlines);

  // A joined 359.9 to 0.1 segment would cross the whole world through column 180.
  EXPECT_EQ(BlackRunAt(180, Row(10)), 0);
  EXPECT_EQ(BlackRunAt(135, Row(20)), 2);
  // -179.5 is drawn at 180.5, so the segment covers column 185 but not column 175.
  EXPECT_EQ(BlackRunAt(185, Row(-20)), 2);
  EXPECT_EQ(BlackRunAt(175, Row(-20)), 0);
  // 0 to 90 is joined; 90 to 180.6 spans more than 90 columns and is left out.
  EXPECT_EQ(BlackRunAt(45, Row(40)), 2);
  EXPECT_EQ(BlackRunAt(135, Row(40)), 0);
  // 725 folds to 5, -1e30 to some longitude of 0..360: never a line across the world.
  for (int x = 100; x < 260; ++x) EXPECT_EQ(BlackRunAt(x, Row(60)), 0) << x;
}

// Drawing sets the work canvas to a solid black copy pen, 19 wide at the home scale, and leaves
// the pen and brush of the imggeoid canvas as they were.
TEST_F(Coastlines, ThePenStaysOnTheBitmapAndTheBoxCanvasIsKept) {
  TCanvas& box = form->imggeoid->Canvas();
  box.Pen = TPen{pmNotXor, psDash, 7, clRed};
  box.Brush.Style = bsClear;
  AddCoastline({{10, 10}, {20, 10}});
  form->DrawWorldMap(&work, 278.0 / 180, coastlines);
  EXPECT_EQ(work.Canvas().Pen.Mode, pmCopy);
  EXPECT_EQ(work.Canvas().Pen.Style, psSolid);
  EXPECT_EQ(work.Canvas().Pen.Color, clBlack);
  EXPECT_EQ(work.Canvas().Pen.Width, 19);
  EXPECT_EQ(box.Pen.Mode, pmNotXor);
  EXPECT_EQ(box.Pen.Style, psDash);
  EXPECT_EQ(box.Pen.Width, 7);
  EXPECT_EQ(box.Pen.Color, clRed);
  EXPECT_EQ(box.Brush.Style, bsClear);
}

// Four work-bitmap pixels per degree: 1440 × 721.
class Graticule : public MapFixture {
 protected:
  // Four pixels per degree, so 2 × spacing pixels is half a spacing in degrees. The bitmap is
  // filled in each test.
  void SetUp() override { UseGrid(1440, 721, 2); }
};

// Spacing falls with the scale: 45 up to 2, 30 up to 3, 25 up to 4, 20 up to 5, 15 above. The pen
// width is 25 / scale truncated, e.g. 8 at scale 3.
TEST_F(Graticule, SpacingAndWidthFollowTheScale) {
  const struct {
    double scale;
    float spacing;
  } cases[] = {{0.5, 45}, {1, 45}, {278.0 / 180, 45}, {2, 45}, {2.01, 30}, {3, 30},
               {3.5, 25}, {4, 25}, {4.5, 20},         {5, 20}, {5.01, 15}, {12, 15}};
  const TColor blue = clBlue;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scale);
    Fill(work, clWhite);
    form->DrawLatLongGrids(work.Canvas(), c.scale);
    // The pixel count below treats the width as at least one pixel.
    const int width = std::max(1, static_cast<int>(25 / c.scale));
    EXPECT_EQ(work.Canvas().Pen.Width, static_cast<int>(25 / c.scale));
    EXPECT_EQ(work.Canvas().Pen.Color, clBlue);

    // Meridians, read along the row halfway between the first two parallels.
    const int row = form->LogToScreen(0, -90 + c.spacing / 2).Y;
    std::vector<int> meridians;
    for (float lon = 0; lon <= 360; lon += c.spacing) {
      meridians.push_back(form->LogToScreen(lon, 0).X);
    }
    for (int x : meridians) {
      // 360° maps to the column just past the right edge and is skipped.
      if (x >= work.Width()) continue;
      EXPECT_EQ(PixelOf(work, x, row), blue) << "meridian at column " << x;
      if (x + c.spacing * 2 < work.Width()) {
        EXPECT_NE(PixelOf(work, x + static_cast<int>(c.spacing * 2), row), blue)
            << "between meridians at column " << x;
      }
    }
    // The width of a meridian, where it stands clear of the map's edges.
    if (meridians.size() > 2) {
      // Counts the blue pixels within one width on each side of the second meridian; the count
      // must equal the width.
      int run = 0;
      for (int x = meridians[1] - width; x <= meridians[1] + width; ++x)
        run += PixelOf(work, x, row) == blue;
      EXPECT_EQ(run, width);
    }

    // Parallels, read along the column halfway between the first two meridians.
    const int column = meridians[0] + static_cast<int>(c.spacing * 2);
    for (float lat = -90; lat <= 90; lat += c.spacing) {
      const int y = form->LogToScreen(0, lat).Y;
      if (y < work.Height()) {
        EXPECT_EQ(PixelOf(work, column, y), blue) << "parallel " << lat;
      }
      const int between = form->LogToScreen(0, lat + c.spacing / 2).Y;
      // The check halfway to the next parallel is made only where that parallel would not pass 90.
      if (lat + c.spacing <= 90) {
        EXPECT_NE(PixelOf(work, column, between), blue) << lat;
      }
    }
  }
}

// Parallels step by 25 from -90, so they skip 0. Longitude 12.5 lies halfway between the meridians
// at 0 and 25.
TEST_F(Graticule, TwentyFiveDegreesLeaveOutTheEquator) {
  Fill(work, clWhite);
  form->DrawLatLongGrids(work.Canvas(), 3.5);
  const int column = form->LogToScreen(12.5f, 0).X;
  for (float lat : {-90.f, -65.f, -40.f, -15.f, 10.f, 35.f, 60.f, 85.f}) {
    const int y = form->LogToScreen(0, lat).Y;
    if (y < work.Height()) {
      EXPECT_EQ(PixelOf(work, column, y), clBlue) << lat;
    }
  }
  EXPECT_NE(PixelOf(work, column, form->LogToScreen(0, 0).Y), clBlue);
  EXPECT_NE(PixelOf(work, form->LogToScreen(360, 0).X - 1, form->LogToScreen(0, 72.5f).Y),
            clBlue);  // meridians end at 350
}

class Cross : public MapFixture {
 protected:
  // The clean bitmap is green and the work bitmap white, so pixels copied back from the clean
  // bitmap show green.
  void SetUp() override {
    UseGrid(400, 300, 2);
    Fill(work, clWhite);
    Fill(clean, clGreen);
    form->ViewParams.ScaleX = form->ViewParams.ScaleY = 20;  // width 3, arm 20
  }
};

TEST_F(Cross, HiddenLeavesTheCanvasUntouched) {
  form->CrossVisible = false;
  // The image is copied so that the check compares against the pixels before the call.
  const QImage before = work.Image().copy();
  form->DrawCrossPoint(work.Canvas(), Point(50, 50), Point(200, 150));
  EXPECT_EQ(work.Image(), before);
}

TEST_F(Cross, ErasesTheOldSquareFromTheCleanCopyAndDrawsTheNewCross) {
  form->CrossVisible = true;
  TCanvas& box = form->imggeoid->Canvas();
  box.Pen = TPen{pmNotXor, psDot, 5, clRed};
  const TPoint oldPt = Point(100, 100), newPt = Point(250, 150);
  // arm is 400 / 20 = 20 and reach is 40, so the square restored about (100, 100) spans columns
  // and rows 60 to 139.
  const int arm = 400 / 20, reach = arm + 20;
  form->DrawCrossPoint(work.Canvas(), oldPt, newPt);

  for (int y = 0; y < work.Height(); ++y) {
    for (int x = 0; x < work.Width(); ++x) {
      const bool inSquare = x >= oldPt.X - reach && x < oldPt.X + reach && y >= oldPt.Y - reach &&
                            y < oldPt.Y + reach;
      // Pixels within 3 of either arm are left out here; the arms are checked below.
      const bool nearCross = (std::abs(y - newPt.Y) <= 3 && std::abs(x - newPt.X) <= arm + 3) ||
                             (std::abs(x - newPt.X) <= 3 && std::abs(y - newPt.Y) <= arm + 3);
      if (!nearCross) {
        ASSERT_EQ(PixelOf(work, x, y), inSquare ? clGreen : clWhite) << x << ", " << y;
      }
    }
  }
  for (int d = -arm; d <= arm; ++d) {
    EXPECT_EQ(PixelOf(work, newPt.X + d, newPt.Y), clPurple) << d;
    EXPECT_EQ(PixelOf(work, newPt.X, newPt.Y + d), clPurple) << d;
  }
  // Three pixels wide.
  int run = 0;
  // The column 10 pixels out along the horizontal arm crosses it in exactly 3 purple pixels.
  for (int y = newPt.Y - 5; y <= newPt.Y + 5; ++y)
    run += PixelOf(work, newPt.X + 10, y) == clPurple;
  EXPECT_EQ(run, 3);
  EXPECT_EQ(PixelOf(work, newPt.X + arm + 3, newPt.Y), clWhite);
  EXPECT_EQ(work.Canvas().Pen.Color, clPurple);
  EXPECT_EQ(work.Canvas().Pen.Width, 3);
  // Drawing the cross on the work canvas leaves the pen of the imggeoid canvas unchanged.
  EXPECT_EQ(box.Pen.Mode, pmNotXor);
  EXPECT_EQ(box.Pen.Style, psDot);
  EXPECT_EQ(box.Pen.Width, 5);
  EXPECT_EQ(box.Pen.Color, clRed);
}

TEST_F(Cross, WidthAndArmFollowTheScale) {
  UseGrid(800, 600, 2);
  form->CrossVisible = true;
  const TPoint at = Point(400, 300);
  const struct {
    double scale;
    int width, arm;
  } cases[] = {
      {278.0 / 180, 38, 258}, {278.0 / 90, 19, 129}, {278.0 / 45, 9, 64}, {278.0 / 22.5, 4, 32},
      {278.0 / 11.25, 2, 16}, {278.0 / 5.625, 1, 8}, {100, 0, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scale);
    Fill(work, clWhite);
    Fill(clean, clWhite);
    // The width and arm are read from the view's scale. Each doubling roughly halves both, and at
    // scale 100 the width is 0.
    form->ViewParams.ScaleX = form->ViewParams.ScaleY = c.scale;
    form->DrawCrossPoint(work.Canvas(), at, at);
    EXPECT_EQ(work.Canvas().Pen.Width, c.width);
    int run = 0;  // across the horizontal arm, halfway out
    for (int y = at.Y - 30; y <= at.Y + 30; ++y)
      run += PixelOf(work, at.X + c.arm / 2, y) == clPurple;
    // A width of 0 still draws a line one pixel thick.
    EXPECT_EQ(run, std::max(c.width, 1));
    EXPECT_EQ(PixelOf(work, at.X + c.arm, at.Y), clPurple);
    EXPECT_EQ(PixelOf(work, at.X, at.Y - c.arm), clPurple);
    // Two pixels past the arm's end plus half the pen width must be background.
    EXPECT_EQ(PixelOf(work, at.X + c.arm + c.width / 2 + 2, at.Y), clWhite);
    EXPECT_EQ(PixelOf(work, at.X, at.Y + c.arm + c.width / 2 + 2), clWhite);
  }
}

// The save keeps a single slot: the second save replaces the first, so the restore gives back the
// dotted blue width-9 pen and the solid brush.
TEST_F(Cross, SaveAndRestoreKeepOneSlotOfTheBoxCanvas) {
  TCanvas& box = form->imggeoid->Canvas();
  box.Pen = TPen{pmNotXor, psDash, 4, clRed};
  box.Brush.Style = bsClear;
  form->Save_Canvas_Stuff();
  box.Pen = TPen{pmCopy, psDot, 9, clBlue};
  box.Brush.Style = bsSolid;
  form->Save_Canvas_Stuff();  // overwrites the first
  box.Pen = TPen{pmCopy, psSolid, 1, clWhite};
  form->Restore_Canvas_Stuff();
  EXPECT_EQ(box.Pen.Mode, pmCopy);
  EXPECT_EQ(box.Pen.Style, psDot);
  EXPECT_EQ(box.Pen.Width, 9);
  EXPECT_EQ(box.Pen.Color, clBlue);
  EXPECT_EQ(box.Brush.Style, bsSolid);
}

}  // namespace
