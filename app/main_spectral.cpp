// The geoid colour image and the colour scale bar under the map.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "app/main.h"
#include "app/spectralibrary.h"
#include "platform/core/parallel.h"
#include "platform/lcl/application.h"

void TfrmMain::DrawGeoidSpectral(TBitmap* aBmp, int32_t RowStart, double MinValue, double MaxValue,
                                 const TFloatArray& values, int32_t NRows, int32_t ColStart,
                                 int32_t NCols) {
  aBmp->SetSize(NCols, NRows);
  if (aBmp->Width() <= 0 || aBmp->Height() <= 0) return;
  std::vector<pRGBTripleArray> rows(static_cast<size_t>(NRows));
  for (int32_t y = 0; y < NRows; ++y)
    rows[y] = reinterpret_cast<pRGBTripleArray>(aBmp->ScanLine(y));
  const int64_t count = static_cast<int64_t>(values.Length());
  const float* data = values.Data();
  const int64_t cols = SpectralCols;
  // Tens of millions of nodes, each a power or two by the formula: a table gives the same
  // colours at a fraction of the cost.
  const TRainbowTable colours(MinValue, MaxValue);

  auto colourRows = [&](int32_t yBegin, int32_t yEnd) {
    ClearUpperVectorState();
    for (int32_t y = yBegin; y < yEnd; ++y) {
      const int64_t r = static_cast<int64_t>(RowStart) + y;
      pRGBTripleArray row = rows[y];
      for (int32_t x = 0; x < NCols; ++x) {
        const int64_t index = r * cols + ColStart + x;
        TRGBTriple& pixel = row[x];
        if (index < 0 || index >= count) {
          // A node outside the values is never read; its pixel is black.
          pixel = TRGBTriple{0, 0, 0};
          continue;
        }
        colours.Color(data[index], pixel.rgbtRed, pixel.rgbtGreen, pixel.rgbtBlue);
      }
    }
  };

  // And the rows spread over the cores: every row is coloured alike, so the image is the same.
  constexpr int32_t kRowsPerPart = 32;
  const int parts = static_cast<int>((int64_t(NRows) + kRowsPerPart - 1) / kRowsPerPart);
  ParallelFor(parts, [&](int part) {
    const int32_t begin = part * kRowsPerPart;
    colourRows(begin, std::min(NRows, begin + kRowsPerPart));
  });
}

void TfrmMain::DrawSpectralScale() {
  const int width = imgScale->width(), height = imgScale->height();
  TBitmap bar;
  bar.PixelFormat = pf24bit;
  bar.SetSize(width, height);
  if (width <= 0 || height <= 0) return;
  // One row composed, the others copied: every row is the same.
  auto* first = reinterpret_cast<pRGBTripleArray>(bar.ScanLine(0));
  for (int x = 0; x < width; ++x) {
    const double value = width > 1 ? static_cast<double>(x) / (width - 1) : 0.0;
    RainbowColor(value, first[x].rgbtRed, first[x].rgbtGreen, first[x].rgbtBlue);
  }
  for (int y = 1; y < height; ++y) std::memcpy(bar.ScanLine(y), first, 3 * size_t(width));
  imgScale->Picture().Assign(bar);

  TCanvas& canvas = imgScale->Canvas();
  canvas.Pen.Color = clGrayText;
  canvas.Pen.Width = 1;
  const int step = static_cast<int>(std::nearbyint(width / 10.0));
  for (int i = 1; i <= 9; ++i) {
    canvas.MoveTo(i * step, 0);
    canvas.LineTo(i * step, height - 1);
  }
  imgScale->update();
}
