/*
 * Converts between numbers and text without the C locale: parsing hands a rewritten copy of the
 * text to std::from_chars and printing uses std::to_chars, with '.' swapped to or from
 * DefaultFormatSettings.DecimalSeparator. Bad input raises EConvertError naming the quoted text.
 * Format and FloatToStrF share FixedDigits, and FloatToStrF turns to ExponentForm when the integer
 * part has more digits than asked for.
 */
#include "platform/core/numbers.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <system_error>

#include "platform/core/exceptions.h"
#include "platform/core/strings.h"

TFormatSettings DefaultFormatSettings;

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

// Non-finite values are written the way the original runtime writes them.
std::string NonFinite(double v) {
  if (std::isnan(v)) return "Nan";
  return v < 0 ? "-Inf" : "+Inf";
}

std::string FixedDigits(double v, int decimals) {
  // Room for 309 integer digits, the sign, the point and every decimal asked for: a buffer
  // sized for fewer would leave the text unwritten.
  std::string s(320 + static_cast<size_t>(decimals), '\0');
  const auto r =
      std::to_chars(s.data(), s.data() + s.size(), v, std::chars_format::fixed, decimals);
  // On failure the text is left empty; on success it is cut where to_chars stopped writing.
  s.resize(r.ec == std::errc() ? static_cast<size_t>(r.ptr - s.data()) : 0);
  for (char& c : s) {
    if (c == '.') c = DefaultFormatSettings.DecimalSeparator;
  }
  return s;
}

}  // namespace

int32_t StrToInt(std::string_view s) {
  size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    negative = s[i] == '-';
    ++i;
  }
  if (i == s.size()) throw EConvertError(Quoted(s) + " is an invalid integer");
  int64_t v = 0;
  for (; i < s.size(); ++i) {
    if (!IsDigit(s[i])) throw EConvertError(Quoted(s) + " is an invalid integer");
    v = v * 10 + (s[i] - '0');
    // Accumulating in 64 bits and stopping just past 2^31 keeps long inputs from overflowing while
    // still letting "-2147483648" through.
    if (v > int64_t{INT32_MAX} + 1) throw EConvertError(Quoted(s) + " is an invalid integer");
  }
  if (negative) v = -v;
  // Only a positive value can exceed INT32_MAX here: "2147483648" fails, while its negative fits.
  if (v > INT32_MAX) throw EConvertError(Quoted(s) + " is an invalid integer");
  return static_cast<int32_t>(v);
}

bool TryStrToFloat(std::string_view text, double& value) {
  const std::string s = Trim(text);
  const char sep = DefaultFormatSettings.DecimalSeparator;
  // The text in the one form from_chars reads: no '+', '.' as the point.
  std::string plain;
  plain.reserve(s.size());
  size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    if (s[i] == '-') plain += '-';
    ++i;
  }
  size_t mantissaDigits = 0;
  bool point = false;
  // Decimal exponent of the first significant digit, to tell overflow from underflow.
  long firstSignificant = 0;
  bool seenSignificant = false;
  long integerDigits = 0;
  long leadingFractionZeros = 0;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    if (IsDigit(c)) {
      ++mantissaDigits;
      if (!point) {
        // Integer digits count from the first nonzero one, so "007.5" has 1; zeros after the point
        // count only before any significant digit, so "0.003" has 2.
        if (seenSignificant || c != '0') ++integerDigits;
      } else if (!seenSignificant && c == '0') {
        ++leadingFractionZeros;
      }
      if (c != '0') seenSignificant = true;
      plain += c;
    } else if (c == sep && !point) {
      point = true;
      plain += '.';
    } else {
      break;
    }
  }
  if (mantissaDigits == 0) return false;
  long exponent = 0;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    plain += 'e';
    ++i;
    bool negativeExponent = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
      negativeExponent = s[i] == '-';
      if (negativeExponent) plain += '-';
      ++i;
    }
    size_t expDigits = 0;
    for (; i < s.size() && IsDigit(s[i]); ++i) {
      ++expDigits;
      plain += s[i];
      // The value stops growing at 100000000 so it cannot overflow; plain still keeps every digit
      // for from_chars.
      if (exponent < 100000000) exponent = exponent * 10 + (s[i] - '0');
    }
    if (expDigits == 0) return false;
    if (negativeExponent) exponent = -exponent;
  }
  if (i != s.size()) return false;
  firstSignificant = integerDigits > 0 ? integerDigits : -leadingFractionZeros;
  double v = 0;
  const auto r = std::from_chars(plain.data(), plain.data() + plain.size(), v);
  if (r.ec == std::errc::result_out_of_range) {
    // The place of the first significant digit decides an out-of-range result: "12e400" gives 2 +
    // 400 > 0, an overflow, while "0.05e-400" gives -1 - 400 and rounds to a signed zero, as does
    // a zero mantissa with any exponent.
    if (!seenSignificant || firstSignificant + exponent <= 0) {
      v = plain[0] == '-' ? -0.0 : 0.0;  // underflow: the value rounds to zero
    } else {
      return false;  // overflow
    }
  } else if (r.ec != std::errc() || r.ptr != plain.data() + plain.size()) {
    // Text that from_chars did not read to its end is not a number.
    return false;
  }
  if (!std::isfinite(v)) return false;
  value = v;
  return true;
}

double StrToFloat(std::string_view s) {
  double v;
  if (!TryStrToFloat(s, v)) throw EConvertError(Quoted(s) + " is an invalid float");
  return v;
}

float ToSingle(double value) {
  constexpr double kMax = std::numeric_limits<float>::max();
  // Clamping before the cast keeps large values from becoming infinity; NaN fails both tests and
  // is cast as it is.
  if (value > kMax) return std::numeric_limits<float>::max();
  if (value < -kMax) return -std::numeric_limits<float>::max();
  return static_cast<float>(value);
}

std::string Format(std::string_view format, double value) {
  std::string out;
  bool converted = false;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') {
      out += format[i];
      continue;
    }
    ++i;
    if (i < format.size() && format[i] == '%') {
      out += '%';
      continue;
    }
    bool left = false;
    if (i < format.size() && format[i] == '-') {
      left = true;
      ++i;
    }
    int width = 0;
    // Width and precision stop growing at 1000 and 100, so a long digit run cannot overflow an
    // int; the digits left over then fail the letter check below.
    while (i < format.size() && IsDigit(format[i]) && width < 1000)
      width = width * 10 + (format[i++] - '0');
    int precision = 2;  // the runtime's default number of decimals
    if (i < format.size() && format[i] == '.') {
      ++i;
      precision = 0;
      while (i < format.size() && IsDigit(format[i]) && precision < 100) {
        precision = precision * 10 + (format[i++] - '0');
      }
    }
    // Exactly one f conversion is allowed; a second one, another letter or a format ending
    // mid-specifier raises. "%8.3f" with 3.14159 gives "   3.142".
    if (i >= format.size() || (format[i] != 'f' && format[i] != 'F') || converted) {
      throw EConvertError("Invalid format specifier : " + std::string(format));
    }
    converted = true;
    std::string text = std::isfinite(value) ? FixedDigits(value, precision) : NonFinite(value);
    if (static_cast<int>(text.size()) < width) {
      const std::string pad(width - text.size(), ' ');
      text = left ? text + pad : pad + text;
    }
    out += text;
  }
  return out;
}

namespace {

std::string ExponentForm(double value, int precision, int digits) {
  // Precision is held to 1..17 significant digits; to_chars counts the digits after the point,
  // hence precision - 1 below.
  if (precision < 1) precision = 1;
  if (precision > 17) precision = 17;
  char buf[64];
  auto r =
      std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, precision - 1);
  std::string s(buf, r.ptr);  // like -1.2345e+05
  const size_t e = s.find('e');
  std::string mantissa = s.substr(0, e);
  for (char& c : mantissa) {
    if (c == '.') c = DefaultFormatSettings.DecimalSeparator;
  }
  // to_chars writes an exponent like e+05: the sign is kept, leading zeros dropped and the digits
  // padded to `digits`, so -123450 at precision 5 and digits 4 gives -1.2345E+0005.
  const char sign = s[e + 1];
  std::string exp = s.substr(e + 2);
  while (exp.size() > 1 && exp[0] == '0') exp.erase(0, 1);
  while (static_cast<int>(exp.size()) < digits) exp.insert(0, "0");
  return mantissa + "E" + sign + exp;
}

}  // namespace

std::string FloatToStrF(double value, TFloatFormat format, int precision, int digits) {
  if (!std::isfinite(value)) return NonFinite(value);
  if (format == ffExponent) return ExponentForm(value, precision, digits);
  // Every format other than ffExponent takes this fixed path, with 0 to 18 decimals.
  if (digits < 0) digits = 0;
  if (digits > 18) digits = 18;
  std::string s = FixedDigits(value, digits);
  size_t integerDigits = 0;
  for (char c : s) {
    if (IsDigit(c)) {
      ++integerDigits;
    } else if (c != '-') {
      break;
    }
  }
  // Counts the digits before the separator, the minus excluded: 12345.6 has 5, so precision 4
  // gives "1.235E+0004".
  if (static_cast<int>(integerDigits) > precision) return ExponentForm(value, precision, 4);
  return s;
}
