// The colour ramp of the geoid image: light wavelengths turned into 8-bit red, green and blue,
// and values 0..1 laid over the visible spectrum from violet-blue to red. No Qt here.
#pragma once

#include <cstdint>
#include <vector>

// The colour of light of `Wavelength` nanometres; black outside 380..780 nm.
void WavelengthToRGB(double Wavelength, uint8_t& R, uint8_t& G, uint8_t& B);

// `Value` 0..1 mapped onto 430..710 nm; values outside are held at the ends.
void RainbowColor(double Value, uint8_t& R, uint8_t& G, uint8_t& B);

// RainbowColor((value - MinValue) / (MaxValue - MinValue)) for single-precision values, by table:
// the value line is cut into narrow cells, and a cell inside which the colour never changes holds
// that colour. The formula serves the cells where the colour changes, values outside the table,
// values next to 0 and not-a-number, so every value gets exactly the formula's colour.
class TRainbowTable {
 public:
  TRainbowTable(double MinValue, double MaxValue);

  void Color(float value, uint8_t& R, uint8_t& G, uint8_t& B) const {
    const double d = value + offset_;
    if (d >= 0 && d < span_) {
      const uint32_t cell = cells_[static_cast<uint32_t>(d * scale_)];
      if (cell != kMixed) {
        R = static_cast<uint8_t>(cell >> 16);
        G = static_cast<uint8_t>(cell >> 8);
        B = static_cast<uint8_t>(cell);
        return;
      }
    }
    Formula(value, R, G, B);
  }

  // The formula's colour of `value` as 0xRRGGBB.
  uint32_t FormulaColor(float value) const;

 private:
  static constexpr uint32_t kMixed = 0xFF000000u;
  void Formula(float value, uint8_t& R, uint8_t& G, uint8_t& B) const;
  void Build();

  double min_, range_;
  // The table covers -offset_ .. offset_ in cells of span_ / cells_.size().
  double offset_ = 0, span_ = 0, scale_ = 0;
  std::vector<uint32_t> cells_;
};
