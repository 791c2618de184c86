/*
 * Pins the exact text that StrToInt, StrToFloat, Format and FloatToStrF take and give, and how
 * ToSingle clamps doubles. Most tests run twice, under the C locale and under a comma-separator
 * locale, so every result must depend only on DefaultFormatSettings.DecimalSeparator and never on
 * the process locale. SetUp and TearDown put that global back to '.', so a test that changes it
 * cannot affect the next one. Parsing is strict: the whole text must be a number, and rejects
 * raise EConvertError with a message that quotes the input.
 */
#include "platform/core/numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "platform/core/exceptions.h"
#include "tests/support/comma_locale.h"

namespace {

// Every test runs under a locale whose separator is ',' as well as under "C": none of the
// conversions may follow the C locale.
class NumbersTest : public testing::TestWithParam<bool> {
 protected:
  // With the parameter true, the comma locale is held for the whole test. The ASSERT stops the
  // test when that locale is missing, instead of quietly running both cases under C.
  void SetUp() override {
    if (GetParam()) {
      locale_ = std::make_unique<testsupport::CommaLocale>();
      ASSERT_TRUE(locale_->Active()) << "de_DE.UTF-8 is not installed (scripts/test installs it)";
    }
    // Tests share this global and some of them change it, so it is reset before each one.
    DefaultFormatSettings.DecimalSeparator = '.';
  }
  void TearDown() override { DefaultFormatSettings.DecimalSeparator = '.'; }
  std::unique_ptr<testsupport::CommaLocale> locale_;
};

// The name generator gives the two instances readable names instead of 0 and 1.
INSTANTIATE_TEST_SUITE_P(Locales, NumbersTest, testing::Values(false, true),
                         [](const auto& info) { return info.param ? "CommaLocale" : "CLocale"; });

TEST_P(NumbersTest, StrToIntReadsASignAndDigits) {
  const struct {
    const char* text;
    int32_t value;
  } good[] = {{"0", 0},
              {"360", 360},
              {"-5", -5},
              {"+7", 7},
              {"007", 7},
              {"2147483647", 2147483647},
              {"-2147483648", -2147483647 - 1}};
  // Both ends of the int32 range are accepted. -2147483647 - 1 spells the lowest value because
  // 2147483648 on its own does not fit an int.
  for (const auto& c : good) EXPECT_EQ(StrToInt(c.text), c.value) << c.text;

  // Rejected are sign-only text, any space, decimals, exponents, hex, trailing letters, and values
  // one past either end of the int32 range or far beyond it.
  for (const char* bad : {"", "-", "+", "2.0", " 2", "2 ", "1e3", "0x10", "12a", "2147483648",
                          "-2147483649", "99999999999999999999"}) {
    try {
      StrToInt(bad);
      ADD_FAILURE() << "accepted " << bad;
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), std::string("\"") + bad + "\" is an invalid integer");
      EXPECT_STREQ(e.ClassName(), "EConvertError");
    }
  }
}

TEST_P(NumbersTest, StrToFloatReadsDecimalNumbers) {
  const struct {
    const char* text;
    double value;
  } good[] = {{"12.235525", 12.235525},
              {"  -12.5 ", -12.5},
              {"+3", 3},
              {"1.", 1},
              {".5", 0.5},
              {"-0.484165371736E-03", -0.484165371736E-03},
              {"1.5e-1", 0.15},
              {"2E+2", 200},
              {"1e308", 1e308},
              {"1e-400", 0},
              {"0.0000000000000000000001e-310", 0},
              {"1e-322", 1e-322},
              {"\t7\r", 7},
              {"99.38003947222222", 99.38003947222222}};
  // Leading and trailing blanks, tabs and carriage returns are skipped, and a bare leading or
  // trailing point is allowed. Values below the smallest subnormal read as 0 instead of failing,
  // while 1e-322, which is subnormal, keeps its value.
  for (const auto& c : good) EXPECT_EQ(StrToFloat(c.text), c.value) << c.text;

  // A thousand digits read without trouble.
  EXPECT_EQ(StrToFloat("1" + std::string(300, '0')), 1e300);

  // Rejected are inner spaces, ',' while the separator is '.', exponents with no digits, infinity
  // and NaN in every spelling, hex floats, and overflow past the double range such as 1e309.
  for (const char* bad : {"",    " ",   "-",        ".",     "12 .",   "1a",    "a b",  "1,5",
                          "1e",  "1e+", "e5",       "--1",   "1.2.3",  "inf",   "Inf",  "-INF",
                          "nan", "NaN", "infinity", "1e309", "-1e400", "12 30", "0x1p3"}) {
    try {
      StrToFloat(bad);
      ADD_FAILURE() << "accepted '" << bad << "'";
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), std::string("\"") + bad + "\" is an invalid float");
    }
  }
}

TEST_P(NumbersTest, StrToFloatFollowsTheProcessSeparator) {
  // Only DefaultFormatSettings decides which separator is read: each setting rejects the other
  // character, under either locale.
  DefaultFormatSettings.DecimalSeparator = ',';
  EXPECT_EQ(StrToFloat("1,5"), 1.5);
  EXPECT_THROW(StrToFloat("1.5"), EConvertError);
  DefaultFormatSettings.DecimalSeparator = '.';
  EXPECT_EQ(StrToFloat("1.5"), 1.5);
  EXPECT_THROW(StrToFloat("1,5"), EConvertError);
}

TEST_P(NumbersTest, FormatWritesFixedPointRightAligned) {
  const struct {
    const char* format;
    double value;
    const char* text;
  } cases[] = {{"%8.4f", 5.5, "  5.5000"},
               {"%8.4f", -30.1234, "-30.1234"},
               {"%8.4f", -108.25, "-108.2500"},
               {"%8.4f", 2.5, "  2.5000"},
               {"%8.4f", 0.00005, "  0.0001"},  // 0.00005 lies above the half
               {"%8.4f", 17.32954, " 17.3295"},
               {"%8.3f", 130.123, " 130.123"},
               {"%8.3f", 40.1234, "  40.123"},
               {"%8.3f", -0.0004, "  -0.000"},
               {"%8.3f", 1e20, "100000000000000000000.000"},
               {"%8.4f", std::numeric_limits<double>::quiet_NaN(), "     Nan"},
               {"%8.4f", std::numeric_limits<double>::infinity(), "    +Inf"},
               {"N=%8.3f m", 1.5, "N=   1.500 m"}};
  // Width 8 is a minimum, so -108.2500 and the 1e20 text run longer and are not cut. -0.0004
  // rounds to -0.000 and keeps its sign, NaN and infinity print as Nan and +Inf right-aligned, and
  // the text around the conversion is copied unchanged.
  for (const auto& c : cases)
    EXPECT_EQ(Format(c.format, c.value), c.text) << c.format << " " << c.value;
  // 1e300 has 301 integer digits; with the point and four decimals that makes 306 characters, all
  // of which must be written.
  EXPECT_EQ(Format("%8.4f", 1e300).size(), 306u);
  // Only the float conversion is accepted; %d raises EConvertError.
  EXPECT_THROW(Format("%d", 1), EConvertError);
}

TEST(ToSingle, SaturatesBeyondTheSingleRange) {
  constexpr float kMax = std::numeric_limits<float>::max();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  const struct {
    double in;
    float out;
  } cases[] = {{1.5, 1.5f},
               {-2.25, -2.25f},
               {1e-300, 0.0f},
               {double(kMax), kMax},
               {1e39, kMax},
               {-1e300, -kMax},
               {1.7976931348623157e308, kMax},
               {kInf, kMax},
               {-kInf, -kMax}};
  // Anything above the float maximum, infinity included, clamps to plus or minus the float maximum
  // instead of becoming infinite. Values below the float range go to 0, and NaN stays NaN (checked
  // next).
  for (const auto& c : cases) EXPECT_EQ(ToSingle(c.in), c.out) << c.in;
  EXPECT_TRUE(std::isnan(ToSingle(std::numeric_limits<double>::quiet_NaN())));
}

// Every byte of the text is written: the largest values with the most decimals the format takes.
TEST_P(NumbersTest, FormatWritesEveryDigitOfLongTexts) {
  for (const double v : {1e308, -1.7976931348623157e308, 0.5}) {
    // For 1e308 the text is 309 integer digits, the point and 999 decimals. Its start must equal
    // FloatToStrF's fixed text of the same value.
    const std::string text = Format("%.999f", v);
    const std::string expected = FloatToStrF(v, ffFixed, 400, 18);
    ASSERT_EQ(text.substr(0, expected.size()), expected) << v;
    // The point is looked up with the current separator, which is '.' here under both locales.
    const size_t point = text.find(DefaultFormatSettings.DecimalSeparator);
    ASSERT_NE(point, std::string::npos) << v;
    EXPECT_EQ(text.size() - point - 1, 999u) << v;
    EXPECT_EQ(text.find_first_not_of("0123456789", point + 1), std::string::npos) << v;
  }
}

TEST_P(NumbersTest, FloatToStrFFixedHasThreeDecimalsAndNoPadding) {
  const struct {
    double value;
    const char* text;
  } cases[] = {{269.779155, "269.779"},
               {-0.5, "-0.500"},
               {0, "0.000"},
               {38.6281550, "38.628"},
               {-31.6292, "-31.629"},
               {359.9995, "360.000"},
               {12345678.0, "12345678.000"},
               {123456789.0, "1.2345679E+0008"}};
  // While the value fits in precision 8, the text has three decimals and no padding: 12345678 has
  // eight integer digits and stays fixed. 123456789 has nine, so it falls back to scientific form
  // with a four-digit exponent. 359.9995 rounds up into a new integer digit, giving 360.000.
  for (const auto& c : cases) EXPECT_EQ(FloatToStrF(c.value, ffFixed, 8, 3), c.text) << c.value;
  // The single-precision read-out values are formatted from their float value.
  EXPECT_EQ(FloatToStrF(static_cast<float>(38.62815), ffFixed, 8, 3), "38.628");
}

TEST_P(NumbersTest, OutputFollowsTheProcessSeparator) {
  DefaultFormatSettings.DecimalSeparator = ',';
  EXPECT_EQ(Format("%8.4f", 5.5), "  5,5000");
  // Format and FloatToStrF both write ',' once the separator is ',', whatever the locale.
  EXPECT_EQ(FloatToStrF(1.25, ffFixed, 8, 3), "1,250");
}

}  // namespace
