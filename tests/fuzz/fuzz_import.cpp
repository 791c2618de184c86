// The import of coordinate files in each column order: a file read line by line gives records
// that split back into the order's fields, whose coordinates convert (also as the boxes show
// them), and whose saved lines - comma or TAB - read back as the same record; a record rebuilt
// with results keeps its fields.
#include <cmath>
#include <string>
#include <vector>

#include "app/records.h"
#include "platform/core/delimited.h"
#include "platform/core/files.h"
#include "platform/core/numbers.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/support/temp_dir.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const testsupport::TempDir dir;
  const std::string path = dir.File("points.txt");
  testsupport::WriteFile(path, InputText(data, size));
  DefaultFormatSettings.DecimalSeparator = '.';
  std::vector<std::string> fields;
  std::string line, record, again;
  TTextReader reader(path);
  while (!reader.Eof()) {
    reader.ReadLn(line);
    for (const TFileFormat layout : {fmNE, fmNEZ, fmPNE, fmPNEZ}) {
      if (!ReadRecord(line, layout, fields, record)) continue;
      const size_t count = static_cast<size_t>(FieldCount(layout));
      const std::vector<std::string> split = SplitDelimited(record, ',', '"');
      FUZZ_CHECK(split.size() == count);
      const size_t lat = HasPointId(layout) ? 1 : 0;
      for (size_t i = lat; i < count; ++i) FUZZ_CHECK(std::isfinite(StrToFloat(split[i])));
      // As the boxes show them: the same values, with no exponent's minus.
      for (size_t i = lat; i < lat + 2; ++i) {
        const std::string shown = PlainDecimal(split[i]);
        FUZZ_CHECK(StrToFloat(shown) == StrToFloat(split[i]));
        FUZZ_CHECK(shown.find("e-") == std::string::npos && shown.find("E-") == std::string::npos);
      }
      FUZZ_CHECK(std::isfinite(ToSingle(StrToFloat(split[lat]))));
      for (const char separator : {',', '\t'}) {
        FUZZ_CHECK(ReadRecord(WithSeparator(record, separator), layout, fields, again));
        FUZZ_CHECK(again == record);
      }
      // As the file computation rebuilds it, with a result appended.
      const std::string computed =
          JoinRecord(split, count) + "," + Format("%8.4f", StrToFloat(split[lat]));
      FUZZ_CHECK(SplitDelimited(computed, ',', '"').size() == count + 1);
    }
  }
  return 0;
}
