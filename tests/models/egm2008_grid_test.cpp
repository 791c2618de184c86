// The EGM2008 grid file, its geometry, and the routines of the grid base class.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "models/appsettings.h"
#include "models/egm2008_full_grid.h"
#include "platform/core/exceptions.h"
#include "tests/models/egm2008_test_support.h"
#include "tests/support/process_limits.h"
#include "tests/support/special_files.h"

namespace {

using namespace egm2008test;
using testsupport::AllSpecialFiles;
using testsupport::GridHeaderBytes;
using testsupport::MakeSpecialFile;
using testsupport::NodePosition;
using testsupport::SpecialFile;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr int32_t kInt32Max = std::numeric_limits<int32_t>::max();

// The grid class without a grid, for the routines that need none.
class BareGrid : public TEGM2008GeoidGrid {
 public:
  // Both interpolating forms are stubbed so the class can be built without a grid file: the comma
  // expression sets the height to zero and then yields status 1.
  int32_t Velmor(int32_t, double, double, double& n) override { return n = 0, 1; }
  int32_t Velmor(double, double, double& n) override { return n = 0, 1; }
  using TEGM2008GeoidGrid::InitSplines;
};

// Builds a full grid from whatever file the current bundle wrote. It passes only if the
// constructor throws Exception with exactly this class name and message; an exception of another
// type is not caught here and reaches the test framework as an error.
void ExpectConstructionFails(const std::string& what) {
  try {
    TEGM2008FullGrid grid;
    ADD_FAILURE() << what << ": the grid loaded";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.ClassName(), "Exception") << what;
    EXPECT_EQ(e.Message(), "Error: Egm2008GeoidGrid constructor failed.") << what;
  }
}

// Joins the five header fields for trace and failure messages; std::to_string prints doubles with
// six decimals, so a step of 30.000001 still shows its last digit.
std::string Describe(const GridHeader& h) {
  return std::to_string(h.borderCells) + ", " + std::to_string(h.latRows) + ", " +
         std::to_string(h.lonSteps) + ", " + std::to_string(h.latStepDeg) + ", " +
         std::to_string(h.lonStepDeg);
}

// Each header is written to a file, loaded, and checked against the geometry the loader derives
// and against every stored value.
TEST(Egm2008GridFile, GeometryAndValuesComeFromTheFile) {
  const GridHeader headers[] = {
      kTwoDegrees,
      {12, 181, 360, 1.0, 1.0},
      {10, 61, 90, 3.0, 4.0},
      {15, 37, 72, 5.0, 5.0},
      {10, 7, 24, 30.000001, 15.0},  // a step written with a few decimals
  };
  for (const GridHeader& h : headers) {
    SCOPED_TRACE(Describe(h));
    auto grid = LoadedGrid(h, Noise);
    // Border cells pad both ends of each axis, and lonSteps + 1 columns span 0 to 360 degrees
    // inclusive. For {12, 181, 360, 1.0, 1.0}: rows = 181 + 24 = 205, cols = 360 + 24 + 1 = 385.
    const int64_t rows = h.latRows + 2 * h.borderCells;
    const int64_t cols = h.lonSteps + 2 * h.borderCells + 1;
    EXPECT_EQ(grid->BorderCells, h.borderCells);
    EXPECT_EQ(grid->LatRows, h.latRows);
    EXPECT_EQ(grid->LonSteps, h.lonSteps);
    EXPECT_EQ(grid->RowCount, rows);
    EXPECT_EQ(grid->ColCount, cols);
    // Degrees times pi/180 held at extended precision, rounded once.
    const long double degToRad = 3.141592653589793238462643383279502884L / 180;
    // Exact equality, so the loader must convert degrees the same way: one multiplication in long
    // double, then one rounding to double.
    EXPECT_EQ(grid->LatStep, static_cast<double>(h.latStepDeg * degToRad));
    EXPECT_EQ(grid->LonStep, static_cast<double>(h.lonStepDeg * degToRad));
    // The south edge lies borderCells rows below -90 degrees and the west edge borderCells columns
    // west of 0.
    EXPECT_NEAR(grid->SouthLat, -M_PI / 2 - h.borderCells * h.latStepDeg * M_PI / 180, 1e-15);
    EXPECT_NEAR(grid->WestLon, -h.borderCells * h.lonStepDeg * M_PI / 180, 1e-15);
    // ASSERT stops the test before the loop below could index past a short array.
    ASSERT_EQ(grid->Grid.Length(), static_cast<size_t>(rows * cols));
    // Northernmost row first, each row running east: node (i, j) at (rows - 1 - i) * cols + j.
    int mismatches = 0;
    for (int64_t i = 0; i < rows; ++i) {
      for (int64_t j = 0; j < cols; ++j) {
        double lat, lon;
        NodePosition(h, i, j, lat, lon);
        // The grid stores floats, so the expected value is rounded to float before the exact
        // comparison.
        if (grid->Grid[(rows - 1 - i) * cols + j] != static_cast<float>(Noise(lat, lon))) {
          ++mismatches;
        }
      }
    }
    // Mismatches are counted rather than reported one by one, which keeps the output short.
    EXPECT_EQ(mismatches, 0);
  }
}

TEST(Egm2008GridFile, TheFullSizeGridLoadsWithItsGeometry) {
  // Steps of 1/24 degree with 10 border cells give 4321 + 20 = 4341 rows and 8640 + 21 = 8661
  // columns, 37597401 values in all.
  const GridHeader full{10, 4321, 8640, 1.0 / 24, 1.0 / 24};
  // The file holds big-endian floats, so the value's bits are written most significant byte first.
  const auto bigEndian = [](float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    return std::string{static_cast<char>(bits >> 24), static_cast<char>(bits >> 16),
                       static_cast<char>(bits >> 8), static_cast<char>(bits)};
  };
  // The first and the last value; between them a hole in the file that reads as zeros.
  GridBundle bundle;
  bundle.WriteBytes(GridHeaderBytes(full) + bigEndian(-12.5f));
  // Growing the file to the header plus all values but the last leaves a hole between the first
  // value and the end. The final four bytes are then appended, so the middle is never written.
  std::filesystem::resize_file(bundle.GridPath(), 28 + 4 * 4341 * 8661 - 4);
  std::ofstream(bundle.GridPath(), std::ios::binary | std::ios::app) << bigEndian(77.25f);

  TEGM2008FullGrid grid;
  EXPECT_EQ(grid.RowCount, 4341);
  EXPECT_EQ(grid.ColCount, 8661);
  // One twenty-fourth of a degree is pi/4320 radians, expected here to the last bit.
  EXPECT_EQ(grid.LatStep, M_PI / 4320);
  EXPECT_EQ(grid.LonStep, M_PI / 4320);
  EXPECT_NEAR(grid.SouthLat, -M_PI / 2 - 10 * M_PI / 4320, 1e-15);
  EXPECT_NEAR(grid.WestLon, -10 * M_PI / 4320, 1e-15);
  ASSERT_EQ(grid.Grid.Length(), 37597401u);
  EXPECT_EQ(grid.Grid[0], -12.5f);         // node (4340, 0)
  EXPECT_EQ(grid.Grid[37597400], 77.25f);  // node (0, 8660)
  // A value from the middle of the hole must read back as zero.
  EXPECT_EQ(grid.Grid[37597400 / 2], 0.0f);
}

TEST(Egm2008GridFile, NamesItsFileUnderTheResourcesFolder) {
  GridBundle bundle;
  bundle.Write(kTwoDegrees, Noise);
  TEGM2008FullGrid grid;
  // These defaults hold right after construction, before any caller changes them.
  EXPECT_EQ(grid.FileName, vConfigurations->ResourcesPath + kGridName);
  EXPECT_EQ(grid.MaxWindow, 20);
  EXPECT_FALSE(grid.UseBilinear);
  EXPECT_EQ(grid.GeoidUndulation, 0);
}

TEST(Egm2008GridFile, BytesAfterTheLastRowAreIgnored) {
  auto plain = LoadedGrid(kTwoDegrees, Noise);
  GridFileOptions longer;
  // 1000 bytes of 0x7f follow the last row; if the loader read them, the values would differ from
  // the plain load.
  longer.extra = std::string(1000, '\x7f');
  GridBundle bundle;
  bundle.Write(kTwoDegrees, Noise, longer);
  TEGM2008FullGrid grid;
  ASSERT_EQ(grid.Grid.Length(), plain->Grid.Length());
  // Compares the raw bytes of every float, four bytes each.
  EXPECT_EQ(std::memcmp(grid.Grid.Data(), plain->Grid.Data(), 4 * grid.Grid.Length()), 0);
}

TEST(Egm2008GridFile, AShortFileFailsConstruction) {
  // One row holds ColCount four-byte values. The 28-byte header precedes the body, as the last two
  // cases show by dropping body + 1 and body + 28 bytes.
  const int64_t rowBytes = 4 * kTwoDegrees.ColCount();
  const int64_t body = rowBytes * kTwoDegrees.RowCount();
  const struct {
    const char* what;
    int64_t drop;
  } cases[] = {
      {"one byte short", 1},
      {"one value short", 4},
      {"one row short", rowBytes},
      {"header only", body},
      {"header one byte short", body + 1},
      {"empty", body + 28},
  };
  // Each case writes a fresh bundle with the given number of bytes cut from the end of the file.
  for (const auto& c : cases) {
    GridFileOptions shorter;
    shorter.dropBytes = c.drop;
    GridBundle bundle;
    bundle.Write(kTwoDegrees, Noise, shorter);
    ExpectConstructionFails(c.what);
  }
}

#if !QUORVANE_UNDER_ASAN
// A grid whose values do not fit in memory fails construction with the constructor's own error.
// The file is sparse (no disk used); the process's address space is capped in a child.
TEST(Egm2008GridFile, AGridPastTheMemoryFailsConstruction) {
  // 8661 rows of 17301 values take 4 * 149843961 bytes, more than the 256 MiB cap set below.
  const GridHeader big{10, 8641, 17280, 1.0 / 48, 1.0 / 48};  // 600 MB of values
  GridBundle bundle;
  bundle.WriteBytes(GridHeaderBytes(big));
  // Only the header is written; resizing to the full length makes the file look complete without
  // writing the values.
  std::filesystem::resize_file(bundle.GridPath(), 28 + 4 * big.RowCount() * big.ColCount());
  // Runs in the death-test child. Exit code 0 means the expected message, 2 another Exception
  // message, and 3 that the grid loaded despite the cap.
  auto loadWithLittleMemory = [] {
    struct rlimit limit;
    // 256u << 20 is 256 MiB, set as both the soft and the hard limit on address space.
    limit.rlim_cur = limit.rlim_max = 256u << 20;
    setrlimit(RLIMIT_AS, &limit);
    try {
      TEGM2008FullGrid grid;
    } catch (const Exception& e) {
      std::exit(e.Message() == "Error: Egm2008GeoidGrid constructor failed." ? 0 : 2);
    }
    std::exit(3);
  };
  // The empty pattern accepts any output on stderr; only the exit code decides.
  EXPECT_EXIT(loadWithLittleMemory(), testing::ExitedWithCode(0), "");
}
#endif

TEST(Egm2008GridFile, AHeaderThatBreaksTheGeometryFailsConstruction) {
  const GridHeader cases[] = {
      {9, 91, 180, 2.0, 2.0},  // too little border for the window
      {0, 91, 180, 2.0, 2.0},
      {-1, 91, 180, 2.0, 2.0},
      {10, 1, 180, 180.0, 2.0},  // one row cannot run from pole to pole
      {10, 0, 180, 2.0, 2.0},
      {10, -91, 180, 2.0, 2.0},
      {10, 91, 1, 2.0, 360.0},
      {10, 91, 0, 2.0, 2.0},
      {10, 91, -180, 2.0, -2.0},
      {10, 91, 180, 0.0, 2.0},
      {10, 91, 180, -2.0, 2.0},
      {10, 91, 180, kNaN, 2.0},
      {10, 91, 180, 2.0, kInf},
      {10, 91, 180, 1.9, 2.0},  // the rows do not reach the north pole
      {10, 91, 180, 2.0, 2.1},  // the columns overshoot 360 degrees
      {10, 91, 180, 2.0, 1.0},
      {kInt32Max, 91, 180, 2.0, 2.0},  // counts past 32 bits
      {10, kInt32Max, 180, 180.0 / (kInt32Max - 1), 2.0},
      // A sound geometry of 7e16 values: the file is far too short, nothing is allocated.
      {10, 1 + 180 * (1 << 20), 360 * (1 << 20), 1.0 / (1 << 20), 1.0 / (1 << 20)},
  };
  // Each header is written with a body chosen so that, where possible, only the header can make
  // the load fail.
  for (const GridHeader& h : cases) {
    // Counts past 32 bits give a product past 64 bits.
    int64_t values = 0;
    // __builtin_mul_overflow catches row and column counts whose product exceeds 64 bits; zero or
    // negative counts also fall out of the small case.
    const bool small = !__builtin_mul_overflow(h.RowCount(), h.ColCount(), &values) && values > 0 &&
                       values < 1000000;
    // A small geometry gets its full body of zeros, so the header alone must fail it. Larger or
    // broken ones get 64 KiB, far too short for a sound geometry of that size.
    const int64_t bodyBytes = small ? 4 * values : 65536;
    GridBundle bundle;
    bundle.WriteBytes(GridHeaderBytes(h) + std::string(bodyBytes, '\0'));
    ExpectConstructionFails(Describe(h));
  }
}

TEST(Egm2008GridFile, AReadErrorFailsConstruction) {
  // Reading this file from its start fails with an I/O error (nothing is mapped at address 0).
  const char* unreadable = "/proc/self/mem";
  // Opening is tried first, so the test skips rather than fails where the file is absent or
  // forbidden.
  const int fd = ::open(unreadable, O_RDONLY);
  if (fd < 0) GTEST_SKIP() << unreadable << " cannot be opened here";
  ::close(fd);
  GridBundle bundle;
  // Writing an empty file sets up the bundle. The file is then replaced by a symbolic link, so the
  // grid path opens but reading from it fails.
  bundle.WriteBytes("");
  std::filesystem::remove(bundle.GridPath());
  std::filesystem::create_symlink(unreadable, bundle.GridPath());
  ExpectConstructionFails("a read error");
}

TEST(Egm2008GridFile, AMissingFileRaisesTheOpenErrorNamingThePath) {
  // The bundle writes no grid file, so construction must fail when it opens the file.
  GridBundle bundle;
  const std::string path = vConfigurations->ResourcesPath + kGridName;
  try {
    TEGM2008FullGrid grid;
    // FAIL() returns from the test, so nothing runs after an unexpected successful load.
    FAIL() << "a grid without a file";
  } catch (const EFOpenError& e) {
    EXPECT_STREQ(e.ClassName(), "EFOpenError");
    // Only requires that the message contain the full path, not its exact wording.
    EXPECT_NE(e.Message().find(path), std::string::npos) << e.Message();
  }
}

// A device, FIFO or socket in the grid's place fails at once with the open error, never waits
// for data.
TEST(Egm2008GridFile, OnlyARegularFileIsRead) {
  // Each kind of special file is created at the grid path in its own bundle.
  for (const SpecialFile kind : AllSpecialFiles()) {
    GridBundle bundle;
    MakeSpecialFile(bundle.GridPath(), kind);
    try {
      TEGM2008FullGrid grid;
      ADD_FAILURE() << Name(kind) << ": the grid loaded";
    } catch (const EFOpenError& e) {
      // The message must be exact, with the path in double quotes.
      EXPECT_EQ(e.Message(), "Unable to open file \"" + bundle.GridPath() + "\"") << Name(kind);
    }
  }
}

TEST(Egm2008GridFile, TheMapKeepsTheValuesAfterTheGridGoes) {
  auto grid = LoadedGrid(kTwoDegrees, Noise);
  // The values are taken out of the grid before it is destroyed; their length and first value are
  // checked after reset.
  TFloatArray values = grid->Grid;
  const float first = grid->Grid[0];
  grid.reset();
  ASSERT_EQ(values.Length(), static_cast<size_t>(kTwoDegrees.RowCount() * kTwoDegrees.ColCount()));
  EXPECT_EQ(values[0], first);
}

TEST(SwapBytes, ReversesEachElementInPlace) {
  // Each case reverses count elements of size bytes from the start of the buffer, and bytes after
  // the last whole element stay as they were. With size 4, count 5 and ten bytes, only two
  // elements fit and bytes 9 and 10 are untouched.
  const struct {
    uint32_t size;
    uint32_t count;
    std::vector<uint8_t> in;
    std::vector<uint8_t> out;
  } cases[] = {
      {8, 1, {1, 2, 3, 4, 5, 6, 7, 8}, {8, 7, 6, 5, 4, 3, 2, 1}},
      {4, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, {4, 3, 2, 1, 8, 7, 6, 5, 12, 11, 10, 9}},
      {4, 1, {1, 2, 3, 4, 5, 6}, {4, 3, 2, 1, 5, 6}},
      {3, 2, {1, 2, 3, 4, 5, 6}, {3, 2, 1, 6, 5, 4}},
      {2, 2, {1, 2, 3, 4, 5}, {2, 1, 4, 3, 5}},
      // Outside the callers' use: nothing happens, nothing past the buffer is touched.
      {4, 5, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {4, 3, 2, 1, 8, 7, 6, 5, 9, 10}},
      {4, 0, {1, 2, 3, 4}, {1, 2, 3, 4}},
      {1, 4, {1, 2, 3, 4}, {1, 2, 3, 4}},
      {0, 4, {1, 2, 3, 4}, {1, 2, 3, 4}},
  };
  BareGrid grid;
  for (const auto& c : cases) {
    TByteArray buffer = c.in;
    grid.SwapBytes(buffer, c.size, c.count);
    EXPECT_EQ(buffer, c.out) << "size " << c.size << ", count " << c.count;
  }
}

// Rows of any length, whatever number of values the processor reverses at once.
TEST(SwapBytes, ReversesLongRunsOfFourByteValuesWithTheirTails) {
  BareGrid grid;
  // The counts fall just below, at and above multiples of eight, plus 8661, the column count of
  // the full-size grid.
  for (uint32_t count : {7u, 8u, 9u, 16u, 33u, 8661u}) {
    // Three extra bytes after the values must stay untouched.
    TByteArray buffer(4 * size_t(count) + 3);
    // i * 7 + 1 gives the four bytes of each value distinct contents, so any misplaced byte shows.
    for (size_t i = 0; i < buffer.size(); ++i) buffer[i] = static_cast<uint8_t>(i * 7 + 1);
    TByteArray expected = buffer;
    for (uint32_t e = 0; e < count; ++e) std::reverse(&expected[4 * e], &expected[4 * e + 4]);
    grid.SwapBytes(buffer, 4, count);
    EXPECT_EQ(buffer, expected) << "count " << count;
  }
}

TEST(SWGridIndices, GivesTheNodeAtOrSouthWestOfThePoint) {
  auto grid = LoadedGrid(kTwoDegrees, Noise);
  const int32_t b = kTwoDegrees.borderCells;
  // Rows count from b at -90 degrees and columns from b at 0 degrees, in 2 degree steps rounded
  // down. West of the seam: latitude -30.5 gives (90 - 30.5) / 2 = 29.75, row b + 29; longitude
  // -0.5 folds to 359.5, giving 179.75, column b + 179.
  const struct {
    const char* what;
    double lat;
    double lon;
    int32_t row;
    int32_t col;
  } cases[] = {
      {"inside a cell", Rad(0.7), Rad(3.1), b + 45, b + 1},
      {"south-west corner of the world", Rad(-89.9), Rad(0.1), b, b},
      {"west of the seam", Rad(-30.5), Rad(-0.5), b + 29, b + 179},
      {"near the north pole", Rad(89.5), Rad(181), b + 89, b + 90},
      // The double nearest 2 pi lies a hair west of the 360 degree column, not at 0 degrees.
      {"2 pi stays 2 pi", Rad(10.5), 2 * M_PI, b + 50, b + 179},
      {"west longitudes fold east", Rad(-10.5), Rad(-89), b + 39, b + 135},
  };
  for (const auto& c : cases) {
    int32_t row = -1, col = -1;
    EXPECT_EQ(grid->SWGridIndices(c.lat, c.lon, row, col), 0) << c.what;
    EXPECT_EQ(row, c.row) << c.what;
    EXPECT_EQ(col, c.col) << c.what;
  }

  // The rows held reach from SouthLat to the border row beyond the north pole.
  const double north =
      grid->SouthLat + (grid->RowCount - 1) * static_cast<long double>(grid->LatStep);
  int32_t row = -1, col = -1;
  EXPECT_EQ(grid->SWGridIndices(grid->SouthLat, 0, row, col), 0);
  EXPECT_EQ(grid->SWGridIndices(north, 0, row, col), 0);
  // One double beyond either latitude limit, NaN in either coordinate, and a minus infinite
  // longitude all return 1.
  EXPECT_EQ(grid->SWGridIndices(std::nextafter(grid->SouthLat, -4.0), 0, row, col), 1);
  EXPECT_EQ(grid->SWGridIndices(std::nextafter(north, 4.0), 0, row, col), 1);
  EXPECT_EQ(grid->SWGridIndices(kNaN, 0, row, col), 1);
  EXPECT_EQ(grid->SWGridIndices(0, kNaN, row, col), 1);
  EXPECT_EQ(grid->SWGridIndices(0, -kInf, row, col), 1);
}

TEST(LoadGridCoords, GivesThePositionANodeStandsFor) {
  auto grid = LoadedGrid(kTwoDegrees, Noise);  // 111 rows of 201 values, 2 degrees
  // Row 10 is -90 degrees and each row adds 2. Past a pole the latitude is mirrored and the
  // longitude moves 180 degrees: row 0, col 10 gives -110, mirrored to -70, at 0 + 180. Columns
  // wrap modulo the 201 held: col -1 reads as col 200, (200 - 10) * 2 = 380 degrees, and col 201
  // reads as col 0, -20 degrees.
  const struct {
    int32_t row;
    int32_t col;
    double lat;  // degrees
    double lon;
  } cases[] = {
      {10, 10, -90, 0},   {55, 55, 0, 90},   {100, 190, 90, 360}, {0, 10, -70, 180},
      {9, 150, -88, 100}, {110, 0, 70, 160}, {105, 120, 80, 40},  {55, -1, 0, 380},
      {55, 201, 0, -20},  {55, 402, 0, -20}, {55, -202, 0, 380},
  };
  for (const auto& c : cases) {
    double lat = kNaN, lon = kNaN;
    EXPECT_EQ(grid->LoadGridCoords(c.row, c.col, lat, lon), 0) << c.row << ", " << c.col;
    EXPECT_NEAR(lat, Rad(c.lat), 1e-14) << c.row << ", " << c.col;
    EXPECT_NEAR(lon, Rad(c.lon), 1e-14) << c.row << ", " << c.col;
  }
  double lat, lon;
  // Rows outside 0 to 110 return 1.
  EXPECT_EQ(grid->LoadGridCoords(-1, 10, lat, lon), 1);
  EXPECT_EQ(grid->LoadGridCoords(111, 10, lat, lon), 1);
}

TEST(NaturalSpline, MatchesAHandComputedSpline) {
  // Through 0, 1, 0, 1, 0: R(k-1) + 4 R(k) + R(k+1) = 6 (second difference), free ends, gives
  // R = 0, -30/7, 36/7, -30/7, 0.
  BareGrid grid;
  const TDoubleArray y = {0, 1, 0, 1, 0};
  // r is pre-filled with 99, so the zeros at both ends must be written by InitSpline.
  TDoubleArray r(5, 99.0);
  ASSERT_EQ(grid.InitSpline(5, y, r), 0);
  const double expected[] = {0, -30.0 / 7, 36.0 / 7, -30.0 / 7, 0};
  for (int k = 0; k < 5; ++k) EXPECT_NEAR(r[k], expected[k], 1e-14) << k;

  const struct {
    double x;
    double value;
  } points[] = {
      {0, 0},           {1, 1},
      {4, 0},           {0.5, 129.0 / 168},
      {2.5, 25.0 / 56}, {3.5, 129.0 / 168},  // the mirror image of 0.5
      {-1, -12.0 / 7},                       // straight on along the end tangents
      {5, -12.0 / 7},
  };
  for (const auto& p : points) EXPECT_NEAR(grid.Spline(p.x, y, r, 5), p.value, 1e-14) << p.x;
}

TEST(NaturalSpline, SolvesTheSplineEquationsAndPassesThroughItsNodes) {
  BareGrid grid;
  // A fixed seed keeps the values the same on every run.
  std::mt19937 random(7);
  std::uniform_real_distribution<double> value(-50, 50);
  for (int32_t n = 3; n <= 20; ++n) {
    TDoubleArray y(n), r(n);
    for (double& v : y) v = value(random);
    ASSERT_EQ(grid.InitSpline(n, y, r), 0) << n;
    EXPECT_EQ(r[0], 0);
    EXPECT_EQ(r[n - 1], 0);
    for (int32_t k = 1; k < n - 1; ++k) {
      // These are the interior equations of the natural spline with unit spacing; the end
      // coefficients are checked against zero above.
      EXPECT_NEAR(r[k - 1] + 4 * r[k] + r[k + 1], 6 * (y[k + 1] - 2 * y[k] + y[k - 1]), 1e-10)
          << n << ", " << k;
    }
    for (int32_t k = 0; k < n; ++k) EXPECT_NEAR(grid.Spline(k, y, r, n), y[k], 1e-12) << n;
    for (double x : {-2.5, 0.37, n / 2.0 + 0.61, n - 1.2, n + 3.3}) {
      // Points outside 0 to n - 1 check extrapolation against the support code's NaturalSpline.
      EXPECT_NEAR(grid.Spline(x, y, r, n), NaturalSpline(y, x), 1e-9) << n << ", " << x;
    }
  }
}

TEST(NaturalSpline, SplinesSetUpSideBySideMatchSplinesSetUpAlone) {
  BareGrid grid;
  std::mt19937 random(5);
  std::uniform_real_distribution<double> value(-120, 90);
  for (int32_t n : {3, 11, 20}) {
    std::vector<TDoubleArray> y(n, TDoubleArray(n)), together(n, TDoubleArray(n));
    for (TDoubleArray& lane : y) {
      // Values are rounded to float, as grid values are.
      for (double& v : lane) v = static_cast<float>(value(random));
    }
    // InitSplines solves n lanes in one call; each lane must match InitSpline bit for bit.
    grid.InitSplines(n, n, y.data(), together.data());
    for (int32_t l = 0; l < n; ++l) {
      TDoubleArray alone(n);
      ASSERT_EQ(grid.InitSpline(n, y[l], alone), 0);
      EXPECT_EQ(together[l], alone) << "n " << n << ", lane " << l;
    }
  }
}

TEST(NaturalSpline, AStraightLineStaysStraightEverywhere) {
  BareGrid grid;
  TDoubleArray y(20), r(20);
  for (int k = 0; k < 20; ++k) y[k] = 2 + 3 * k;
  ASSERT_EQ(grid.InitSpline(20, y, r), 0);
  // A line has zero second differences, so every coefficient is exactly zero, and Spline extends
  // the same line beyond both ends.
  for (double c : r) EXPECT_EQ(c, 0);
  for (double x : {-7.5, -1.0, 0.0, 3.25, 9.5, 19.0, 22.75}) {
    EXPECT_NEAR(grid.Spline(x, y, r, 20), 2 + 3 * x, 1e-12) << x;
  }
}

TEST(NaturalSpline, RefusesWhatItCannotDo) {
  BareGrid grid;
  const TDoubleArray y = {1, 2, 4, 8, 16};
  const TDoubleArray untouched(25, 99.0);
  const struct {
    const char* what;
    int32_t n;
    size_t ySize;
    size_t rSize;
    int32_t maxWindow;
  } cases[] = {
      {"two values", 2, 5, 5, 20},
      {"no values", 0, 5, 5, 20},
      {"more than the window", 21, 25, 25, 20},
      {"values shorter than n", 5, 4, 5, 20},
      {"coefficients shorter than n", 5, 5, 4, 20},
      {"window not 20", 5, 5, 5, 19},
  };
  for (const auto& c : cases) {
    // MaxWindow is changed for each case and restored to 20 after the loop.
    grid.MaxWindow = c.maxWindow;
    // Values past the copied prefix are 3.0, and r is a prefix of the 99s, so any write to it
    // shows.
    TDoubleArray values(c.ySize, 3.0);
    std::copy(y.begin(), y.begin() + std::min(y.size(), c.ySize), values.begin());
    TDoubleArray r(untouched.begin(), untouched.begin() + c.rSize);
    // Each refusal returns 1 and leaves r as it was.
    EXPECT_EQ(grid.InitSpline(c.n, values, r), 1) << c.what;
    EXPECT_TRUE(std::equal(r.begin(), r.end(), untouched.begin())) << c.what;
  }
  grid.MaxWindow = 20;

  // Returns the message of the Exception that Spline throws, or "no exception", so a mismatch
  // prints something readable; other exception types escape.
  const auto message = [&](double x, const TDoubleArray& values, const TDoubleArray& r,
                           int32_t n) -> std::string {
    try {
      grid.Spline(x, values, r, n);
    } catch (const Exception& e) {
      EXPECT_STREQ(e.ClassName(), "Exception");
      return e.Message();
    }
    return "no exception";
  };
  TDoubleArray r(5);
  ASSERT_EQ(grid.InitSpline(5, y, r), 0);
  // n = 2 is too few points and n = 6 exceeds the five values held. NaN or infinite x, and minus
  // infinity even on flat data, get the plain message.
  EXPECT_EQ(message(1.5, y, r, 2), "Error: Egm2008GeoidGrid.spline: not enough points");
  EXPECT_EQ(message(1.5, y, r, 6), "Error: Egm2008GeoidGrid.spline");
  EXPECT_EQ(message(kNaN, y, r, 5), "Error: Egm2008GeoidGrid.spline");
  EXPECT_EQ(message(kInf, y, r, 5), "Error: Egm2008GeoidGrid.spline");
  const TDoubleArray flat(5, 1.0);
  const TDoubleArray noCurve(5, 0.0);
  EXPECT_EQ(message(-kInf, flat, noCurve, 5), "Error: Egm2008GeoidGrid.spline");
}

}  // namespace
