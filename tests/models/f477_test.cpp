/*
 * Tests for TEGM96Undulation, a geoid height model that reads a correction file and a potential
 * file from the bundle's resources in its constructor, removes the normal field's even zonals from
 * the potential, and turns Latitude and Longitude into GeoidUndulation on Compute. Each test
 * writes the files through a BundleFixture, then builds a fresh model with Create, so the files
 * must exist before the model does. The tests check the coefficient arrays, the messages caught by
 * MessageRecorder, or heights read through At. Later groups call the routines directly, against
 * closed forms and against each other, and the last test checks the real files at six reference
 * points.
 */
#include "models/f477.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/exceptions.h"
#include "platform/core/numbers.h"
#include "tests/support/bundle_fixture.h"
#include "tests/support/comma_locale.h"
#include "tests/support/egm96_files.h"
#include "tests/support/message_recorder.h"
#include "tests/support/process_limits.h"
#include "tests/support/special_files.h"

namespace {

using testsupport::AllSpecialFiles;
using testsupport::BundleFixture;
using testsupport::CoefficientLine;
using testsupport::CorrcoefText;
using testsupport::Egm96Text;
using testsupport::MakeSpecialFile;
using testsupport::MessageRecorder;
using testsupport::SpecialFile;
using testsupport::WriteEgm96Files;

// Unnormalised even zonals of the normal field. The model adds J_n/sqrt(2n + 1) to each C(n, 0),
// as the first test checks: J4/3 because sqrt(9) = 3, and J2/sqrt(5) about 4.8416677e-4.
constexpr double kJ2 = 0.00108262982131;
constexpr double kJ4 = -2.37091120053e-06;
constexpr double kJ6 = 6.08346498882e-09;
constexpr double kJ8 = -1.4268108792e-11;
constexpr double kJ10 = 1.21439275882e-14;

// WGS84, for the closed forms the tests compare with.
constexpr double kA = 6378137.0;
// First eccentricity squared, GM, equatorial normal gravity, the normal gravity constant k and
// degrees per radian. They feed the closed forms below: gamma = kGammaE (1 + k sin^2 phi) / sqrt(1
// - e2 sin^2 phi).
constexpr double kE2 = 0.00669437999013;
constexpr double kGM = 3.986004418e14;
constexpr double kGammaE = 9.7803253359;
constexpr double kGravityK = 0.00193185265246;
constexpr double kDeg = 57.29577951308232;

// The recorded text is the exception's class name and message, joined by a carriage return.
const std::string kFileNotFound =
    "Exception class name = EInOutError\rException message = File not found";

// One-based slot of coefficient (n, m) in the triangular arrays, ordered by degree and then order.
// For example K(0, 0) = 1, K(2, 0) = 4 and K(360, 360) = 64980 + 361 = 65341, which is the size of
// TDoubleArray65341.
int K(int n, int m) { return n * (n + 1) / 2 + m + 1; }

// Compute reads the coordinates in degrees from fields on the model, so a single model can be
// asked one point after another.
double At(TEGM96Undulation& model, double lat, double lon) {
  model.Latitude = lat;
  model.Longitude = lon;
  model.Compute();
  return model.GeoidUndulation;
}

// A few coefficients from degree 0 to 360, enough for every path of the synthesis.
const std::vector<CoefficientLine> kCorrections = {
    {0, 0, -5.0, 0}, {1, 1, -1.0, -2.0}, {2, 1, 0.5, 0.3}, {57, 3, 0.25, -0.125}, {360, 180, 1, 1}};
// A C20 near the real value, terms of low and middle degree, and both ends of degree 360, so the
// sums reach the first and the last order.
const std::vector<CoefficientLine> kPotential = {
    {2, 0, -4.841653717360e-04, 0}, {2, 2, 2.4e-06, -1.4e-06}, {3, 1, 2.0e-06, 2.5e-07},
    {10, 7, 5e-08, -3e-08},         {200, 17, 1e-09, 2e-09},   {360, 1, 1e-10, 1e-10},
    {360, 360, 1e-10, -1e-10}};

// Each test gets its own resources folder and message recorder.
class EGM96Model : public ::testing::Test {
 protected:
  // Every call reads the files as they are at that moment, so a test can rewrite them and then
  // build another model.
  std::unique_ptr<TEGM96Undulation> Create() { return std::make_unique<TEGM96Undulation>(); }

  BundleFixture bundle;
  // Collects every reported exception text. The tests expect it to hold either nothing or exactly
  // one message.
  MessageRecorder messages;
};

// --- Reading the coefficient files -------------------------------------------------------

TEST_F(EGM96Model, ReadsBothFilesAndRemovesTheNormalFieldsEvenZonals) {
  // The first list goes to geoids/corrcoef and the second to geoids/egm96. The next line then
  // replaces egm96 with raw text.
  WriteEgm96Files(bundle, {{3, 2, 1.5, -0.25}}, {});
  // An egm96 line has six fields, n, m, C, S and two more. Both E and e are accepted as the
  // exponent mark.
  bundle.WriteResource("geoids/egm96", "2 0 -4.841653717360E-04 0 0 0\n3 1 2E-06 -1.5e-07 0 0\n");
  auto model = Create();
  EXPECT_TRUE(messages.Messages.empty());
  // MaxDegree stays 360 even though the file goes no further than degree 3.
  EXPECT_EQ(model->MaxDegree, 360);
  EXPECT_EQ(model->CorrC[K(3, 2)], 1.5);
  EXPECT_EQ(model->CorrS[K(3, 2)], -0.25);
  EXPECT_EQ(model->CoefC[K(3, 1)], 2e-06);
  EXPECT_EQ(model->CoefS[K(3, 1)], -1.5e-07);
  // J2/sqrt(5) is about 4.8416677e-4: with the file's C20 the difference is tiny.
  EXPECT_NEAR(model->CoefC[K(2, 0)], -4.841653717360E-04 + kJ2 / std::sqrt(5.0), 1e-19);
  // The reduction touches only C(n, 0), never S(n, 0).
  EXPECT_EQ(model->CoefS[K(2, 0)], 0);
  // Without lines the reduction alone.
  EXPECT_NEAR(model->CoefC[K(4, 0)], kJ4 / 3, 1e-21);
  EXPECT_NEAR(model->CoefC[K(6, 0)], kJ6 / std::sqrt(13.0), 1e-24);
  EXPECT_NEAR(model->CoefC[K(8, 0)], kJ8 / std::sqrt(17.0), 1e-27);
  EXPECT_NEAR(model->CoefC[K(10, 0)], kJ10 / std::sqrt(21.0), 1e-30);
}

// Both files are present but empty, so CoefC differs from zero only in the five reduced zonals.
TEST_F(EGM96Model, WithoutAnyLineOnlyTheReductionIsThere) {
  WriteEgm96Files(bundle, {}, {});
  auto model = Create();
  // No C20 comes from the file, so this slot holds J2/sqrt(5) alone.
  EXPECT_NEAR(model->CoefC[K(2, 0)], 4.8416677e-4, 1e-11);
  TDoubleArray65341 reduced{};
  reduced[K(2, 0)] = model->CoefC[K(2, 0)];
  reduced[K(4, 0)] = model->CoefC[K(4, 0)];
  reduced[K(6, 0)] = model->CoefC[K(6, 0)];
  reduced[K(8, 0)] = model->CoefC[K(8, 0)];
  reduced[K(10, 0)] = model->CoefC[K(10, 0)];
  // Copying the five values into a zeroed array and comparing whole arrays proves that no other
  // slot is set.
  EXPECT_TRUE(model->CoefC.Items == reduced.Items);
  EXPECT_TRUE(model->CoefS.Items == TDoubleArray65341{}.Items);
  EXPECT_TRUE(model->CorrC.Items == TDoubleArray65341{}.Items);
  EXPECT_TRUE(model->CorrS.Items == TDoubleArray65341{}.Items);
}

// Each line would, if it were read, put a value somewhere; none may.
TEST_F(EGM96Model, LinesOfAnotherShapeOrOutsideTheDegreesAreSkipped) {
  struct Case {
    const char* file;
    const char* line;
  };
  // Each line must be skipped without a message. The slots named in the trailing comments come
  // from K: K(2, 5) = 3 + 5 + 1 = 9 = K(3, 2), and K(360, 361) = 65342, one past the end.
  const Case cases[] = {
      {"egm96", ""},
      {"egm96", "   \t  "},
      {"egm96", "2 1 1.0 1.0 0"},              // 5 fields
      {"egm96", "2 1 1.0 1.0 0 0 0"},          // 7 fields
      {"egm96", "361 0 1.0 1.0 0 0"},          // beyond degree 360
      {"egm96", "361 x y z 0 0"},              // skipped before anything else converts
      {"egm96", "360 361 1.0 1.0 0 0"},        // m > n: past the last coefficient
      {"egm96", "2 5 1.0 1.0 0 0"},            // m > n: would land on (3, 2)
      {"egm96", "-1 0 1.0 1.0 0 0"},           // would land on (0, 0)
      {"egm96", "-5 x 1.0 1.0 0 0"},           // negative n skips before m converts
      {"egm96", "2 -1 1.0 1.0 0 0"},           // would land on (1, 1)
      {"egm96", "-2147483648 0 1.0 1.0 0 0"},  // k(n, m) would overflow
      {"corrcoef", "2 1 1.0"},                 // 3 fields
      {"corrcoef", "2 1 1.0 1.0 0"},           // 5 fields
      {"corrcoef", "361 0 1.0 1.0"},
      {"corrcoef", "3 4 1.0 1.0"},
      {"corrcoef", "0 -1 1.0 1.0"},
      {"corrcoef", "-3 0 1.0 1.0"},
  };
  // The model from empty files is the reference that every case is compared with.
  WriteEgm96Files(bundle, {}, {});
  const auto empty = Create();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + ": \"" + c.line + "\"");
    // Both files are rewritten each round, so the previous case's line is gone before one file is
    // overwritten.
    WriteEgm96Files(bundle, {}, {});
    bundle.WriteResource(std::string("geoids/") + c.file, std::string(c.line) + "\n");
    const auto model = Create();
    // The recorder is never cleared inside the loop, so this check also covers every earlier case.
    EXPECT_TRUE(messages.Messages.empty());
    EXPECT_TRUE(model->CoefC.Items == empty->CoefC.Items);
    EXPECT_TRUE(model->CoefS.Items == empty->CoefS.Items);
    EXPECT_TRUE(model->CorrC.Items == empty->CorrC.Items);
    EXPECT_TRUE(model->CorrS.Items == empty->CorrS.Items);
    EXPECT_EQ(model->MaxDegree, 360);
  }
}

TEST_F(EGM96Model, ALaterLineForTheSameCoefficientWins) {
  // The (5, 4) line between the two (5, 3) lines shows that the later line replaces the earlier
  // one, while other lines stay untouched.
  bundle.WriteResource("geoids/corrcoef", CorrcoefText({{5, 3, 1, 2}, {5, 4, 7, 8}, {5, 3, 3, 4}}));
  bundle.WriteResource("geoids/egm96", Egm96Text({{7, 7, 1e-8, 2e-8}, {7, 7, -3e-8, -4e-8}}));
  const auto model = Create();
  EXPECT_EQ(model->CorrC[K(5, 3)], 3);
  EXPECT_EQ(model->CorrS[K(5, 3)], 4);
  EXPECT_EQ(model->CorrC[K(5, 4)], 7);
  EXPECT_EQ(model->CoefC[K(7, 7)], -3e-8);
  EXPECT_EQ(model->CoefS[K(7, 7)], -4e-8);
}

// TAB and the other blanks separate alike; quotes hold a field; every line end counts.
TEST_F(EGM96Model, FieldsReadTheSameWhateverSeparatesThem) {
  // Covered here are runs of mixed blanks, quoted fields, CRLF endings, a bare CR as a line end, a
  // last line with no newline at all, and the control bytes 0x01 and 0x1f acting as separators.
  const char* egm96Texts[] = {
      "3\t1\t1.25E-07\t-2.5e-08\t0\t0\n",
      "   3    1   1.25E-07  -2.5e-08   0.0   0.0   \n",
      " \t3 \t1\t\t1.25E-07 \t -2.5e-08\t \t0  0\t",
      "\"3\"\t\"1\" \"1.25E-07\"-2.5e-08 \"0\" 0\n",  // text right after a quote: a new field
      "3\t1\t1.25E-07\t-2.5e-08\t0\t0\r\n4 4 0 0 0 0\r",
      "4 4 0 0 0 0\r3 1 1.25E-07 -2.5e-08 0 0",
      "3\x01 1\x1f 1.25E-07 -2.5e-08 0 0\n",
  };
  for (const char* text : egm96Texts) {
    SCOPED_TRACE(text);
    // The correction line also quotes a field and ends in CRLF.
    bundle.WriteResource("geoids/corrcoef", "\"3\" 1 0.5\t-0.75\r\n");
    bundle.WriteResource("geoids/egm96", text);
    const auto model = Create();
    EXPECT_TRUE(messages.Messages.empty());
    EXPECT_EQ(model->CoefC[K(3, 1)], 1.25e-7);
    EXPECT_EQ(model->CoefS[K(3, 1)], -2.5e-8);
    EXPECT_EQ(model->CorrC[K(3, 1)], 0.5);
    EXPECT_EQ(model->CorrS[K(3, 1)], -0.75);
  }
}

// A field that does not convert throws EConvertError out of the constructor. It is not reported
// through the messages, as the check after the try shows.
TEST_F(EGM96Model, AFieldThatIsNotANumberLeavesTheConstructor) {
  struct Case {
    const char* file;
    const char* line;
    const char* message;
  };
  const Case cases[] = {
      {"egm96", "2.0 0 1.0 0 0 0", "\"2.0\" is an invalid integer"},
      {"egm96", "2 0 1.0 0x1 0 0", "\"0x1\" is an invalid float"},
      {"corrcoef", "2 x 1.0 0", "\"x\" is an invalid integer"},
      {"corrcoef", "2 1 1,5 0", "\"1,5\" is an invalid float"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    WriteEgm96Files(bundle, {}, {});
    // The valid first line means the failure comes from the second line of the file.
    bundle.WriteResource(std::string("geoids/") + c.file, std::string("1 1 0 0 0 0\n") + c.line);
    try {
      Create();
      ADD_FAILURE() << "no exception";
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), c.message);
    }
    EXPECT_TRUE(messages.Messages.empty());
  }
}

// Under a comma locale and a comma separator, construction still parses the point as decimal and
// leaves DefaultFormatSettings.DecimalSeparator set to '.'.
TEST_F(EGM96Model, SetsThePointAsDecimalSeparatorAlsoUnderACommaLocale) {
  testsupport::CommaLocale comma;
  DefaultFormatSettings.DecimalSeparator = ',';
  WriteEgm96Files(bundle, {{2, 1, 0.5, 0}}, {{3, 1, 1.5e-7, 0}});
  const auto model = Create();
  EXPECT_EQ(DefaultFormatSettings.DecimalSeparator, '.');
  EXPECT_EQ(model->CorrC[K(2, 1)], 0.5);
  EXPECT_EQ(model->CoefC[K(3, 1)], 1.5e-7);
}

// --- Missing and unreadable files ---------------------------------------------------------

TEST_F(EGM96Model, AMissingCorrectionFileIsReportedOnceAndLeavesEverythingZero) {
  // Only egm96 is written. The missing corrcoef stops reading before the potential file is opened,
  // so exactly one message results.
  bundle.WriteResource("geoids/egm96", Egm96Text(kPotential));
  const auto model = Create();
  EXPECT_EQ(messages.Messages, std::vector<std::string>{kFileNotFound});
  // The potential is not read either, nor reduced.
  EXPECT_TRUE(model->CoefC.Items == TDoubleArray65341{}.Items);
  // With every coefficient zero, the height is the bare offset, -0.53, at each latitude.
  for (double lat : {-90.0, -12.5, 0.0, 47.0, 90.0}) {
    EXPECT_EQ(At(*model, lat, 33.0), -0.53) << lat;
  }
}

// Reading stops at the first missing file, so the second file adds no message.
TEST_F(EGM96Model, BothFilesMissingGiveOneMessage) {
  const auto model = Create();
  EXPECT_EQ(messages.Messages, std::vector<std::string>{kFileNotFound});
  EXPECT_EQ(At(*model, 10, 20), -0.53);
}

TEST_F(EGM96Model, AMissingPotentialFileLeavesTheCorrectionsAlone) {
  // C00 = 153 alone gives 153/100 - 0.53 = 1.0 everywhere. CoefC stays zero because a missing
  // egm96 also skips the reduction.
  bundle.WriteResource("geoids/corrcoef", CorrcoefText({{0, 0, 153, 0}}));
  const auto model = Create();
  EXPECT_EQ(messages.Messages, std::vector<std::string>{kFileNotFound});
  EXPECT_TRUE(model->CoefC.Items == TDoubleArray65341{}.Items);
  EXPECT_NEAR(At(*model, -33, 151), 1.0, 1e-15);
}

// A device, FIFO or socket in a coefficient file's place is reported at once, like a file that
// cannot be opened.
TEST_F(EGM96Model, AFileThatIsNotARegularFileIsReportedAtOnce) {
  const std::string accessDenied =
      "Exception class name = EInOutError\rException message = Access denied";
  // Each special file kind is tried in place of each of the two files, and the recorder is cleared
  // at the start of every round.
  for (const SpecialFile kind : AllSpecialFiles()) {
    for (const char* name : {"geoids/corrcoef", "geoids/egm96"}) {
      SCOPED_TRACE(std::string(Name(kind)) + " as " + name);
      WriteEgm96Files(bundle, {{0, 0, 153, 0}}, kPotential);
      MakeSpecialFile(bundle.ResourcesPath() + name, kind);
      messages.Messages.clear();
      const auto model = Create();
      EXPECT_EQ(messages.Messages, std::vector<std::string>{accessDenied});
      // CorrC[1] is K(0, 0). It holds 153 only when corrcoef was read, which means egm96 was the
      // special file.
      EXPECT_EQ(model->CorrC[1], std::string(name) == "geoids/egm96" ? 153 : 0);
      // Either way no reduction happens after a failure, so CoefC stays all zero.
      EXPECT_TRUE(model->CoefC.Items == TDoubleArray65341{}.Items);
      // Removing the special file lets the next round start from regular files.
      std::filesystem::remove(bundle.ResourcesPath() + name);
    }
  }
}

#if !QUORVANE_UNDER_ASAN
// An absurd line costs memory in proportion to its size, not a string for each of its fields.
TEST_F(EGM96Model, ALongLineCostsAtMostThreeTimesItsSize) {
  std::string line;
  // 8 Mi fields of two bytes each make a 16 MiB line, so growth may be at most about 48 MiB plus
  // the object.
  for (size_t i = 0; i < (8u << 20); ++i) line += "1\t";
  WriteEgm96Files(bundle, {{0, 0, 153, 0}}, kPotential);
  bundle.WriteResource("geoids/corrcoef", line + "\n" + CorrcoefText({{0, 0, 153, 0}}));
  const long long size = static_cast<long long>(line.size());
  // The test's own copy is freed before measuring, so it does not count toward the peak.
  line = std::string();
  std::unique_ptr<TEGM96Undulation> model;
  const long long growth = testsupport::PeakMemoryGrowth([&] { model = Create(); });
  // The valid line after the long one is still read.
  EXPECT_EQ(model->CorrC[1], 153);
  EXPECT_LE(growth, 3 * size + static_cast<long long>(sizeof(TEGM96Undulation)))
      << growth / (1 << 20) << " MiB for a line of " << size / (1 << 20) << " MiB";
}
#endif

// Reading the process's own memory from address 0 fails with EIO once the file is open.
TEST_F(EGM96Model, AReadErrorIsReportedOnceAndKeepsWhatWasRead) {
  const std::string readError =
      "Exception class name = EInOutError\rException message = Disk read error";
  {
    WriteEgm96Files(bundle, {}, kPotential);
    std::filesystem::remove(bundle.ResourcesPath() + "geoids/corrcoef");
    // The open succeeds, and the first read then fails.
    std::filesystem::create_symlink("/proc/self/mem", bundle.ResourcesPath() + "geoids/corrcoef");
    const auto model = Create();
    EXPECT_EQ(messages.Messages, std::vector<std::string>{readError});
    EXPECT_TRUE(model->CoefC.Items == TDoubleArray65341{}.Items);  // never reached
  }
  messages.Messages.clear();
  {
    // The symlink is removed first, so corrcoef becomes a regular file again.
    std::filesystem::remove(bundle.ResourcesPath() + "geoids/corrcoef");
    WriteEgm96Files(bundle, {{0, 0, 153, 0}}, {});
    std::filesystem::remove(bundle.ResourcesPath() + "geoids/egm96");
    std::filesystem::create_symlink("/proc/self/mem", bundle.ResourcesPath() + "geoids/egm96");
    const auto model = Create();
    EXPECT_EQ(messages.Messages, std::vector<std::string>{readError});
    // The corrections read before the failure stay in place.
    EXPECT_EQ(model->CorrC[1], 153);
    EXPECT_EQ(model->CoefC[K(2, 0)], 0);  // no reduction after a failed read
    // 153/100 - 0.53 = 1.0, and the zero potential adds nothing.
    EXPECT_NEAR(At(*model, 5, 6), 1.0, 1e-15);
  }
}

// --- The synthesis ----------------------------------------------------------------------------

TEST_F(EGM96Model, AllCoefficientsZeroGiveExactlyTheOffset) {
  bundle.WriteResource("geoids/corrcoef", "");
  const auto model = Create();  // egm96 missing: no reduction, every coefficient 0
  // The checks include the poles, a latitude just off zero, and longitudes of -180 and 360. They
  // use EXPECT_EQ, so the zero terms must add exactly nothing.
  for (double lat : {-90.0, -45.0, 0.0, 1e-9, 60.0, 90.0}) {
    for (double lon : {-180.0, 0.0, 123.4, 360.0}) {
      EXPECT_EQ(At(*model, lat, lon), -0.53) << lat << " " << lon;
    }
  }
}

TEST_F(EGM96Model, OnlyTheCorrectionC00GivesItsHundredthMinusTheOffset) {
  struct Case {
    double c;
    double expected;
  };
  // The expected value is c/100 - 0.53. For example 1000.5 gives 10.005 - 0.53 = 9.475, and -12.25
  // gives -0.1225 - 0.53 = -0.6525.
  const Case cases[] = {{53, 0.0}, {153, 1.0}, {-47, -1.0}, {1000.5, 9.4750}, {-12.25, -0.6525}};
  for (const Case& c : cases) {
    bundle.WriteResource("geoids/corrcoef", CorrcoefText({{0, 0, c.c, 0}}));
    const auto model = Create();
    for (double lat : {-90.0, -7.5, 38.6, 90.0}) {
      EXPECT_NEAR(At(*model, lat, 269.8), c.expected, 1e-15) << c.c << " at " << lat;
    }
  }
  bundle.WriteResource("geoids/corrcoef", CorrcoefText({{0, 0, 53, 0}}));
  EXPECT_EQ(At(*Create(), 12, 34), 0.0);  // 53/100 and 0.53 round alike
}

// One correction term and one potential term against their closed forms.
TEST_F(EGM96Model, SingleTermsMatchTheirClosedForms) {
  const double c11 = -1.5, s11 = 2.25, s31 = 2.0e-6;
  WriteEgm96Files(bundle, {}, {});
  // The base model holds the reduction. Subtracting its height leaves only the two added terms.
  const auto base = Create();
  WriteEgm96Files(bundle, {{1, 1, c11, s11}}, {{3, 1, 0, s31}});
  const auto model = Create();
  for (double lat : {-71.0, -3.0, 38.6, 88.0}) {
    for (double lon : {0.5, 133.9, 305.0}) {
      SCOPED_TRACE(std::to_string(lat) + " " + std::to_string(lon));
      // The geocentric latitude psi, the radius on the ellipsoid and the normal gravity are
      // computed independently of RADGRA.
      const double phi = lat / kDeg, lambda = lon / kDeg;
      const double w = std::sqrt(1 - kE2 * std::sin(phi) * std::sin(phi));
      const double psi = std::atan((1 - kE2) * std::tan(phi));
      const double r = kA / w * std::hypot(std::cos(phi), (1 - kE2) * std::sin(phi));
      const double gamma = kGammaE * (1 + kGravityK * std::sin(phi) * std::sin(phi)) / w;
      const double ct = std::sin(psi), st = std::cos(psi);  // of the geocentric colatitude
      const double p11 = std::sqrt(3.0) * st;
      const double p31 = std::sqrt(7.0 / 6.0) * 1.5 * (5 * ct * ct - 1) * st;
      // The degree-3 potential term is scaled by GM/(r gamma) (a/r)^3. The correction term is only
      // divided by 100.
      const double expected =
          kGM / (r * gamma) * std::pow(kA / r, 3) * s31 * p31 * std::sin(lambda) +
          (c11 * std::cos(lambda) + s11 * std::sin(lambda)) * p11 / 100;
      EXPECT_NEAR(At(*model, lat, lon) - At(*base, lat, lon), expected, 1e-9);
    }
  }
}

// A tolerance is used rather than bit equality, because the sine and cosine of a shifted angle can
// differ in the last bits.
TEST_F(EGM96Model, ALongitudeAndItsTurnsGiveTheSameHeight) {
  WriteEgm96Files(bundle, kCorrections, kPotential);
  const auto model = Create();
  for (double lat : {-62.0, 0.0, 38.6}) {
    for (double lon : {0.0, 17.25, 269.78, -120.0}) {
      const double n = At(*model, lat, lon);
      EXPECT_NEAR(At(*model, lat, lon + 360), n, 1e-9) << lat << " " << lon;
      EXPECT_NEAR(At(*model, lat, lon - 360), n, 1e-9) << lat << " " << lon;
    }
  }
}

// At a pole sin(colatitude) is zero, so every term of order above zero vanishes and longitude
// cannot matter.
TEST_F(EGM96Model, AtThePolesTheHeightIsFiniteAndTheSameForEveryLongitude) {
  WriteEgm96Files(bundle, kCorrections, kPotential);
  const auto model = Create();
  for (double lat : {90.0, -90.0}) {
    const double n = At(*model, lat, 0);
    EXPECT_TRUE(std::isfinite(n)) << lat;
    for (double lon : {45.0, 181.0, -90.0}) EXPECT_NEAR(At(*model, lat, lon), n, 1e-9) << lat;
  }
}

// The geocentric latitude loses the sign of cos(latitude): beyond a pole the point mirrors back.
TEST_F(EGM96Model, LatitudesBeyondAPoleMirrorBack) {
  WriteEgm96Files(bundle, kCorrections, kPotential);
  const auto model = Create();
  for (double d : {0.5, 12.0, 89.0}) {
    for (double lon : {10.0, 250.0}) {
      EXPECT_NEAR(At(*model, 90 + d, lon), At(*model, 90 - d, lon), 1e-9) << d;
      EXPECT_NEAR(At(*model, -90 - d, lon), At(*model, -90 + d, lon), 1e-9) << d;
    }
  }
}

// The tables are built on the first Compute, not in the constructor.
TEST_F(EGM96Model, RepeatedComputationsAreBitIdentical) {
  WriteEgm96Files(bundle, kCorrections, kPotential);
  const auto model = Create();
  EXPECT_EQ(model->TablesReady, 0);
  const double first = At(*model, 38.628155, 269.779155);
  EXPECT_EQ(model->TablesReady, 1);
  // These calls at other points must not disturb a later result at the first point.
  At(*model, -89.9, 3.0);
  At(*model, 0, 180);
  EXPECT_EQ(At(*model, 38.628155, 269.779155), first);
  // A fresh object agrees to the last bit.
  EXPECT_EQ(At(*Create(), 38.628155, 269.779155), first);
}

// --- The routines one by one ------------------------------------------------------------------

TEST_F(EGM96Model, RADGRAGivesTheGeocentricPointAndNormalGravity) {
  WriteEgm96Files(bundle, {}, {});
  const auto model = Create();
  double psi, gamma, r;
  // The second argument changes between calls here (1.0, 2.0, -1.0) without changing what is
  // checked. At the equator psi is exactly 0, gamma is the equatorial value and r is the
  // semi-major axis.
  model->RADGRA(0, 1.0, psi, gamma, r);
  EXPECT_EQ(psi, 0);
  EXPECT_NEAR(gamma, 9.7803253359, 1e-12);
  EXPECT_NEAR(r, 6378137.0, 1e-8);
  model->RADGRA(90 / kDeg, 2.0, psi, gamma, r);
  EXPECT_NEAR(psi, M_PI / 2, 1e-15);
  EXPECT_NEAR(gamma, 9.8321849378, 1e-10);  // WGS84 normal gravity at the pole
  EXPECT_NEAR(r, 6356752.3142, 1e-4);       // WGS84 semi-minor axis
  for (double lat : {-60.0, 30.0, 45.0}) {
    const double phi = lat / kDeg;
    model->RADGRA(phi, -1.0, psi, gamma, r);
    EXPECT_NEAR(psi, std::atan((1 - kE2) * std::tan(phi)), 1e-15) << lat;
    const double w = std::sqrt(1 - kE2 * std::sin(phi) * std::sin(phi));
    EXPECT_NEAR(r, kA / w * std::hypot(std::cos(phi), (1 - kE2) * std::sin(phi)), 1e-8) << lat;
  }
}

TEST_F(EGM96Model, LEGFDNGivesTheFullyNormalisedFunctions) {
  WriteEgm96Files(bundle, {}, {});
  const auto model = Create();
  struct Case {
    int n, m;
    double (*f)(double c, double s);
  };
  const Case cases[] = {
      {0, 0, [](double, double) { return 1.0; }},
      {1, 0, [](double c, double) { return std::sqrt(3.0) * c; }},
      {1, 1, [](double, double s) { return std::sqrt(3.0) * s; }},
      {2, 0, [](double c, double) { return std::sqrt(5.0) / 2 * (3 * c * c - 1); }},
      {2, 1, [](double c, double s) { return std::sqrt(15.0) * s * c; }},
      {2, 2, [](double, double s) { return std::sqrt(15.0) / 2 * s * s; }},
      {3, 0, [](double c, double) { return std::sqrt(7.0) / 2 * (5 * c * c * c - 3 * c); }},
      {3, 1, [](double c, double s) { return std::sqrt(7.0 / 6.0) * 1.5 * (5 * c * c - 1) * s; }},
      {3, 3, [](double, double s) { return std::sqrt(35.0 / 8.0) * s * s * s; }},
  };
  for (double theta : {0.1, 0.8, 1.5707963267948966, 2.7}) {
    for (const Case& c : cases) {
      // LEGFDN fills the column for order m, holding P(n, m) at slot n + 1.
      model->LEGFDN(c.m, theta, model->LegendreColumn, 360);
      EXPECT_NEAR(model->LegendreColumn[c.n + 1], c.f(std::cos(theta), std::sin(theta)), 1e-14)
          << c.n << " " << c.m << " at " << theta;
    }
  }
  // The sum of the squares over the orders of one degree is 2n + 1, up to degree 360.
  for (double theta : {0.3, 1.2, 2.9}) {
    // The degrees 57, 200 and 360 are checked with a tolerance relative to 2n + 1.
    for (int n : {57, 200, 360}) {
      double sum = 0;
      for (int m = 0; m <= n; ++m) {
        model->LEGFDN(m, theta, model->LegendreColumn, 360);
        sum += model->LegendreColumn[n + 1] * model->LegendreColumn[n + 1];
      }
      EXPECT_NEAR(sum, 2 * n + 1, 1e-10 * (2 * n + 1)) << n << " at " << theta;
    }
  }
}

TEST_F(EGM96Model, DSCMLGivesTheSinesAndCosinesOfTheMultiples) {
  WriteEgm96Files(bundle, {}, {});
  const auto model = Create();
  for (double lon : {0.7, -2.1, 5.5}) {
    // The multiples are stored from slot 1 upward, slot m holding those of m times the longitude.
    model->DSCML(lon, 360, model->SinMLon, model->CosMLon);
    for (int m = 1; m <= 360; ++m) {
      ASSERT_NEAR(model->SinMLon[m], std::sin(m * lon), 1e-12) << m << " at " << lon;
      ASSERT_NEAR(model->CosMLon[m], std::cos(m * lon), 1e-12) << m << " at " << lon;
    }
  }
}

// Compute fills LegendreP several orders at a time; each value must be LEGFDN's to the last bit,
// for any degree.
TEST_F(EGM96Model, TheSynthesisUsesLEGFDNsValuesBitForBit) {
  WriteEgm96Files(bundle, {}, {});
  const auto model = Create();
  // A second model computes each order separately with LEGFDN, as the reference for the
  // block-filled LegendreP.
  const auto columns = Create();
  for (double lat : {-89.0, 38.6, 71.3}) {
    const double phi = lat / kDeg;
    double psi, gamma, r;
    model->RADGRA(phi, 0.5, psi, gamma, r);
    // The colatitude, pi/2 - psi, computed the same way as for the synthesis.
    const double theta = 3.14159265358979323846264338327950288L / 2 - psi;
    // The small degrees cover every incomplete block of orders, and 360 covers the full range.
    for (int D : {0, 1, 2, 3, 4, 5, 6, 9, 360}) {
      model->Undulation(phi, 0.5, D, D + 1);
      for (int m = 0; m <= D; ++m) {
        columns->LEGFDN(m, theta, columns->LegendreColumn, D);
        for (int n = m; n <= D; ++n) {
          ASSERT_EQ(model->LegendreP[K(n, m)], columns->LegendreColumn[n + 1])
              << "P(" << n << ", " << m << ") of degree " << D << " at " << lat;
        }
      }
      // The scratch column and SectoralTerms must end as LEGFDN leaves them after order D.
      EXPECT_TRUE(model->LegendreColumn.Items == columns->LegendreColumn.Items);
      EXPECT_TRUE(model->SectoralTerms.Items == columns->SectoralTerms.Items);
    }
  }
}

// A first call with a small degree must not leave later computations with half-built tables.
TEST_F(EGM96Model, TheSquareRootTablesDoNotDependOnTheFirstCall) {
  WriteEgm96Files(bundle, kCorrections, kPotential);
  const auto model = Create();
  // The first LEGFDN call asks only for degree 2. A full computation afterwards must still match a
  // fresh model to the last bit.
  model->LEGFDN(0, 1.0, model->LegendreColumn, 2);
  EXPECT_EQ(At(*model, -14.621217, 305.021114), At(*Create(), -14.621217, 305.021114));
}

// The arrays hold degree 360: asking any routine for more must neither write past them nor
// change the result.
TEST_F(EGM96Model, RoutinesAskedForMoreThanTheArraysHoldStayInside) {
  WriteEgm96Files(bundle, kCorrections, kPotential);
  // Lines of degree 400 and 100000 must be skipped when the file is read.
  bundle.WriteResource("geoids/egm96",
                       Egm96Text(kPotential) + "400 0 1.0 1.0 0 0\n100000 99999 1.0 1.0 0 0\n");
  const auto model = Create();
  const auto reference = Create();
  const double phi = 38.6 / kDeg, lambda = 269.8 / kDeg;
  const double expected = reference->Undulation(phi, lambda, 360, 361);

  // Asking DHCSIN for degree 100000 leaves CoefC as the reference has it.
  model->DHCSIN(100000, model->CoefC, model->CoefS);
  EXPECT_TRUE(model->CoefC.Items == reference->CoefC.Items);
  // Degrees above 360 give the degree-360 result, and a negative degree gives the degree-0 result.
  EXPECT_EQ(model->Undulation(phi, lambda, 100000, 100001), expected);
  EXPECT_EQ(model->Undulation(phi, lambda, 360, 100000), expected);
  EXPECT_EQ(model->Undulation(phi, lambda, -5, -4), model->Undulation(phi, lambda, 0, 1));

  const TDoubleArray361 column = model->LegendreColumn;
  // An order past 360, and one near the unsigned limit, leave the column unchanged.
  model->LEGFDN(361, 1.0, model->LegendreColumn, 360);
  model->LEGFDN(4000000000u, 1.0, model->LegendreColumn, 4000000000u);
  EXPECT_TRUE(model->LegendreColumn.Items == column.Items);

  model->DSCML(lambda, 100000, model->SinMLon, model->CosMLon);
  double gravity = 9.8, radius = 6.37e6;
  EXPECT_EQ(model->HUNDU(100000, model->LegendreP, model->CoefC, model->CoefS, model->SinMLon,
                         model->CosMLon, gravity, radius, model->CorrC, model->CorrS),
            model->HUNDU(360, model->LegendreP, model->CoefC, model->CoefS, model->SinMLon,
                         model->CosMLon, gravity, radius, model->CorrC, model->CorrS));
  // MaxDegree and a final full computation are both unchanged, so none of the oversized calls
  // wrote into the model's other fields.
  EXPECT_EQ(model->MaxDegree, 360);
  EXPECT_EQ(model->Undulation(phi, lambda, 360, 361), expected);
}

// --- The real model -------------------------------------------------------------------------

TEST(EGM96ReferencePoints, MatchThePublishedHeightsWithinAMicrometre) {
  // The real files come from the project's data folder. The test fails, rather than being skipped,
  // when they are absent.
  const std::string folder = testsupport::ProjectEgm96Folder();
  ASSERT_FALSE(folder.empty()) << "the EGM96 files are missing from the project's data/";
  BundleFixture bundle;
  bundle.CopyResource(folder + "/corrcoef", "geoids/corrcoef");
  bundle.CopyResource(folder + "/egm96", "geoids/egm96");
  MessageRecorder messages;
  const auto model = std::make_unique<TEGM96Undulation>();
  EXPECT_TRUE(messages.Messages.empty());
  struct Point {
    double lat, lon, n;
  };
  // Six points with their reference heights, including one a hair west of the seam and one near
  // the equator, each checked to a micrometre.
  const Point points[] = {
      {38.6281550, 269.7791550, -31.629208}, {-14.6212170, 305.0211140, -2.966005},
      {46.8743190, 102.4487290, -43.572016}, {-23.6174460, 133.8747120, 15.867759},
      {38.6254730, 359.9995000, 50.065030},  {-0.4667440, 0.0023000, 17.329540},
  };
  for (const Point& p : points) {
    EXPECT_NEAR(At(*model, p.lat, p.lon), p.n, 1e-6) << p.lat << " " << p.lon;
  }
}

}  // namespace
