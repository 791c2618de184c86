// A main window built without its create handler (no models), with the map's geometry and
// bitmaps set by hand the way the show handler sets them from a grid.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "app/main.h"

namespace maptest {

class MapFixture : public ::testing::Test {
 protected:
  MapFixture() : form(std::make_unique<TfrmMain>()) {
    // The show handler needs the models; these tests set up the map themselves.
    form->OnShow = nullptr;
  }

  ~MapFixture() override {
    for (TPolygonArray* p : coastlines) delete p;
    form->SpectralBmp = form->WorkMapBmp = form->CleanMapBmp = nullptr;
    form->WorldMapPolygons = nullptr;
  }

  // A grid of lonSteps × latRows nodes plus `border` cells around it (and the repeated 360°
  // column), with its three bitmaps.
  void UseGrid(int lonSteps, int latRows, int border) {
    form->SpectralCols = lonSteps + 2 * border + 1;
    form->SpectralRows = latRows + 2 * border;
    form->MapWidth = lonSteps;
    form->MapHeight = latRows;
    form->MapAspect = static_cast<float>(form->SpectralRows) / form->SpectralCols;
    spectral.SetSize(form->SpectralCols, form->SpectralRows);
    work.SetSize(lonSteps, latRows);
    clean.SetSize(lonSteps, latRows);
    form->SpectralBmp = &spectral;
    form->WorkMapBmp = &work;
    form->CleanMapBmp = &clean;
    form->WorldMapPolygons = &coastlines;
  }

  // Adds a coastline polyline of (longitude, latitude) vertices.
  void AddCoastline(std::initializer_list<TPoint2D> vertices) {
    auto* p = new TPolygonArray;
    p->Points.assign(vertices);
    p->NumPoints = static_cast<int32_t>(p->Points.size());
    coastlines.push_back(p);
  }

  std::unique_ptr<TfrmMain> form;
  TBitmap spectral;
  TBitmap work;
  TBitmap clean;
  TPolygonList coastlines;
};

// The pixel at (x, y) of a bitmap as a colour.
inline TColor PixelOf(TBitmap& bmp, int x, int y) { return bmp.Canvas().Pixel(x, y); }

inline void Fill(TBitmap& bmp, TColor colour) {
  bmp.Canvas().Brush.Style = bsSolid;
  bmp.Canvas().Brush.Color = colour;
  bmp.Canvas().FillRect(Rect(0, 0, bmp.Width(), bmp.Height()));
}

}  // namespace maptest
