#include "app/spectralibrary.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Rgb& c) {
  return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

Rgb Rainbow(double value) {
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
  for (const auto& c : cases) EXPECT_EQ(Rainbow(c.value), c.colour) << "value " << c.value;
}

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

}  // namespace
