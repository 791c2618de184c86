// The geoid height from the EGM2008 grid: the spline window, the bilinear form, Compute, and the
// longitude fold.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "models/egm2008_full_grid.h"
#include "tests/models/egm2008_test_support.h"

namespace {

using namespace egm2008test;
using testsupport::NodePosition;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// One grid per function for the whole suite: 2 degree steps, 10 border cells.
class Egm2008Interpolation : public testing::Test {
 protected:
  // The three grids are built once, released from their owners into static pointers, and deleted
  // in TearDownTestSuite. Tests that change a setting on one must put it back for the tests after
  // them.
  static void SetUpTestSuite() {
    noise_ = LoadedGrid(kTwoDegrees, Noise).release();
    linear_ = LoadedGrid(kTwoDegrees, Linear).release();
    smooth_ = LoadedGrid(kTwoDegrees, Smooth).release();
  }
  static void TearDownTestSuite() {
    delete noise_;
    delete linear_;
    delete smooth_;
  }

  // Both forms at one point.
  struct Heights {
    int32_t windowStatus;
    double window;
    int32_t bilinearStatus;
    double bilinear;
  };
  // Runs the window form at width 20 and the bilinear form at the same point, keeping each status.
  static Heights Both(TEGM2008FullGrid& grid, double lat, double lon) {
    Heights h;
    h.windowStatus = grid.Velmor(20, lat, lon, h.window);
    h.bilinearStatus = grid.Velmor(lat, lon, h.bilinear);
    return h;
  }

  static TEGM2008FullGrid* noise_;
  static TEGM2008FullGrid* linear_;
  static TEGM2008FullGrid* smooth_;
};

TEGM2008FullGrid* Egm2008Interpolation::noise_ = nullptr;
TEGM2008FullGrid* Egm2008Interpolation::linear_ = nullptr;
TEGM2008FullGrid* Egm2008Interpolation::smooth_ = nullptr;

TEST_F(Egm2008Interpolation, EveryNodeReadsBackInBothForms) {
  int failures = 0;
  // k and m run over every node latitude and longitude, 2 degrees apart.
  for (int k = 0; k <= 90; ++k) {
    for (int m = 0; m <= 180; ++m) {
      const double lat = -90.0 + 2 * k;
      const double expected = Noise(lat, 2 * (m % 180));  // 360 degrees holds 0 degrees again
      // Each node is read at its east longitude and again 360 degrees west of it.
      for (double lonDeg : {2.0 * m, 2.0 * m - 360}) {
        const Heights h = Both(*noise_, Rad(lat), Rad(lonDeg));
        if (h.windowStatus != 0 || h.bilinearStatus != 0 || std::fabs(h.window - expected) > 1e-9 ||
            std::fabs(h.bilinear - expected) > 1e-9) {
          // Only the first five failures are reported; the count catches the rest.
          if (++failures <= 5) {
            ADD_FAILURE() << "node " << lat << ", " << lonDeg << ": " << expected << " but "
                          << h.window << " (" << h.windowStatus << "), " << h.bilinear << " ("
                          << h.bilinearStatus << ")";
          }
        }
      }
    }
  }
  EXPECT_EQ(failures, 0);
}

TEST_F(Egm2008Interpolation, ALinearFunctionIsReproducedAwayFromThePoles) {
  // A fixed seed gives the same points on every run.
  std::mt19937 random(11);
  // Where the whole 20-node window lies between the poles and west of the 360 degree column.
  std::uniform_real_distribution<double> windowLat(-72, 72), windowLon(18, 340);
  // Where the four nodes around the point do.
  std::uniform_real_distribution<double> cellLat(-90, 90), cellLon(0, 358);
  for (int n = 0; n < 500; ++n) {
    double lat = windowLat(random), lon = windowLon(random), height;
    // A natural spline and a bilinear form both reproduce a linear field, so any departure points
    // at the wrong nodes or weights.
    ASSERT_EQ(linear_->Velmor(20, Rad(lat), Rad(lon), height), 0);
    EXPECT_NEAR(height, Linear(lat, lon), 1e-9) << "window at " << lat << ", " << lon;

    lat = cellLat(random);
    lon = cellLon(random);
    ASSERT_EQ(linear_->Velmor(Rad(lat), Rad(lon), height), 0);
    EXPECT_NEAR(height, Linear(lat, lon), 1e-9) << "bilinear at " << lat << ", " << lon;
  }
}

TEST_F(Egm2008Interpolation, PolesAndSeamReadTheNodesTheFunctionGives) {
  const struct {
    const char* what;
    double lat;  // degrees
    double lon;  // radians
    double nodeLat;
    double nodeLon;
  } cases[] = {
      {"north pole at 0", 90, 0, 90, 0},
      {"north pole at 2 pi", 90, 2 * M_PI, 90, 0},
      {"north pole at 720 degrees", 90, Rad(720), 90, 0},
      {"north pole at 358", 90, Rad(358), 90, 358},
      {"south pole at 0", -90, 0, -90, 0},
      {"south pole at 2 pi", -90, 2 * M_PI, -90, 0},
      {"south pole at 180", -90, Rad(180), -90, 180},
      {"south pole at -2", -90, Rad(-2), -90, 358},
      {"equator at 2 pi", 0, 2 * M_PI, 0, 0},
      {"at 720 degrees", 12, Rad(720), 12, 0},
      {"at -90 degrees", 40, -M_PI / 2, 40, 270},
  };
  // Expected values come from Noise at the named node, so both forms must read exactly that node.
  for (const auto& c : cases) {
    const double expected = Noise(c.nodeLat, c.nodeLon);
    const Heights h = Both(*noise_, Rad(c.lat), c.lon);
    EXPECT_EQ(h.windowStatus, 0) << c.what;
    EXPECT_NEAR(h.window, expected, 1e-9) << c.what;
    EXPECT_EQ(h.bilinearStatus, 0) << c.what;
    EXPECT_NEAR(h.bilinear, expected, 1e-9) << c.what;
  }

  // West longitudes and their east counterparts are one point.
  for (double lat : {-89.3, -45.7, 3.3, 88.9}) {
    // -pi/2 and 3 pi/2 must give bit-identical heights, not merely close ones.
    const Heights west = Both(*noise_, Rad(lat), -M_PI / 2);
    const Heights east = Both(*noise_, Rad(lat), 3 * M_PI / 2);
    EXPECT_EQ(west.window, east.window) << lat;
    EXPECT_EQ(west.bilinear, east.bilinear) << lat;
  }
}

TEST_F(Egm2008Interpolation, TheWindowIsANaturalSplineThroughTheNodesAroundThePoint) {
  // Points at 0.3 or 0.7 of a cell, so that the nodes around them are plain to see.
  const struct {
    double lat;
    double lon;
  } points[] = {
      {10.6, 100.6}, {11.4, 101.4}, {89.4, 37.4},  {-89.4, 201.4},
      {-0.6, 0.6},   {45.4, 359.4}, {-60.6, -0.6}, {-89.6, 359.6},
  };
  const int32_t b = kTwoDegrees.borderCells;
  for (const auto& p : points) {
    // Widths 19 and 3 are odd and 4 is even; 25 is cut to 20 by the min below, and the grid must
    // cap it the same way.
    for (int32_t w : {20, 19, 4, 3, 25}) {
      const int32_t width = std::min(w, 20);
      // ri and rj are the point's fractional row and column, counted from the south-west border.
      // For 10.6, width 20: ri = 100.6 / 2 + 10 = 60.3, so ilo = 60 - 10 + 1 = 51 and the point
      // sits at 9.3 in rows 51 to 70. For width 19, llround(60.3) - 9 = 51, giving rows 51 to 69
      // centred on row 60.
      const double ri = (p.lat + 90) / 2 + b;
      const double rj = (p.lon < 0 ? p.lon + 360 : p.lon) / 2 + b;
      // Even: as many nodes on either side; odd: centred on the nearest node.
      const int64_t ilo = width % 2 == 0 ? static_cast<int64_t>(std::floor(ri)) - width / 2 + 1
                                         : std::llround(ri) - width / 2;
      const int64_t jlo = width % 2 == 0 ? static_cast<int64_t>(std::floor(rj)) - width / 2 + 1
                                         : std::llround(rj) - width / 2;
      std::vector<double> rowResults;
      for (int32_t r = 0; r < width; ++r) {
        std::vector<double> row;
        for (int32_t c = 0; c < width; ++c) {
          double lat, lon;
          NodePosition(kTwoDegrees, ilo + r, jlo + c, lat, lon);
          // Node values are rounded to float as the grid stores them; NodePosition also gives the
          // positions of border nodes.
          row.push_back(static_cast<float>(Noise(lat, lon)));
        }
        // One spline runs along each row at the point's column, then one across those results at
        // its row.
        rowResults.push_back(NaturalSpline(row, rj - jlo));
      }
      const double expected = NaturalSpline(rowResults, ri - ilo);
      double height = 0;
      EXPECT_EQ(noise_->Velmor(w, Rad(p.lat), Rad(p.lon), height), 0);
      EXPECT_NEAR(height, expected, 1e-9) << p.lat << ", " << p.lon << ", width " << w;
    }
  }
}

TEST_F(Egm2008Interpolation, NarrowWindowsAreBilinear) {
  const double points[][2] = {{0.3, 0.2}, {-1.4, 6.1}, {1.5707963267948966, -3.0}, {2.0, 0.1}};
  for (const auto& p : points) {
    double bilinear = -1;
    // The status is compared too, so a point beyond a pole, such as latitude 2.0, must fail the
    // same way in both forms.
    const int32_t status = noise_->Velmor(p[0], p[1], bilinear);
    // Widths of 2 and below, zero and negative included, must give the bilinear result exactly.
    for (int32_t w : {2, 1, 0, -7}) {
      double height = -1;
      EXPECT_EQ(noise_->Velmor(w, p[0], p[1], height), status) << p[0] << ", width " << w;
      EXPECT_EQ(height, bilinear) << p[0] << ", width " << w;
    }
  }
}

TEST_F(Egm2008Interpolation, PointsOffTheGlobeGiveStatusOneAndZero) {
  const struct {
    const char* what;
    double lat;
    double lon;
  } cases[] = {
      {"beyond the north pole", std::nextafter(Rad(90), 4.0), 0.5},
      {"beyond the south pole", std::nextafter(Rad(-90), -4.0), 0.5},
      {"far beyond a pole", 2.0, 0.5},
      {"latitude not a number", kNaN, 0.5},
      {"latitude infinite", -kInf, 0.5},
      {"longitude not a number", 0.5, kNaN},
      {"longitude infinite", 0.5, kInf},
      {"longitude minus infinite", 0.5, -kInf},
  };
  for (const auto& c : cases) {
    // Heights start at 123, so the zero must be written.
    double window = 123, bilinear = 123;
    EXPECT_EQ(smooth_->Velmor(20, c.lat, c.lon, window), 1) << c.what;
    EXPECT_EQ(window, 0) << c.what;
    EXPECT_EQ(smooth_->Velmor(c.lat, c.lon, bilinear), 1) << c.what;
    EXPECT_EQ(bilinear, 0) << c.what;
    for (bool useBilinear : {false, true}) {
      smooth_->UseBilinear = useBilinear;
      // Compute first succeeds at a good point and leaves a nonzero GeoidUndulation, so the later
      // zero shows that Compute reset it.
      smooth_->Latitude = 0.5;
      smooth_->Longitude = 0.5;
      ASSERT_EQ(smooth_->Compute(), 0);
      ASSERT_NE(smooth_->GeoidUndulation, 0);
      smooth_->Latitude = c.lat;
      smooth_->Longitude = c.lon;
      EXPECT_EQ(smooth_->Compute(), 1) << c.what;
      EXPECT_EQ(smooth_->GeoidUndulation, 0) << c.what;
    }
  }
  // Restores the shared grid's form; Latitude and Longitude are left at the last case.
  smooth_->UseBilinear = false;
}

TEST_F(Egm2008Interpolation, EnormousLongitudesFoldToAPointOnTheGlobe) {
  for (double lon : {1e15, -1e15, -std::ldexp(1.0, 56), std::ldexp(1.0, 60), 1e300, -DBL_MAX}) {
    const double folded = egm2008::FoldLongitude(lon);
    ASSERT_GE(folded, 0) << lon;
    ASSERT_LE(folded, 2 * M_PI) << lon;
    // Each value must fold into [0, 2 pi] and give bit-identical heights to its folded value.
    const Heights h = Both(*smooth_, 0.4, lon);
    const Heights f = Both(*smooth_, 0.4, folded);
    EXPECT_EQ(h.windowStatus, 0) << lon;
    EXPECT_EQ(h.window, f.window) << lon;
    EXPECT_EQ(h.bilinearStatus, 0) << lon;
    EXPECT_EQ(h.bilinear, f.bilinear) << lon;
  }
}

TEST_F(Egm2008Interpolation, ASmoothFieldIsFollowedOverThePolesAndTheSeam) {
  // The window near a pole or the seam reads the border: mirrored rows, repeated columns.
  const double points[][2] = {
      {89.1, 37.3},  {88.3, 215.9}, {-89.7, 121.1}, {-88.9, 300.5},
      {50.3, 359.1}, {-20.7, 0.9},  {0.0, 359.99},  {89.9, 0.01},
  };
  for (const auto& p : points) {
    double height;
    ASSERT_EQ(smooth_->Velmor(20, Rad(p[0]), Rad(p[1]), height), 0);
    EXPECT_NEAR(height, Smooth(p[0], p[1]), 2e-6) << p[0] << ", " << p[1];
  }
}

TEST(Egm2008InterpolationOfBadValues, ANodeThatIsNotANumberGivesNoHeight) {
  // The field is smooth everywhere except the node at latitude 20 and longitude 40, which is NaN.
  auto grid = LoadedGrid(kTwoDegrees, [](double lat, double lon) {
    return lat == 20 && lon == 40 ? std::numeric_limits<double>::quiet_NaN() : Smooth(lat, lon);
  });
  double height = 123;
  // The 20-node window and the bilinear cell around 21, 41 both include that node, so both return
  // 1 with a zero height.
  EXPECT_EQ(grid->Velmor(20, Rad(21), Rad(41), height), 1);
  EXPECT_EQ(height, 0);
  height = 123;
  EXPECT_EQ(grid->Velmor(Rad(21), Rad(41), height), 1);
  EXPECT_EQ(height, 0);
  // Outside the window and the cell the values are sound.
  EXPECT_EQ(grid->Velmor(20, Rad(-21), Rad(41), height), 0);
  EXPECT_NEAR(height, Smooth(-21, 41), 2e-6);
  EXPECT_EQ(grid->Velmor(Rad(23), Rad(41), height), 0);
}

TEST_F(Egm2008Interpolation, TheWindowNeedsMaxWindowTwenty) {
  double height = 123;
  // The window form refuses when MaxWindow is not 20, while the bilinear form is unaffected; 20 is
  // restored afterwards.
  noise_->MaxWindow = 19;
  EXPECT_EQ(noise_->Velmor(20, 0.3, 0.3, height), 1);
  EXPECT_EQ(height, 0);
  EXPECT_EQ(noise_->Velmor(0.3, 0.3, height), 0);
  noise_->MaxWindow = 20;
  EXPECT_EQ(noise_->Velmor(20, 0.3, 0.3, height), 0);
}

TEST_F(Egm2008Interpolation, ComputeRunsTheFormUseBilinearChooses) {
  TEGM2008FullGrid& grid = *noise_;
  const double lat = Rad(33.3), lon = Rad(-117.7);
  double window, bilinear;
  ASSERT_EQ(grid.Velmor(20, lat, lon, window), 0);
  ASSERT_EQ(grid.Velmor(lat, lon, bilinear), 0);
  // The two forms must differ at this point, or the checks below could not tell which one Compute
  // ran.
  ASSERT_NE(window, bilinear);

  grid.Latitude = lat;
  grid.Longitude = lon;
  grid.UseBilinear = false;
  // Compute reads Latitude and Longitude and stores the result of the form UseBilinear picks in
  // GeoidUndulation, equal bit for bit.
  EXPECT_EQ(grid.Compute(), 0);
  EXPECT_EQ(grid.GeoidUndulation, window);
  grid.UseBilinear = true;
  EXPECT_EQ(grid.Compute(), 0);
  EXPECT_EQ(grid.GeoidUndulation, bilinear);
  // UseBilinear stays as the last caller left it.
  EXPECT_EQ(grid.Compute(), 0);
  EXPECT_EQ(grid.GeoidUndulation, bilinear);
  grid.UseBilinear = false;
}

TEST(FoldLongitude, KnownValues) {
  const struct {
    const char* what;
    double lon;
    double folded;
  } cases[] = {
      {"0", 0, 0},
      {"pi", M_PI, M_PI},
      {"2 pi stays", 2 * M_PI, 2 * M_PI},
      {"-pi/2 is 3 pi/2", -M_PI / 2, 3 * M_PI / 2},
      {"720 degrees is the 360 degree column", Rad(720), 2 * M_PI},
      {"-2 pi lands a hair east of 0", -2 * M_PI, static_cast<double>(egm2008::kTwoPi - 2 * M_PI)},
  };
  // Both folds must give the same value exactly. 2 pi is kept rather than folded to 0, and -2 pi
  // folds to the difference between kTwoPi and the double 2 * M_PI.
  for (const auto& c : cases) {
    EXPECT_EQ(egm2008::FoldLongitude(c.lon), c.folded) << c.what;
    EXPECT_EQ(egm2008::FoldLongitudeStepwise(c.lon), c.folded) << c.what;
  }
  // 5 pi is pi up to the rounding of the two steps.
  EXPECT_NEAR(egm2008::FoldLongitude(5 * M_PI), M_PI, 1e-15);
  // The two folds may round away from exact pi, but they must agree with each other.
  EXPECT_EQ(egm2008::FoldLongitude(5 * M_PI), egm2008::FoldLongitudeStepwise(5 * M_PI));
  // NaN and both infinities fold to NaN.
  EXPECT_TRUE(std::isnan(egm2008::FoldLongitude(kNaN)));
  EXPECT_TRUE(std::isnan(egm2008::FoldLongitude(kInf)));
  EXPECT_TRUE(std::isnan(egm2008::FoldLongitude(-kInf)));
}

TEST(FoldLongitude, AgreesWithTheStepwiseFoldWhereThatEnds) {
  std::vector<double> values;
  std::mt19937_64 random(3);
  std::uniform_real_distribution<double> exponent(0, 7);
  for (int n = 0; n < 400; ++n) {
    // Magnitudes from 1 to 1e7, alternately positive and negative.
    const double magnitude = std::pow(10.0, exponent(random));
    values.push_back(n % 2 ? magnitude : -magnitude);
  }
  // Around the binade edges, where the spacing of the doubles changes.
  for (int e = 9; e <= 23; ++e) {
    // Each edge is 2^e; nextafter gives its neighbours, and the small offsets step just across it.
    const double edge = std::ldexp(1.0, e);
    for (double v : {edge, std::nextafter(edge, 0.0), std::nextafter(edge, 1e30), edge + 3.1,
                     edge + 6.3, edge + 12.6, edge - 3.1, edge - 6.3}) {
      values.push_back(v);
      values.push_back(-v);
    }
  }
  // Whole numbers of steps above a binade edge: the last step before the edge has its exact
  // result below the edge, on the finer grid there.
  for (int e = 10; e <= 23; ++e) {
    const double edge = std::ldexp(1.0, e);
    // u is one unit in the last place for values in [2^e, 2^(e+1)).
    const double u = std::ldexp(1.0, e - 52);
    const double up = 1.5 * edge;
    // d is what taking kTwoPi off 1.5 * 2^e actually removes after rounding to double, which is
    // one fold step in this binade.
    const double d = up - static_cast<double>(up - egm2008::kTwoPi);  // one step in this binade
    for (double k : {100.0, 1000.0}) {
      for (double j : {-2.0, -1.0, 0.0, 1.0, 2.0}) {
        // k whole steps above the edge, nudged by up to two units in the last place either way.
        values.push_back(edge + k * d + j * u);
        values.push_back(-(edge + k * d + j * u));
      }
    }
  }
  for (double v : values) {
    // hexfloat prints a failing input exactly.
    EXPECT_EQ(egm2008::FoldLongitude(v), egm2008::FoldLongitudeStepwise(v)) << std::hexfloat << v;
  }
}

TEST(FoldLongitude, ValuesBeyondTheReachOfSingleStepsFoldInBoundedTime) {
  // These values lie beyond the reach of single 2 pi steps. Only the result's range is checked,
  // and each call must return.
  const double values[] = {
      std::ldexp(1.0, 56),
      -std::ldexp(1.0, 56),
      std::ldexp(1.0, 56) + 16,
      -std::ldexp(1.0, 56) - 16,
      std::ldexp(1.0, 53) + 2,
      -std::ldexp(1.0, 40) - 0.5,
      1e300,
      -1e300,
      DBL_MAX,
      -DBL_MAX,
  };
  for (double v : values) {
    const double folded = egm2008::FoldLongitude(v);
    EXPECT_GE(folded, 0) << std::hexfloat << v;
    EXPECT_LE(folded, 2 * M_PI) << std::hexfloat << v;
  }
}

}  // namespace
