// Colours as the widget library writes them: $00BBGGRR, red in the low byte.
#pragma once

#include <cstdint>

using TColor = int32_t;

// Each channel is one byte of the value: for clSkyBlue 0xF0CAA6, Red gives 0xA6, Green 0xCA and
// Blue 0xF0.
constexpr uint8_t Red(TColor c) { return static_cast<uint8_t>(c & 0xFF); }
constexpr uint8_t Green(TColor c) { return static_cast<uint8_t>((c >> 8) & 0xFF); }
constexpr uint8_t Blue(TColor c) { return static_cast<uint8_t>((c >> 16) & 0xFF); }
// The inverse of the three extractors: RGBToColor(0xA6, 0xCA, 0xF0) gives back 0xF0CAA6, with the
// top byte always 0.
constexpr TColor RGBToColor(uint8_t r, uint8_t g, uint8_t b) {
  return static_cast<TColor>(r | (g << 8) | (b << 16));
}

// The same $00BBGGRR order, so clRed has FF in the low byte and clBlue in the third.
constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clMoneyGreen = 0xC0DCC0;
constexpr TColor clSkyBlue = 0xF0CAA6;
constexpr TColor clCream = 0xF0FBFF;
constexpr TColor clMedGray = 0xA4A0A0;
