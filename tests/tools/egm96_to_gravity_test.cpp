/*
 * Runs the egm96_to_gravity tool on tiny inputs and checks its output file byte by byte. The file
 * holds an 8-byte tag and then two coefficient sets, the first from the egm96 file and the second
 * from corrcoef. Each set has two int32 degrees followed by doubles, stored order by order. A line
 * the tool cannot parse must fail it with a message and leave no output file.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tests/tools/tool_run.h"

namespace {

using testsupport::ReadFile;
using testsupport::RunTool;
using testsupport::TempDir;
using testsupport::WriteFile;

template <typename T>
T At(const std::string& bytes, size_t offset) {
  // Reads in host byte order, so it matches the little-endian file on a little-endian host.
  T v;
  std::memcpy(&v, bytes.data() + offset, sizeof v);
  return v;
}

// Sizes of one set of degree 360: cosines for m = 0..360, sines from m = 1.
constexpr size_t kCosines = 361 * 362 / 2, kSines = kCosines - 361;
// With 65341 cosines and 64980 sines, one set is 8 + 8*130321 = 1042576 bytes.
constexpr size_t kSet = 8 + 8 * (kCosines + kSines);

// Offset of the coefficient (n, m) within a set's cosines (or, from m = 1, its sines).
size_t Cosine(int n, int m) {
  // Order m starts after the orders below it, which hold 361m - m(m-1)/2 values in all. So (2,0)
  // lies at 8 + 8*2 = 24 and (1,1) at 8 + 8*361 = 2896.
  return 8 + 8 * static_cast<size_t>(m * 361 - m * (m - 1) / 2 + n - m);
}
// Sines skip order 0's 361 entries, so Sine(1,1) is 8 + 8*kCosines, the first slot after the
// cosines.
size_t Sine(int n, int m) { return 8 + 8 * kCosines + Cosine(n, m) - 8 * 361 - 8; }

TEST(Egm96ToGravity, WritesBothSetsOrderByOrderAsLittleEndianDoubles) {
  TempDir dir;
  WriteFile(dir.File("egm96"),
            "    2    0  -4.841653717360E-04   0.000000000000E+00  0.0  0.0\n"
            "  360  359   1.839716314670E-11  -3.101236322090E-11  0.0  0.0\n");
  // Mixes tabs, spaces, CRLF and a blank line, so all of them must be accepted.
  WriteFile(dir.File("corrcoef"), "0\t0\t-5.0274526997726285E+00\t0\r\n1 1 -1 -2\n\n");
  const auto run = RunTool(EGM96_TO_GRAVITY,
                           {dir.File("egm96"), dir.File("corrcoef"), dir.File("egm96.egm.cof")});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string cof = ReadFile(dir.File("egm96.egm.cof"));
  ASSERT_EQ(cof.size(), 8 + 2 * kSet);
  EXPECT_EQ(cof.substr(0, 8), "EGM1996A");
  for (size_t set : {size_t{8}, 8 + kSet}) {
    EXPECT_EQ(At<int32_t>(cof, set), 360);
    EXPECT_EQ(At<int32_t>(cof, set + 4), 360);
  }
  const size_t p = 8, c = 8 + kSet;
  EXPECT_EQ(At<double>(cof, p + Cosine(2, 0)), -4.841653717360E-04);
  EXPECT_EQ(At<double>(cof, p + Cosine(360, 359)), 1.839716314670E-11);
  EXPECT_EQ(At<double>(cof, p + Sine(360, 359)), -3.101236322090E-11);
  EXPECT_EQ(At<double>(cof, c + Cosine(0, 0)), -5.0274526997726285);
  EXPECT_EQ(At<double>(cof, c + Cosine(1, 1)), -1.0);
  EXPECT_EQ(At<double>(cof, c + Sine(1, 1)), -2.0);
  // Everything else is 0: the six values above are all that is not.
  int nonZero = 0;
  for (size_t set : {p, c}) {
    // Starts at set+8 to skip the two degree integers.
    for (size_t k = set + 8; k < set + kSet; k += 8) nonZero += At<double>(cof, k) != 0;
  }
  EXPECT_EQ(nonZero, 6);
}

TEST(Egm96ToGravity, ALineThatIsNoCoefficientLineFailsAndWritesNothing) {
  TempDir dir;
  // The second line has order 3 above degree 2, and that line is the one the error names.
  WriteFile(dir.File("egm96"), "2 0 1 0 0 0\n2 3 1 0 0 0\n");
  WriteFile(dir.File("corrcoef"), "");
  const auto run = RunTool(EGM96_TO_GRAVITY,
                           {dir.File("egm96"), dir.File("corrcoef"), dir.File("egm96.egm.cof")});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "egm96_to_gravity: " + dir.File("egm96") + " line 2 is no coefficient line\n");
  // Only the two inputs remain, so not even a partial output file was left behind.
  EXPECT_EQ(testsupport::FolderNames(dir.Path()), (std::vector<std::string>{"corrcoef", "egm96"}));
}

}  // namespace
