#include "app/spectralibrary.h"

#include <cmath>

void WavelengthToRGB(double Wavelength, uint8_t& R, uint8_t& G, uint8_t& B) {
  // Intensity factor and gamma 0.8: a component of exactly 0 stays 0 without a power.
  auto Adjust = [](double Color, double Factor) -> uint8_t {
    if (Color == 0.0) return 0;
    // 1 to any power is exactly 1: spare the power where most colours have a full component.
    if (Color * Factor == 1.0) return 255;
    return static_cast<uint8_t>(std::nearbyint(255.0 * std::pow(Color * Factor, 0.8)));
  };

  const double lambda = Wavelength;
  // The integer part picks the band; the formulas use the exact wavelength. A NaN falls through
  // every comparison to black.
  const double t = std::trunc(lambda);
  double red = 0, green = 0, blue = 0;
  if (t >= 380 && t <= 439) {
    red = (440 - lambda) / 60;
    blue = 1;
  } else if (t >= 440 && t <= 489) {
    green = (lambda - 440) / 50;
    blue = 1;
  } else if (t >= 490 && t <= 509) {
    green = 1;
    blue = (510 - lambda) / 20;
  } else if (t >= 510 && t <= 579) {
    red = (lambda - 510) / 70;
    green = 1;
  } else if (t >= 580 && t <= 644) {
    red = 1;
    green = (645 - lambda) / 65;
  } else if (t >= 645 && t <= 780) {
    red = 1;
  }

  double factor = 0;
  if (t >= 380 && t <= 419) {
    factor = 0.3 + 0.7 * (lambda - 380) / 40;
  } else if (t >= 420 && t <= 700) {
    factor = 1;
  } else if (t >= 701 && t <= 780) {
    factor = 0.3 + 0.7 * (780 - lambda) / 80;
  }

  R = Adjust(red, factor);
  G = Adjust(green, factor);
  B = Adjust(blue, factor);
}

void RainbowColor(double Value, uint8_t& R, uint8_t& G, uint8_t& B) {
  double lambda = Value * 280 + 430;
  if (lambda < 430) lambda = 430;
  if (lambda > 710) lambda = 710;
  WavelengthToRGB(lambda, R, G, B);
}
