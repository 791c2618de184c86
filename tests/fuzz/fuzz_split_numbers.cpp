// The delimited splitting and the number conversions: any text splits the same whether all of
// its fields are kept or only the first few, quoted fields split back unchanged, and every
// number read is finite and prints.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/delimited.h"
#include "platform/core/exceptions.h"
#include "platform/core/numbers.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text = InputText(data, size);
  std::vector<std::string> all, first;
  for (const char delimiter : {',', '\t'}) {
    SplitDelimited(text, delimiter, '"', all);
    const size_t keep = size % 5;
    FUZZ_CHECK(SplitDelimited(text, delimiter, '"', first, keep) == all.size());
    FUZZ_CHECK(first.size() == std::min(keep, all.size()));
    for (size_t i = 0; i < first.size(); ++i) FUZZ_CHECK(first[i] == all[i]);

    // Records join their fields this way; with a comma every field comes back, empty ones too.
    if (delimiter == ',' && all.size() >= 2) {
      std::string joined;
      for (size_t i = 0; i < all.size(); ++i) {
        if (i) joined += ',';
        joined += QuoteDelimitedField(all[i], ',', '"');
      }
      FUZZ_CHECK(SplitDelimited(joined, ',', '"') == all);
    }

    for (const std::string& field : all) {
      double value = 0;
      if (TryStrToFloat(field, value)) {
        FUZZ_CHECK(std::isfinite(value));
        FUZZ_CHECK(StrToFloat(field) == value);
        FUZZ_CHECK(!Format("%8.4f", value).empty());
        FUZZ_CHECK(!FloatToStrF(value, ffFixed, 8, 3).empty());
        FUZZ_CHECK(std::isfinite(ToSingle(value)));
      }
      try {
        StrToInt(field);
      } catch (const EConvertError&) {
      }
    }
  }
  // The text as a format: a conversion error, or the format's own characters and the digits of
  // the number, never bytes that were not written.
  const std::string format = text.substr(0, 64);
  try {
    for (const char c : Format(format, -1.7976931348623157e308)) {
      FUZZ_CHECK(format.find(c) != std::string::npos || std::strchr("0123456789.- ", c));
    }
  } catch (const EConvertError&) {
  }
  return 0;
}
