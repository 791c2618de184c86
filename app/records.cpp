/*
 * Turns lines of coordinate files into records and back. ReadRecord splits a line at commas with
 * quote handling, checks every coordinate field with IsNumberField and rejoins the fields through
 * JoinRecord into one comma-separated record. WithSeparator later walks that record with the same
 * quoting rules to swap the separating commas for the output separator. PlainDecimal rewrites
 * numbers with negative exponents. FieldCount, HasPointId and HasHeight read the column layout.
 */
#include "app/records.h"

#include <algorithm>

#include "platform/core/delimited.h"
#include "platform/core/numbers.h"
#include "platform/core/strings.h"

namespace {

bool IsDigitChar(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool IsNumberField(const std::string& f) {
  size_t i = 0;
  // Only one leading sign is allowed; a lone "+" has no digits and fails below.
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
  // One digit on either side of the point is enough: ".5" and "5." pass, while "." and "-" fail.
  if (digits == 0) return false;
  if (i < f.size() && (f[i] == 'e' || f[i] == 'E')) {
    ++i;
    if (i < f.size() && (f[i] == '+' || f[i] == '-')) ++i;
    size_t expDigits = 0;
    while (i < f.size() && IsDigitChar(f[i])) {
      ++i;
      ++expDigits;
    }
    // An exponent needs digits, so "1e" and "1e+" are rejected.
    if (expDigits == 0) return false;
  }
  double value;
  // The whole field must be consumed, so trailing blanks fail; TryStrToFloat has the last word on
  // the value.
  return i == f.size() && TryStrToFloat(f, value);
}

std::string PlainDecimal(const std::string& field) {
  const size_t e = field.find_first_of("eE");
  // Only a negative exponent is rewritten; "1e5", "1e+5" and non-numbers come back unchanged.
  if (e == std::string::npos || e + 1 >= field.size() || field[e + 1] != '-' ||
      !IsNumberField(field)) {
    return field;
  }
  size_t i = 0;
  std::string sign;
  if (field[0] == '+' || field[0] == '-') sign = field[i++];
  // The mantissa's digits without its point, and where the point stands among them.
  std::string digits;
  long long point = -1;
  for (; i < e; ++i) {
    if (field[i] == '.') {
      point = static_cast<long long>(digits.size());
    } else {
      digits += field[i];
    }
  }
  // Without a point, the point stands after the last mantissa digit.
  if (point < 0) point = static_cast<long long>(digits.size());
  // The exponent, which the number test bounds only by the value: a run of digits of any length.
  constexpr long long kTooSmall = 400;  // past the smallest double, whatever the digits
  long long exponent = 0;
  for (i = e + 2; i < field.size(); ++i) {
    // The clamp keeps exponent * 10 within long long for any length of digit run; every clamped
    // value is far past kTooSmall and gives 0 below.
    exponent = std::min(exponent * 10 + (field[i] - '0'), kTooSmall + 1'000'000'000);
  }
  const size_t first = digits.find_first_not_of('0');
  // An all-zero mantissa keeps only its sign: "-0e-3" gives "-0".
  if (first == std::string::npos) return sign + "0";
  digits.erase(0, first);
  // For "1.2e-05": digits "12", point 1, first 0, exponent 5, so point becomes -4 and the result
  // is "0." + "0000" + "12" = "0.000012".
  point -= static_cast<long long>(first) + exponent;  // now relative to the first digit
  if (point <= -kTooSmall) return sign + "0";
  std::string out = sign;
  if (point <= 0) {
    out += "0." + std::string(static_cast<size_t>(-point), '0') + digits;
  } else if (point >= static_cast<long long>(digits.size())) {
    // For "12e-0" the point stands after both digits, giving "12".
    out += digits + std::string(static_cast<size_t>(point) - digits.size(), '0');
  } else {
    // For "1234e-2": point 4 - 0 - 2 = 2, giving "12.34".
    out += digits.substr(0, static_cast<size_t>(point)) + "." +
           digits.substr(static_cast<size_t>(point));
  }
  return out;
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
  // A value outside the four layouts gives 0 fields.
  return 0;
}

bool HasPointId(TFileFormat layout) { return layout == fmPNE || layout == fmPNEZ; }
bool HasHeight(TFileFormat layout) { return layout == fmNEZ || layout == fmPNEZ; }

// `count` must not exceed fields.size(); ReadRecord passes the count its split produced.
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
  // Inside a quoted field, every character is copied as it is; a doubled quote is copied whole and
  // keeps the field open, and only a single quote closes it.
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
    // Leading spaces leave fieldStart set, so ` "a,b"` still opens a quoted field.
    if (fieldStart && c == '"') quoted = true;
    if (c != ' ') fieldStart = false;
    out += c;
  }
  // A trailing empty field also gets the marker: "a," with a TAB separator becomes a, TAB, then
  // two quotes.
  if (fieldStart) out += emptyField;
  return out;
}

bool ReadRecord(std::string_view line, TFileFormat layout, std::vector<std::string>& fields,
                std::string& record) {
  const size_t count = static_cast<size_t>(FieldCount(layout));
  // A line that does not yield exactly the layout's field count is rejected.
  if (SplitDelimited(line, ',', '"', fields, count) != count) return false;
  // The point id, field 0 in the P layouts, is not tested as a number.
  for (size_t i = HasPointId(layout) ? 1 : 0; i < count; ++i) {
    if (!IsNumberField(fields[i])) return false;
  }
  record = JoinRecord(fields, count);
  return true;
}
