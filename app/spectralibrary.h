// The colour ramp of the geoid image: light wavelengths turned into 8-bit red, green and blue,
// and values 0..1 laid over the visible spectrum from violet-blue to red. No Qt here.
#pragma once

#include <cstdint>

// The colour of light of `Wavelength` nanometres; black outside 380..780 nm.
void WavelengthToRGB(double Wavelength, uint8_t& R, uint8_t& G, uint8_t& B);

// `Value` 0..1 mapped onto 430..710 nm; values outside are held at the ends.
void RainbowColor(double Value, uint8_t& R, uint8_t& G, uint8_t& B);
