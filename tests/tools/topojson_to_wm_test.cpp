/*
 * Runs topojson_to_wm on small TopoJSON inputs and compares the world-map text it writes. For bad
 * input it checks instead the one error line and exit status 1, with the old output and the folder
 * left unchanged. Each case works in its own temporary folder, and the quantised fixtures keep
 * every vertex traceable by hand.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tests/tools/tool_run.h"

namespace {

using testsupport::FolderNames;
using testsupport::ReadFile;
using testsupport::RunTool;
using testsupport::TempDir;
using testsupport::WriteFile;

// Quantised and delta-encoded: x * 0.5 - 180 degrees east, y * 0.25 - 90 degrees north.
const char kLand[] = R"({"type": "Topology",
  "transform": {"scale": [0.5, 0.25], "translate": [-180, -90]},
  "arcs": [
    [[360, 200], [2, 0], [0, 4]],
    [[362, 204], [-2, 0], [0, -4]],
    [[0, 10], [0, 20], [10, 0], [0, -20]],
    [[10, 10], [-10, 0]],
    [[0, 0], [20, 0], [0, 8]]
  ],
  "objects": {"land": {"type": "GeometryCollection", "geometries": [
    {"type": "Polygon", "arcs": [[0, 1]]},
    {"type": "MultiPolygon", "arcs": [[[2, 3]], [[-2, -1]]]},
    {"type": "Polygon", "arcs": [[4]]},
    {"type": null}
  ]}}})";

TEST(TopojsonToWm, WritesEachRingAsOnePolylineBrokenWhereTheMapWasCut) {
  TempDir dir;
  WriteFile(dir.File("land.json"), kLand);
  const auto run = RunTool(TOPOJSON_TO_WM, {dir.File("land.json"), dir.File("wm.csv")});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  // Arc 0 decodes as 360*0.5-180 = 0 and 200*0.25-90 = -40, and its deltas then give (1, -40) and
  // (1, -39). Joining arc 1 drops its first vertex, which repeats (1, -39). A lone vertex before a
  // cut is dropped, and the null-typed geometry adds nothing.
  EXPECT_EQ(ReadFile(dir.File("wm.csv")),
            // arcs 0 and 1: the second starts where the first ends
            "0 -40 0,1 -40 0,1 -39 0,0 -39 0,0 -40 0\n"
            // arcs 2 and 3, whose first edge runs along the antimeridian
            "-180 -82.5 0,-175 -82.5 0,-175 -87.5 0,-180 -87.5 0\n"
            // arcs 1 and 0 backwards
            "0 -40 0,0 -39 0,1 -39 0,1 -40 0,0 -40 0\n"
            // arc 4, whose first edge runs along the south pole
            "-170 -90 0,-170 -88 0\n");
  // Only the input and the output remain, so no temporary file is left beside the output.
  EXPECT_EQ(FolderNames(dir.Path()), (std::vector<std::string>{"land.json", "wm.csv"}));
}

TEST(TopojsonToWm, TakesTheNamedObjectAndPlainPositions) {
  TempDir dir;
  // Without a transform, positions are taken as they are. -0.0000001 rounds to -0.000000, which
  // loses its zeros and sign to print as 0, and 10.1234567 keeps six decimals.
  WriteFile(dir.File("coast.json"), R"({"type": "Topology",
    "arcs": [[[10.1234567, -0.0000001], [20, 5], [10.1234567, -0.0000001]]],
    "objects": {"coast": {"type": "Polygon", "arcs": [[0]]}}})");
  // The third argument picks the object, here a bare Polygon rather than a collection.
  const auto run = RunTool(TOPOJSON_TO_WM, {dir.File("coast.json"), dir.File("wm.csv"), "coast"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadFile(dir.File("wm.csv")), "10.123457 0 0,20 5 0,10.123457 0 0\n");
}

TEST(TopojsonToWm, BadInputIsOneLineAndLeavesTheOutputAsItWas) {
  const std::string arcs = R"("arcs": [[[0, 0], [1, 1]]])";
  // Arc index -3 is ~2, beyond the single arc. In the bad-position case the arcs fail to decode
  // before the empty land object is read.
  const struct {
    const char* name;
    std::string json;  // empty: no file
    std::string message;
  } cases[] = {
      {"no land", R"({"type": "Topology", )" + arcs + R"(, "objects": {"countries": {}}})",
       "the topology has no object \"land\""},
      {"not a topology", R"({"type": "FeatureCollection"})", "not a TopoJSON topology"},
      {"no arcs", R"({"type": "Topology", "objects": {"land": {"type": "Polygon"}}})",
       "the topology has no arcs"},
      {"unknown arc",
       R"({"type": "Topology", )" + arcs +
           R"(, "objects": {"land": {"type": "Polygon", "arcs": [[0, -3]]}}})",
       "a ring names arc -3, which does not exist"},
      {"a line",
       R"({"type": "Topology", )" + arcs +
           R"(, "objects": {"land": {"type": "LineString", "arcs": [0]}}})",
       "a geometry of type LineString is not a polygon"},
      {"empty",
       R"({"type": "Topology", )" + arcs +
           R"(, "objects": {"land": {"type": "GeometryCollection", "geometries": []}}})",
       "the object holds no polygon"},
      {"bad position", R"({"type": "Topology", "arcs": [[[0, "a"]]], "objects": {"land": {}}})",
       "arc 0 holds a position that is no pair"},
      {"missing", "", "cannot open {in}: No such file or directory"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const std::string in = dir.File("land.json");
    if (!c.json.empty()) WriteFile(in, c.json);
    WriteFile(dir.File("wm.csv"), "old map\n");
    const auto run = RunTool(TOPOJSON_TO_WM, {in, dir.File("wm.csv")});
    std::string message = c.message;
    if (const size_t at = message.find("{in}"); at != std::string::npos) message.replace(at, 4, in);
    EXPECT_EQ(run.status, 1) << c.name;
    EXPECT_EQ(run.err, "topojson_to_wm: " + message + "\n") << c.name;
    EXPECT_EQ(ReadFile(dir.File("wm.csv")), "old map\n") << c.name;
    // With no input written, only the old output lies in the folder.
    EXPECT_EQ(FolderNames(dir.Path()).size(), c.json.empty() ? 1u : 2u) << c.name;
  }
  // Truncated JSON runs apart from the table because the text after "not JSON: " comes from the
  // JSON parser, so only the prefix is compared.
  TempDir dir;
  WriteFile(dir.File("land.json"), "[1,");
  const auto run = RunTool(TOPOJSON_TO_WM, {dir.File("land.json"), dir.File("wm.csv")});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err.rfind("topojson_to_wm: not JSON: ", 0), 0u) << run.err;
}

}  // namespace
