/*
 * Table-driven tests for SplitDelimited with '"' as the quote. In comma mode, blanks and control
 * characters also separate, and commas keep empty fields. In tab mode, any run of blanks is one
 * separator. Every line is run again through the overload that fills a given list with at most
 * `keep` fields and returns the full count. QuoteDelimitedField must produce fields that split
 * back to themselves.
 */
#include "platform/core/delimited.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Fields = std::vector<std::string>;

struct SplitCase {
  const char* name;
  std::string line;
  char delimiter;
  Fields expected;
};

// In quotes, a doubled quote gives one quote, and a line with an unclosed quote runs to its end.
// Text after a closing quote starts a new field, and a quote inside an unquoted field is an
// ordinary character.
const SplitCase kCases[] = {
    // Coordinate lines and record strings (comma).
    {"comma", "12.5,100.25", ',', {"12.5", "100.25"}},
    {"blank run", "  12.5   100.25 ", ',', {"12.5", "100.25"}},
    {"comma with blanks", "12.5 , 100.25", ',', {"12.5", "100.25"}},
    {"tab", "12.5\t100.25", ',', {"12.5", "100.25"}},
    {"two tabs", "1\t\t2", ',', {"1", "2"}},
    {"empty middle", "12.5,,100.25", ',', {"12.5", "", "100.25"}},
    {"trailing comma", "12.5,100.25,", ',', {"12.5", "100.25", ""}},
    {"trailing comma and blanks", "1, ", ',', {"1", ""}},
    {"leading comma", ",12.5,100.25", ',', {"", "12.5", "100.25"}},
    {"lone comma", ",", ',', {"", ""}},
    {"quoted with blank", "\"A 1\",12.5", ',', {"A 1", "12.5"}},
    {"quoted with comma", "\"a,b\",1", ',', {"a,b", "1"}},
    {"doubled quote", "\"say \"\"hi\"\"\",2", ',', {"say \"hi\"", "2"}},
    {"text after closing quote", "\"A\"B,1", ',', {"A", "B", "1"}},
    {"unclosed quote", "\"abc, def", ',', {"abc, def"}},
    {"lone quote", "\"", ',', {""}},
    {"empty quoted", "\"\",1", ',', {"", "1"}},
    {"quote inside field", "ab\"c,1", ',', {"ab\"c", "1"}},
    {"empty line", "", ',', {}},
    {"blanks only", " \t \r ", ',', {}},
    {"commas only", ",,,", ',', {"", "", "", ""}},
    {"control characters are blanks",
     "1\x01\x02"
     "2",
     ',',
     {"1", "2"}},
    {"high bytes are ordinary", "\xC3\xA9,1", ',', {"\xC3\xA9", "1"}},
    // Coefficient lines (TAB): every run of blanks is one separator, never an empty field.
    {"tab file",
     "2\t0\t-0.484165371736E-03\t0\t0\t0",
     '\t',
     {"2", "0", "-0.484165371736E-03", "0", "0", "0"}},
    {"blanks in tab file", "  2   0  1.5 ", '\t', {"2", "0", "1.5"}},
    {"mixed blanks in tab file", "2 \t 0\t\t1.5", '\t', {"2", "0", "1.5"}},
    {"trailing tab", "2\t0\t", '\t', {"2", "0"}},
    {"quoted number in tab file", "\"2\"\t0", '\t', {"2", "0"}},
};

// gtest's messages name the case rather than dump its bytes.
void PrintTo(const SplitCase& c, std::ostream* out) { *out << c.name; }

// Test names allow letters, digits and '_' only.
std::string CaseName(const testing::TestParamInfo<SplitCase>& info) {
  // Every case name consists of letters and spaces only, so replacing the spaces is enough to make
  // a valid test name.
  std::string name = info.param.name;
  std::replace(name.begin(), name.end(), ' ', '_');
  return name;
}

class SplitDelimitedTest : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitDelimitedTest, GivesTheFields) {
  const SplitCase& c = GetParam();
  EXPECT_EQ(SplitDelimited(c.line, c.delimiter, '"'), c.expected) << c.name;
}

// This instantiation also covers the TEST_P that follows, since gtest registers every TEST_P of
// the fixture regardless of order.
INSTANTIATE_TEST_SUITE_P(Lines, SplitDelimitedTest, testing::ValuesIn(kCases), CaseName);

// Keeping fewer fields counts the same fields and keeps the first of them, for every line above.
TEST_P(SplitDelimitedTest, KeepsTheFirstFieldsAndCountsThemAll) {
  const SplitCase& c = GetParam();
  // keep runs one past the field count to cover asking for more fields than exist. The list starts
  // with "stale", so the call must replace it, not append to it.
  for (size_t keep = 0; keep <= c.expected.size() + 1; ++keep) {
    Fields fields = {"stale"};
    EXPECT_EQ(SplitDelimited(c.line, c.delimiter, '"', fields, keep), c.expected.size())
        << c.name << ", keep " << keep;
    // For example, "12.5,,100.25" with keep 2 must leave {"12.5", ""} and still return 3.
    const Fields first(c.expected.begin(),
                       c.expected.begin() + static_cast<long>(std::min(keep, c.expected.size())));
    EXPECT_EQ(fields, first) << c.name << ", keep " << keep;
  }
}

TEST(SplitDelimited, ReusesTheListItIsGiven) {
  Fields fields = {"old", "values", "here"};
  SplitDelimited("1,2", ',', '"', fields);
  EXPECT_EQ(fields, (Fields{"1", "2"}));
  // An empty line must clear the reused list rather than leave the previous fields.
  SplitDelimited("", ',', '"', fields);
  EXPECT_TRUE(fields.empty());
}

TEST(QuoteDelimitedField, FieldsSplitBackUnchanged) {
  const Fields fields = {"", "plain", "A 1", "a,b", "\"quoted\"", "in\"side", "tab\there", "x"};
  std::string line;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i) line += ',';
    line += QuoteDelimitedField(fields[i], ',', '"');
  }
  // Each quoted field must split back unchanged, tab, comma and quotes included.
  EXPECT_EQ(SplitDelimited(line, ',', '"'), fields) << line;
  EXPECT_EQ(QuoteDelimitedField("12.5", ',', '"'), "12.5");
  // A quote inside an unquoted field is ordinary when split, so it comes back unchanged here.
  EXPECT_EQ(QuoteDelimitedField("in\"side", ',', '"'), "in\"side");
}

}  // namespace
