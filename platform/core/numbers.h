// The process-wide number format and the conversions that read it. None of them looks at the C
// locale: a Qt program runs setlocale(LC_ALL, ""), so printf and strtod would follow the user.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct TFormatSettings {
  char DecimalSeparator = '.';
};

// The default format every conversion below reads.
extern TFormatSettings DefaultFormatSettings;

// An optional sign and decimal digits, fitting 32 bits; anything else raises EConvertError
// ("\"2.0\" is an invalid integer").
int32_t StrToInt(std::string_view s);

// Blanks around the text are ignored; then an optional sign, digits with at most one decimal
// separator, and an optional exponent (E or e, optional sign, digits). Words for infinity or
// not-a-number, and values beyond the double range, are not numbers.
bool TryStrToFloat(std::string_view s, double& value);
double StrToFloat(std::string_view s);  // raises EConvertError ("\"x\" is an invalid float")

// A double in single precision; a value beyond the single range (infinity too) becomes the
// largest single of its sign instead of overflowing. NaN stays NaN.
float ToSingle(double value);

// One fixed-point conversion "%[-][width][.precision]f" with any literal text around it.
std::string Format(std::string_view format, double value);

enum TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };

// ffFixed: a minus for negative values, at least one digit before the separator, exactly `digits`
// after it; a value with more than `precision` integer digits is written in ffExponent form.
// ffExponent: `precision` significant digits, 'E', a sign and at least `digits` exponent digits.
std::string FloatToStrF(double value, TFloatFormat format, int precision, int digits);
