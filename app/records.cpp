#include "app/records.h"

#include "platform/core/delimited.h"
#include "platform/core/numbers.h"
#include "platform/core/strings.h"

namespace {

bool IsDigitChar(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool IsNumberField(const std::string& f) {
  size_t i = 0;
  if (i < f.size() && (f[i] == '+' || f[i] == '-')) ++i;
  size_t digits = 0;
  bool point = false;
  for (; i < f.size(); ++i) {
    if (IsDigitChar(f[i])) {
      ++digits;
    } else if (f[i] == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (digits == 0) return false;
  if (i < f.size() && (f[i] == 'e' || f[i] == 'E')) {
    ++i;
    if (i < f.size() && (f[i] == '+' || f[i] == '-')) ++i;
    size_t expDigits = 0;
    while (i < f.size() && IsDigitChar(f[i])) {
      ++i;
      ++expDigits;
    }
    if (expDigits == 0) return false;
  }
  double value;
  return i == f.size() && TryStrToFloat(f, value);
}

int FieldCount(TFileFormat layout) {
  switch (layout) {
    case fmNE:
      return 2;
    case fmNEZ:
    case fmPNE:
      return 3;
    case fmPNEZ:
      return 4;
  }
  return 0;
}

bool HasPointId(TFileFormat layout) { return layout == fmPNE || layout == fmPNEZ; }
bool HasHeight(TFileFormat layout) { return layout == fmNEZ || layout == fmPNEZ; }

std::string JoinRecord(const std::vector<std::string>& fields, size_t count) {
  std::string record;
  for (size_t i = 0; i < count; ++i) {
    if (i) record += ',';
    record += QuoteDelimitedField(fields[i], ',', '"');
  }
  return record;
}

std::string WithSeparator(const std::string& record, char separator) {
  const std::string_view emptyField = IsBlankChar(separator) ? "\"\"" : "";
  std::string out;
  out.reserve(record.size() + 2);
  bool fieldStart = true;
  bool quoted = false;
  for (size_t i = 0; i < record.size(); ++i) {
    const char c = record[i];
    if (quoted) {
      out += c;
      if (c == '"') {
        if (i + 1 < record.size() && record[i + 1] == '"') {
          out += record[++i];
        } else {
          quoted = false;
        }
      }
      continue;
    }
    if (c == ',') {
      if (fieldStart) out += emptyField;
      out += separator;
      fieldStart = true;
      continue;
    }
    if (fieldStart && c == '"') quoted = true;
    if (c != ' ') fieldStart = false;
    out += c;
  }
  if (fieldStart) out += emptyField;
  return out;
}

bool ReadRecord(std::string_view line, TFileFormat layout, std::vector<std::string>& fields,
                std::string& record) {
  const size_t count = static_cast<size_t>(FieldCount(layout));
  if (SplitDelimited(line, ',', '"', fields, count) != count) return false;
  for (size_t i = HasPointId(layout) ? 1 : 0; i < count; ++i) {
    if (!IsNumberField(fields[i])) return false;
  }
  record = JoinRecord(fields, count);
  return true;
}
