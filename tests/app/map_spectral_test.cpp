/*
 * Tests how the form colours a window of a row-major float grid into a bitmap and how it draws the
 * colour scale bar. DrawGeoidSpectral takes the bitmap, the first row, the low and high ends of
 * the range, the values, a row count, the first column and a column count, and resizes the bitmap
 * to that window. SpectralCols gives the grid's row length, so it is set before every drawing
 * call. Each expected colour is RainbowColor of the value's fraction of the range, compared as
 * bytes in blue, green, red memory order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/spectralibrary.h"
#include "platform/lcl/application.h"
#include "tests/app/map_fixture.h"

namespace {

using maptest::MapFixture;

class GeoidSpectral : public MapFixture {
 protected:
  // Copies a std::vector into a TFloatArray of the same length, the form's value type.
  TFloatArray Values(const std::vector<float>& v) {
    TFloatArray a;
    a.SetLength(v.size());
    for (size_t i = 0; i < v.size(); ++i) a[i] = v[i];
    return a;
  }
  // Bytes of pixel (x, y) in memory order.
  static std::vector<int> Bytes(TBitmap& bmp, int x, int y) {
    // Reads three bytes from offset 3 * x of row y, so it only holds for the three-byte-per-pixel
    // bitmaps these tests draw.
    const uint8_t* p = bmp.ScanLine(y) + 3 * x;
    return {p[0], p[1], p[2]};
  }
};

TEST_F(GeoidSpectral, WritesBlueGreenRedBytesOverTheColourRange) {
  form->SpectralCols = 3;
  // -108 and below at the violet-blue end, 87 and above at the red end; -10.5 is the middle.
  const TFloatArray values = Values({-108, 87, -10.5f, -500, 500, 0});
  TBitmap bmp;
  // Row 0 and column 0, two rows of three columns; -10.5 is the middle because (-10.5 + 108) / (87
  // + 108) = 97.5 / 195 = 0.5.
  form->DrawGeoidSpectral(&bmp, 0, -108, 87, values, 2, 0, 3);
  ASSERT_EQ(bmp.Width(), 3);
  ASSERT_EQ(bmp.Height(), 2);
  EXPECT_EQ(Bytes(bmp, 0, 0), (std::vector<int>{255, 0, 61}));
  EXPECT_EQ(Bytes(bmp, 1, 0), (std::vector<int>{0, 0, 237}));
  EXPECT_EQ(Bytes(bmp, 2, 0), (std::vector<int>{0, 255, 225}));
  // -500 and 500 lie outside -108..87 and give the same bytes as the range ends, so values are
  // clamped.
  EXPECT_EQ(Bytes(bmp, 0, 1), (std::vector<int>{255, 0, 61}));
  EXPECT_EQ(Bytes(bmp, 1, 1), (std::vector<int>{0, 0, 237}));
  uint8_t r, g, b;
  // The fraction is 108 / 195, about 0.554.
  RainbowColor((0.0 + 108) / (87 + 108), r, g, b);
  EXPECT_EQ(Bytes(bmp, 2, 1), (std::vector<int>{b, g, r}));
}

TEST_F(GeoidSpectral, AWindowIndexesTheFullGridWidthAndSkipsMissingValues) {
  // A 4-column grid of 3 rows: node (r, c) holds r * 10 + c.
  form->SpectralCols = 4;
  std::vector<float> v;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) v.push_back(r * 10.0f + c);
  const TFloatArray values = Values(v);

  TBitmap bmp;
  bmp.SetSize(9, 9);
  maptest::Fill(bmp, clWhite);
  // Rows 1..3 and columns 1..2: row 3 lies past the values, and so does nothing else.
  form->DrawGeoidSpectral(&bmp, 1, 0, 40, values, 3, 1, 2);
  ASSERT_EQ(bmp.Width(), 2);
  ASSERT_EQ(bmp.Height(), 3);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 2; ++x) {
      std::vector<int> expected{0, 0, 0};  // no value: black
      if (y < 2) {
        uint8_t r, g, b;
        RainbowColor(((y + 1) * 10.0 + (x + 1)) / 40, r, g, b);
        expected = {b, g, r};
      }
      EXPECT_EQ(Bytes(bmp, x, y), expected) << x << ", " << y;
    }
  }

  // Columns before the first value are skipped as well.
  form->DrawGeoidSpectral(&bmp, 0, 0, 40, values, 1, -1, 2);
  EXPECT_EQ(Bytes(bmp, 0, 0), (std::vector<int>{0, 0, 0}));
  uint8_t r, g, b;
  RainbowColor(0, r, g, b);
  EXPECT_EQ(Bytes(bmp, 1, 0), (std::vector<int>{b, g, r}));
}

TEST_F(GeoidSpectral, AWholeGridIsColouredLikeEveryNodeAlone) {
  // Large enough to be coloured by several threads.
  const int cols = 1201, rows = 1000;
  form->SpectralCols = cols;
  std::vector<float> v(size_t(cols) * rows);
  // Values repeat every 2111 nodes from -120 up to about 91, so some fall below -108 and above 87;
  // since 2111 is not a multiple of 1201, neighbouring rows differ.
  for (size_t i = 0; i < v.size(); ++i) v[i] = -120 + static_cast<float>(i % 2111) * 0.1f;
  const TFloatArray values = Values(v);
  TBitmap bmp;
  form->DrawGeoidSpectral(&bmp, 0, -108, 87, values, rows, 0, cols);
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < cols; ++x) {
      uint8_t r, g, b;
      // The fraction is passed unclamped here, so outside the range the drawing must match what
      // RainbowColor itself gives.
      RainbowColor((v[size_t(y) * cols + x] - -108.0) / (87.0 - -108.0), r, g, b);
      ASSERT_EQ(Bytes(bmp, x, y), (std::vector<int>{b, g, r})) << x << ", " << y;
    }
  }
}

TEST_F(GeoidSpectral, ScaleBarRunsOverTheRampWithNineGreyTicks) {
  form->DrawSpectralScale();
  TBitmap& bar = form->imgScale->Picture();
  // The bar is 334 × 17; column x takes RainbowColor(x / 333), and every 33rd column from 33 to
  // 297, nine in all, is a grey tick over the full height.
  ASSERT_EQ(bar.Width(), 334);
  ASSERT_EQ(bar.Height(), 17);
  const QColor grey = ToQColor(clGrayText);
  // The tick colour goes through ToQColor of the system colour, so this expectation follows the
  // platform palette.
  const TColor tick = RGBToColor(grey.red(), grey.green(), grey.blue());
  EXPECT_EQ(bar.Canvas().Pixel(0, 8), RGBToColor(61, 0, 255));
  EXPECT_EQ(bar.Canvas().Pixel(333, 8), RGBToColor(237, 0, 0));
  for (int x = 0; x < 334; ++x) {
    uint8_t r, g, b;
    RainbowColor(x / 333.0, r, g, b);
    const bool isTick = x % 33 == 0 && x >= 33 && x <= 297;
    for (int y = 0; y < 17; ++y) {
      EXPECT_EQ(bar.Canvas().Pixel(x, y), isTick ? tick : RGBToColor(r, g, b)) << x << ", " << y;
    }
  }
}

}  // namespace
