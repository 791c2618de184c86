/*
 * Tests for the three colour maps. RainbowColor turns a value into RGB and clamps anything outside
 * 0..1 to the colour of the nearer end. WavelengthToRGB picks its band by the integer part of a
 * wavelength in nm. TRainbowTable is built for a min..max range and must give the same colour as
 * RainbowColor of the normalised value for every float it can be asked about. Small helpers turn
 * the out-parameter calls into values that can be compared: an Rgb triple or a packed 0xRRGGBB
 * integer.
 */
#include "app/spectralibrary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

namespace {

struct Rgb {
  int r, g, b;
  // The defaulted comparison lets EXPECT_EQ compare all three components at once, and the printer
  // below makes a failure show the triple.
  bool operator==(const Rgb&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Rgb& c) {
  return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

Rgb Rainbow(double value) {
  // The out-parameters start at 1, not 0, so a component the call leaves unwritten cannot pass for
  // a correct 0.
  uint8_t r = 1, g = 1, b = 1;
  RainbowColor(value, r, g, b);
  return {r, g, b};
}

Rgb Wavelength(double lambda) {
  uint8_t r = 1, g = 1, b = 1;
  WavelengthToRGB(lambda, r, g, b);
  return {r, g, b};
}

// One component: 0 stays 0, anything else gets the intensity factor and gamma 0.8.
int Gamma(double c, double f) {
  // Worked example: Gamma(1, 0.3) = nearbyint(255 * 0.3^0.8) = nearbyint(255 * 0.3817) = 97, the
  // value the 380 nm case expects for both red and blue.
  return c == 0 ? 0 : static_cast<int>(std::nearbyint(255 * std::pow(c * f, 0.8)));
}

TEST(RainbowColor, SampleValuesAndClamping) {
  const struct {
    double value;
    Rgb colour;
  } cases[] = {
      {0, {61, 0, 255}},      {0.1, {0, 113, 255}}, {0.25, {0, 255, 146}}, {0.5, {225, 255, 0}},
      {0.75, {255, 33, 0}},   {0.9, {255, 0, 0}},   {1, {237, 0, 0}},      {-0.5, {61, 0, 255}},
      {-1e300, {61, 0, 255}}, {1.5, {237, 0, 0}},   {1e300, {237, 0, 0}},
  };
  // The -0.5 and -1e300 cases must equal the 0 colour, and 1.5 and 1e300 the 1 colour, so clamping
  // holds even at extreme magnitudes.
  for (const auto& c : cases) EXPECT_EQ(Rainbow(c.value), c.colour) << "value " << c.value;
}

// 419.5 still falls in the 380..420 band, yet its formulas use the full value: red (440-419.5)/60
// and factor 0.3+0.7*39.5/40. Likewise 379.99 is black, while 780.9 still shows red.
TEST(WavelengthToRGB, BandsChosenByTheIntegerPart) {
  const struct {
    double lambda;
    Rgb colour;
  } cases[] = {
      {379.99, {0, 0, 0}},
      {380, {97, 0, 97}},
      {400, {Gamma(40.0 / 60, 0.3 + 0.7 * 20 / 40), 0, Gamma(1, 0.3 + 0.7 * 20 / 40)}},
      {419.5, {Gamma(20.5 / 60, 0.3 + 0.7 * 39.5 / 40), 0, Gamma(1, 0.3 + 0.7 * 39.5 / 40)}},
      {420, {Gamma(20.0 / 60, 1), 0, 255}},
      {439.5, {Gamma(0.5 / 60, 1), 0, 255}},
      {440, {0, 0, 255}},  // the green formula gives exactly 0: no power taken
      {489.5, {0, Gamma(49.5 / 50, 1), 255}},
      {490, {0, 255, 255}},
      {509.5, {0, 255, Gamma(0.5 / 20, 1)}},
      {510, {0, 255, 0}},
      {579.5, {Gamma(69.5 / 70, 1), 255, 0}},
      {580, {255, 255, 0}},
      {644.5, {255, Gamma(0.5 / 65, 1), 0}},
      {645, {255, 0, 0}},
      {700.5, {255, 0, 0}},  // the factor's band is chosen by 700 too
      {701, {Gamma(1, 0.3 + 0.7 * 79 / 80), 0, 0}},
      {780, {Gamma(1, 0.3), 0, 0}},
      {780.9, {95, 0, 0}},
      {781, {0, 0, 0}},
      {-5, {0, 0, 0}},
      {std::nan(""), {0, 0, 0}},
  };
  for (const auto& c : cases) EXPECT_EQ(Wavelength(c.lambda), c.colour) << c.lambda << " nm";
}

// Packs the colour as r<<16 | g<<8 | b, so a single integer comparison covers all three components
// and can be set against FormulaColor's result.
uint32_t TableColor(const TRainbowTable& table, float value) {
  uint8_t r = 1, g = 1, b = 1;
  table.Color(value, r, g, b);
  return (uint32_t(r) << 16) | (uint32_t(g) << 8) | b;
}

// Moves f by |steps| adjacent floats, upward for positive steps and downward for negative ones.
// For example, Next(128, -1) is the largest float below 128.
float Next(float f, int steps) {
  for (; steps > 0; --steps) f = std::nextafter(f, std::numeric_limits<float>::infinity());
  for (; steps < 0; ++steps) f = std::nextafter(f, -std::numeric_limits<float>::infinity());
  return f;
}

// The map's range: values on both sides of every cell edge of the table, a sweep over every
// value's neighbourhood, and the values no table holds. (Every one of the 2.2e9 values between
// -129 and 129 was checked once by bench/map_bench --benchmark_filter=EveryValue.)
TEST(RainbowTable, GivesTheFormulasColourForTheMapsRange) {
  const TRainbowTable table(-108, 87);
  auto expectFormula = [&](float v) {
    uint8_t r, g, b;
    // The value is normalised in double, so for example -10.5 gives (−10.5+108)/195 = 0.5.
    RainbowColor((v - -108.0) / (87.0 - -108.0), r, g, b);
    ASSERT_EQ(TableColor(table, v), (uint32_t(r) << 16) | (uint32_t(g) << 8) | b) << v;
    ASSERT_EQ(table.FormulaColor(v), TableColor(table, v)) << v;
  };
  // Edges lie every 1/2048 from -128 to 128. Each is checked two and one floats below, at the edge
  // and one above, catching an off-by-one in the cell lookup.
  for (int i = -128 * 2048; i <= 128 * 2048; ++i) {
    const float edge = static_cast<float>(i / 2048.0);
    for (int step : {-2, -1, 0, 1}) expectFormula(Next(edge, step));
  }
  // A fixed seed makes every run draw the same values, and the -140..140 range reaches past the
  // ±128 edges.
  std::mt19937 random(14);
  std::uniform_real_distribution<float> anywhere(-140, 140);
  for (int i = 0; i < 1000000; ++i) expectFormula(anywhere(random));
  const float inf = std::numeric_limits<float>::infinity();
  // Zeros of both signs, the smallest denormal, the range ends, values at and beyond ±128,
  // infinities and NaN must all still match the formula.
  for (float v : {0.0f, -0.0f, 1e-30f, -1e-30f, std::numeric_limits<float>::denorm_min(), -108.0f,
                  87.0f, -10.5f, 128.0f, Next(128, -1), -128.0f, 1e30f, -1e30f, inf, -inf,
                  std::numeric_limits<float>::quiet_NaN()}) {
    expectFormula(v);
  }
}

// The ranges include a reversed one (5..-5), an empty one (3..3) and a NaN minimum. In each case
// the table must match the same division the formula performs, whatever that gives.
TEST(RainbowTable, GivesTheFormulasColourForOtherRanges) {
  const struct {
    double min, max;
    float from, to;
  } cases[] = {
      {0, 1, -0.5f, 1.5f}, {-1e6, 5e5, -2e6f, 2e6f},     {-3e6, 1, -4e6f, 4e6f},   {5, -5, -10, 10},
      {3, 3, 0, 6},        {-1e-3, 2e-3, -4e-3f, 4e-3f}, {std::nan(""), 1, -1, 1},
  };
  std::mt19937 random(2008);
  for (const auto& c : cases) {
    const TRainbowTable table(c.min, c.max);
    std::uniform_real_distribution<float> values(c.from, c.to);
    for (int i = 0; i < 200000; ++i) {
      const float v = values(random);
      uint8_t r, g, b;
      RainbowColor((v - c.min) / (c.max - c.min), r, g, b);
      ASSERT_EQ(TableColor(table, v), (uint32_t(r) << 16) | (uint32_t(g) << 8) | b)
          << c.min << ".." << c.max << " at " << v;
    }
  }
}

}  // namespace
