#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "tests/support/grid_writer.h"
#include "tests/support/temp_dir.h"
#include "tests/tools/tool_run.h"

namespace {

using testsupport::FolderNames;
using testsupport::ReadFile;
using testsupport::RunTool;
using testsupport::TempDir;
using testsupport::WriteFile;

template <typename T>
void Append(std::string& out, T value) {
  unsigned char bytes[sizeof(T)];
  std::memcpy(bytes, &value, sizeof(T));
  for (size_t b = sizeof(T); b-- > 0;) out.push_back(static_cast<char>(bytes[b]));
}

struct GtxHeader {
  double south, west, latStep, lonStep;
  int32_t rows, cols;
};

// A GTX file: the big-endian header, then the rows from the south, each running east.
std::string Gtx(const GtxHeader& h, const std::vector<float>& values) {
  std::string out;
  for (double d : {h.south, h.west, h.latStep, h.lonStep}) Append(out, d);
  Append(out, h.rows);
  Append(out, h.cols);
  for (float v : values) Append(out, v);
  return out;
}

// 90-degree nodes from -180 east: the poles flat, a bump at 0 on the equator.
const GtxHeader kTiny{-90, -180, 90, 90, 3, 4};
const std::vector<float> kTinyValues = {-8, -8, -8, -8,  // south pole
                                        0,  16, 32, 16,  // equator at -180, -90, 0, 90
                                        8,  8,  8,  8};  // north pole

std::string GridFile(const testsupport::GridHeader& h,
                     const std::vector<std::vector<float>>& rows) {
  std::string out = testsupport::GridHeaderBytes(h);
  for (const auto& row : rows) {
    for (float v : row) Append(out, v);
  }
  return out;
}

TEST(GtxToGrid, ResamplesByCubicConvolutionWithTheBorderOverThePolesAndTheSeam) {
  TempDir dir;
  WriteFile(dir.File("in.gtx"), Gtx(kTiny, kTinyValues));
  // 45-degree steps (2700 minutes) and one border cell.
  const auto run = RunTool(GTX_TO_GRID, {dir.File("in.gtx"), dir.File("grid"), "2700", "1"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  // Nodes on source nodes keep their values; halfway between, (-a + 9b + 9c - d) / 16. Rows
  // north first; columns from one step west of 0 to one step east of 360. The rows beyond a pole
  // are the rows before it on the meridian 180 degrees away.
  const std::vector<std::vector<float>> expected = {
      {6.75f, 3, 6.75f, 13, 19.25f, 23, 19.25f, 13, 6.75f, 3, 6.75f},  // 45 S over the pole
      {8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8},                               // north pole
      {19.25f, 23, 19.25f, 13, 6.75f, 3, 6.75f, 13, 19.25f, 23, 19.25f},
      {26, 32, 26, 16, 6, 0, 6, 16, 26, 32, 26},  // equator
      {9.25f, 13, 9.25f, 3, -3.25f, -7, -3.25f, 3, 9.25f, 13, 9.25f},
      {-8, -8, -8, -8, -8, -8, -8, -8, -8, -8, -8},  // south pole
      {-3.25f, -7, -3.25f, 3, 9.25f, 13, 9.25f, 3, -3.25f, -7, -3.25f},
  };
  EXPECT_EQ(ReadFile(dir.File("grid")), GridFile({1, 5, 8, 45.0, 45.0}, expected));
  EXPECT_EQ(FolderNames(dir.Path()), (std::vector<std::string>{"grid", "in.gtx"}));
}

TEST(GtxToGrid, TheDefaultStepIsTwoAndAHalfMinutes) {
  // The header alone tells: 1/24 degree exactly as 1.0 / 24 gives it.
  TempDir dir;
  WriteFile(dir.File("in.gtx"), Gtx(kTiny, kTinyValues));
  ASSERT_EQ(RunTool(GTX_TO_GRID, {dir.File("in.gtx"), dir.File("grid")}).status, 0);
  const std::string grid = ReadFile(dir.File("grid"));
  const testsupport::GridHeader h{10, 4321, 8640, 1.0 / 24, 1.0 / 24};
  EXPECT_EQ(grid.substr(0, 28), testsupport::GridHeaderBytes(h));
  EXPECT_EQ(grid.size(), 28 + 4 * static_cast<size_t>(h.RowCount() * h.ColCount()));
}

TEST(GtxToGrid, BadInputIsOneLineAndLeavesTheOutputAsItWas) {
  std::string shortFile = Gtx(kTiny, kTinyValues);
  shortFile.resize(shortFile.size() - 1);
  std::vector<float> withNan = kTinyValues;
  withNan[5] = std::numeric_limits<float>::quiet_NaN();
  const struct {
    const char* name;
    std::string bytes;  // of in.gtx; empty: no file
    std::vector<std::string> extra;
    std::string message;  // after "gtx_to_grid: ", the input's path put for {in}
  } cases[] = {
      {"half the world",
       Gtx({0, -180, 90, 90, 2, 4}, std::vector<float>(8)),
       {},
       "the header of {in} does not describe a whole-world grid (south 0, west -180, steps 90 "
       "and 90, 2 rows, 4 columns)"},
      {"a step short of the seam",
       Gtx({-90, -180, 90, 90, 3, 3}, std::vector<float>(9)),
       {},
       "the header of {in} does not describe a whole-world grid (south -90, west -180, steps 90 "
       "and 90, 3 rows, 3 columns)"},
      {"odd columns",
       Gtx({-90, -180, 90, 72, 3, 5}, std::vector<float>(15)),
       {},
       "{in} has an odd number of columns"},
      {"short", shortFile, {}, "{in} holds 87 bytes, its header promises 88"},
      {"not a number", Gtx(kTiny, withNan), {}, "{in} holds a value that is not a number"},
      {"no header", "GTX", {}, "{in} is too short for a GTX header"},
      {"missing", "", {}, "cannot open {in}: No such file or directory"},
      {"step",
       Gtx(kTiny, kTinyValues),
       {"7"},
       "a step of 7 minutes does not divide the globe into an even number of columns"},
      {"border",
       Gtx(kTiny, kTinyValues),
       {"2700", "5"},
       "a border of 5 cells does not fit the grid"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const std::string in = dir.File("in.gtx");
    if (!c.bytes.empty()) WriteFile(in, c.bytes);
    WriteFile(dir.File("grid"), "old grid");
    std::vector<std::string> args = {in, dir.File("grid")};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    const auto run = RunTool(GTX_TO_GRID, args);
    std::string message = c.message;
    if (const size_t at = message.find("{in}"); at != std::string::npos) {
      message.replace(at, 4, in);
    }
    EXPECT_EQ(run.status, 1) << c.name;
    EXPECT_EQ(run.err, "gtx_to_grid: " + message + "\n") << c.name;
    EXPECT_EQ(ReadFile(dir.File("grid")), "old grid") << c.name;
    EXPECT_EQ(FolderNames(dir.Path()).size(), c.bytes.empty() ? 1u : 2u) << c.name;
  }
}

}  // namespace
