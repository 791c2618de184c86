// The world map's vector layers (coastlines, graticule, point cross), the paint handler and the
// work-bitmap rebuild.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/main.h"
#include "models/appsettings.h"
#include "platform/core/delimited.h"
#include "platform/core/files.h"
#include "platform/core/numbers.h"

namespace {

// Calls `each` with every field of a world-map line split at every comma: blanks belong to the
// fields and empty fields count. A field that begins with a double quote runs to the closing
// quote, a doubled quote inside standing for one; text after the closing quote, up to the next
// comma, is kept. An empty line has no fields. Returns the number of fields; no more than one
// field is held at a time, however long the line.
template <typename Each>
size_t ForEachCommaField(std::string_view line, std::string& field, Each each) {
  if (line.empty()) return 0;
  const size_t n = line.size();
  size_t i = 0;
  size_t count = 0;
  for (;;) {
    field.clear();
    if (i < n && line[i] == '"') {
      size_t j = i + 1;
      while (j < n) {
        const size_t quote = std::min(line.find('"', j), n);
        field.append(line.substr(j, quote - j));
        j = quote;
        if (j == n) break;
        if (j + 1 < n && line[j + 1] == '"') {
          field += '"';
          j += 2;
          continue;
        }
        ++j;
        break;
      }
      i = j;
    }
    const size_t comma = std::min(line.find(',', i), n);
    field.append(line.substr(std::min(i, n), comma - std::min(i, n)));
    each(count++, std::string_view(field));
    if (comma == n) return count;
    i = comma + 1;
  }
}

// trunc(numerator / scale) as a pen width or length; a scale of 0 or a result past the 32-bit
// range gives the largest width rather than an undefined conversion.
int32_t TruncRatio(double numerator, double scale) {
  const double r = std::trunc(numerator / scale);
  if (!(r < std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  return r < 0 ? 0 : static_cast<int32_t>(r);
}

}  // namespace

void TfrmMain::ReadWorldMap(TPolygonList& aList) {
  TTextReader file(vConfigurations->ResourcesPath + "/resources/wm.csv");
  std::string line;
  std::string field;
  std::vector<std::string> tokens;
  while (!file.Eof()) {
    file.ReadLn(line);
    // Counted first, so the polyline is sized once and no field is kept.
    const size_t count = ForEachCommaField(line, field, [](size_t, std::string_view) {});
    if (count < 2) continue;
    auto polygon = std::make_unique<TPolygonArray>();
    polygon->NumPoints = static_cast<int32_t>(count);
    polygon->Points.assign(count, Point2D(0, 0));
    ForEachCommaField(line, field, [&](size_t j, std::string_view text) {
      // Blanks separate the tokens (a field holds no comma unless quoted): longitude, latitude
      // and a height that is never looked at.
      if (SplitDelimited(text, ',', '"', tokens, 3) != 3) return;
      polygon->Points[j] =
          Point2D(ToSingle(StrToFloat(tokens[0])), ToSingle(StrToFloat(tokens[1])));
    });
    aList.push_back(polygon.release());
  }
}

void TfrmMain::DrawWorldMap(TBitmap* aBmp, double aScale, const TPolygonList& aList) {
  Save_Canvas_Stuff();
  TCanvas& canvas = aBmp->Canvas();
  canvas.Pen.Mode = pmCopy;
  canvas.Pen.Style = psSolid;
  canvas.Pen.Color = clBlack;
  canvas.Pen.Width = TruncRatio(30, aScale);
  // Close in, 30 / scale would be a hairline: keep the coast visible.
  if (aScale > 20 && aScale <= 25) canvas.Pen.Width = 3;
  if (aScale > 25) canvas.Pen.Width = 2;
  // A jump of more than a quarter of the world is a coastline crossing the 0/360 seam.
  const int64_t seamJump = aBmp->Width() / 4;
  // Every line at once: the canvas spreads them over the cores.
  std::vector<TCanvas::TLineSegment> lines;
  TPoint previous;
  bool any = false;
  for (const TPolygonArray* polygon : aList) {
    const size_t count =
        std::min(static_cast<size_t>(std::max(polygon->NumPoints, 0)), polygon->Points.size());
    for (size_t j = 0; j < count; ++j) {
      const TPoint2D& vertex = polygon->Points[j];
      const TPoint p = LogToScreen(FoldLongitude360(vertex.X), vertex.Y);
      if (j > 0 && std::llabs(int64_t(p.X) - previous.X) <= seamJump)
        lines.push_back({previous, p});
      previous = p;
      any = true;
    }
  }
  canvas.LineSegments(lines);
  if (any) canvas.MoveTo(previous.X, previous.Y);  // where the pen ended, drawing or not
  Restore_Canvas_Stuff();
}

void TfrmMain::DrawLatLongGrids(TCanvas& aCanvas, double aScale) {
  Save_Canvas_Stuff();
  // Scales of 1 or less only come from a zoom band dragged far beyond the box.
  float spacing = 45;
  if (aScale > 5) {
    spacing = 15;
  } else if (aScale > 4) {
    spacing = 20;
  } else if (aScale > 3) {
    spacing = 25;
  } else if (aScale > 2) {
    spacing = 30;
  }
  aCanvas.Pen.Mode = pmCopy;
  aCanvas.Pen.Width = TruncRatio(25, aScale);
  aCanvas.Pen.Color = clBlue;
  aCanvas.Pen.Style = psSolid;
  for (float latitude = -90; latitude <= 90; latitude += spacing) {
    const TPoint from = LogToScreen(0, latitude), to = LogToScreen(360, latitude);
    aCanvas.MoveTo(from.X, from.Y);
    aCanvas.LineTo(to.X, to.Y);
  }
  for (float longitude = 0; longitude <= 360; longitude += spacing) {
    const TPoint from = LogToScreen(longitude, 90), to = LogToScreen(longitude, -90);
    aCanvas.MoveTo(from.X, from.Y);
    aCanvas.LineTo(to.X, to.Y);
  }
  Restore_Canvas_Stuff();
}

void TfrmMain::DrawCrossPoint(TCanvas& aCanvas, TPoint OldPt, TPoint NewPt) {
  if (!CrossVisible || CleanMapBmp == nullptr) return;
  const int32_t width = TruncRatio(60, ViewParams.ScaleX);
  const int32_t arm = TruncRatio(400, ViewParams.ScaleX);
  Save_Canvas_Stuff();
  // The clean copy has colours and coastlines only: the old cross goes, with the graticule
  // inside the square, which the paint draws again right after.
  const int64_t reach = int64_t(arm) + 20;
  const auto saturate = [](int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
  };
  const TRect square = Rect(saturate(OldPt.X - reach), saturate(OldPt.Y - reach),
                            saturate(OldPt.X + reach), saturate(OldPt.Y + reach));
  aCanvas.CopyRect(square, CleanMapBmp->Canvas(), square);
  aCanvas.Pen.Width = width;
  aCanvas.Pen.Color = clPurple;
  aCanvas.Pen.Style = psSolid;
  aCanvas.MoveTo(saturate(int64_t(NewPt.X) - arm), NewPt.Y);
  aCanvas.LineTo(saturate(int64_t(NewPt.X) + arm), NewPt.Y);
  aCanvas.MoveTo(NewPt.X, saturate(int64_t(NewPt.Y) - arm));
  aCanvas.LineTo(NewPt.X, saturate(int64_t(NewPt.Y) + arm));
  Restore_Canvas_Stuff();
}

void TfrmMain::Save_Canvas_Stuff() {
  const TCanvas& canvas = imggeoid->Canvas();
  SavedPenStyle = canvas.Pen.Style;
  SavedPenMode = canvas.Pen.Mode;
  SavedPenWidth = canvas.Pen.Width;
  SavedPenColor = canvas.Pen.Color;
  SavedBrushStyle = canvas.Brush.Style;
}

void TfrmMain::Restore_Canvas_Stuff() {
  TCanvas& canvas = imggeoid->Canvas();
  canvas.Pen.Mode = SavedPenMode;
  canvas.Pen.Style = SavedPenStyle;
  canvas.Pen.Width = SavedPenWidth;
  canvas.Pen.Color = SavedPenColor;
  canvas.Brush.Style = SavedBrushStyle;
}

void TfrmMain::imgGeoidPaint(TObject*) {
  if (WorkMapBmp == nullptr) return;
  TCanvas& work = WorkMapBmp->Canvas();
  DrawCrossPoint(work, OldCrossPt, CrossPt);
  // After the cross, so the graticule passes over it.
  DrawLatLongGrids(work, ViewParams.ScaleX);

  // A view narrower or shorter than one work-bitmap pixel has an empty source rectangle: it
  // shows the pixel it lies in, stretched, so every zoom shows the map.
  auto atLeastOne = [](int32_t from, int32_t to) {
    return to > from || from == std::numeric_limits<int32_t>::max() ? to : from + 1;
  };
  TCanvas& box = imggeoid->Canvas();
  box.CopyRect(Rect(0, 0, imggeoid->width(), imggeoid->height()), work,
               Rect(SrcLeft, SrcTop, atLeastOne(SrcLeft, SrcRight), atLeastOne(SrcTop, SrcBottom)));
  // The band or the pan line goes over the fresh copy; the next paint's copy removes it.
  if (ZoomDragging || (Panning && PanButtonDown)) {
    Save_Canvas_Stuff();
    box.Pen.Mode = pmCopy;
    box.Pen.Style = psSolid;
    box.Pen.Width = 1;
    box.Pen.Color = clWhite;
    box.Brush.Style = bsClear;
    if (ZoomDragging) {
      box.Rectangle(AnchorPt.X, AnchorPt.Y, MovePt.X, MovePt.Y);
    } else {
      box.MoveTo(AnchorPt.X, AnchorPt.Y);
      box.LineTo(MovePt.X, MovePt.Y);
    }
    Restore_Canvas_Stuff();
  }
}

void TfrmMain::RebuildWorkMap() {
  // The colour image holds the border cells on every side: RowCount = LatRows + 2 BorderCells.
  const int32_t border = (SpectralRows - MapHeight) / 2;
  WorkMapBmp->Canvas().CopyRect(Rect(0, 0, WorkMapBmp->Width(), WorkMapBmp->Height()),
                                SpectralBmp->Canvas(),
                                Rect(border, border, border + MapWidth, border + MapHeight));
  static const TPolygonList noCoastlines;
  DrawWorldMap(WorkMapBmp, ViewParams.ScaleX,
               WorldMapPolygons != nullptr ? *WorldMapPolygons : noCoastlines);
  CleanMapBmp->Canvas().Draw(0, 0, WorkMapBmp->Image());
}
