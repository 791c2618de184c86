#include "app/spectralibrary.h"

#include <algorithm>
#include <cmath>
#include <cstring>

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

namespace {

// 2^19 cells: 2 MiB of table; over -128..128 m each cell is half a millimetre wide.
constexpr int kCellBits = 19;
// Tables for ranges up to +-2^20.
constexpr int kMaxRangeBits = 20;

// Single-precision values in the order of their values, as unsigned keys (-0 just below +0).
uint32_t KeyOf(float f) {
  uint32_t u;
  std::memcpy(&u, &f, 4);
  return (u & 0x80000000u) ? ~u : (u | 0x80000000u);
}

float ValueOf(uint32_t key) {
  const uint32_t u = (key & 0x80000000u) ? (key & 0x7FFFFFFFu) : ~key;
  float f;
  std::memcpy(&f, &u, 4);
  return f;
}

}  // namespace

TRainbowTable::TRainbowTable(double MinValue, double MaxValue)
    : min_(MinValue), range_(MaxValue - MinValue) {
  if (!std::isfinite(MinValue) || !std::isfinite(MaxValue) || !(range_ > 0)) return;
  int bits = 0;
  while (bits <= kMaxRangeBits && std::ldexp(1.0, bits) < std::max(-MinValue, MaxValue)) ++bits;
  if (bits > kMaxRangeBits) return;
  offset_ = std::ldexp(1.0, bits);
  span_ = 2 * offset_;
  scale_ = std::ldexp(1.0, kCellBits) / span_;
  Build();
}

uint32_t TRainbowTable::FormulaColor(float value) const {
  uint8_t r, g, b;
  Formula(value, r, g, b);
  return (uint32_t(r) << 16) | (uint32_t(g) << 8) | b;
}

void TRainbowTable::Formula(float value, uint8_t& R, uint8_t& G, uint8_t& B) const {
  RainbowColor((value - min_) / range_, R, G, B);
}

// The colour is a step function of the value: each component rises or falls with the wavelength
// inside its band, and no colour comes back once left. So the values where it changes are found
// by bisection over the ordered values, and every cell without such a value has one colour.
void TRainbowTable::Build() {
  const size_t count = size_t(1) << kCellBits;
  const double width = span_ / static_cast<double>(count);
  // Cell i holds the values from -offset_ + i * width (exact in single precision) below the next.
  auto cellKey = [&](size_t i) { return KeyOf(static_cast<float>(-offset_ + i * width)); };
  const uint64_t first = cellKey(0);
  const uint64_t last = cellKey(count) - 1;

  // Keys from which on the colour is a new one, and that colour.
  std::vector<uint32_t> changes{static_cast<uint32_t>(first)};
  std::vector<uint32_t> colours{FormulaColor(ValueOf(static_cast<uint32_t>(first)))};
  uint64_t at = first;
  while (at < last) {
    const uint32_t colour = colours.back();
    // Gallop to a key of another colour, then halve the gap down to the first such key.
    uint64_t same = at, other = 0;
    for (uint64_t step = 1;; step *= 2) {
      const uint64_t probe = std::min(same + step, last);
      if (FormulaColor(ValueOf(static_cast<uint32_t>(probe))) != colour) {
        other = probe;
        break;
      }
      same = probe;
      if (probe == last) break;
    }
    if (other == 0) break;
    while (other - same > 1) {
      const uint64_t mid = same + (other - same) / 2;
      (FormulaColor(ValueOf(static_cast<uint32_t>(mid))) == colour ? same : other) = mid;
    }
    changes.push_back(static_cast<uint32_t>(other));
    colours.push_back(FormulaColor(ValueOf(static_cast<uint32_t>(other))));
    at = other;
  }

  cells_.assign(count, kMixed);
  size_t change = 0;  // the last change at or before the cell's first key
  for (size_t i = 0; i < count; ++i) {
    const uint32_t from = cellKey(i), to = cellKey(i + 1);  // the cell's keys: from .. to - 1
    while (change + 1 < changes.size() && changes[change + 1] <= from) ++change;
    const bool changesInside = change + 1 < changes.size() && changes[change + 1] < to;
    if (!changesInside) cells_[i] = colours[change];
  }
  // Values within a cell of 0 may round into the cell on the other side of it: formula.
  cells_[count / 2 - 1] = kMixed;
  cells_[count / 2] = kMixed;
}
