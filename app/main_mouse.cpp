// The map's mouse: the zoom band, the pan drag, the right-click menu and the read-out of the
// EGM2008 geoid height under the pointer; the pan itself and the source rectangle it leaves.
#include <QPoint>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <numbers>
#include <string>

#include "app/main.h"
#include "models/egm2008_full_grid.h"
#include "platform/core/numbers.h"

namespace {

int32_t Saturate(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

// A drag counts only when it moved more than two pixels both ways.
bool MovedBothWays(TPoint a, TPoint b) {
  return std::llabs(int64_t(a.X) - b.X) > 2 && std::llabs(int64_t(a.Y) - b.Y) > 2;
}

std::string Fixed(double v) { return FloatToStrF(v, ffFixed, 8, 3); }

// Beyond this a box pixel is finer than single precision resolves longitudes near 360 degrees.
constexpr double kMaxBandScale = 32768;

}  // namespace

void TfrmMain::DoMouseDown(TObject*, TMouseButton Button, TShiftState, int X, int Y) {
  switch (Button) {
    case mbLeft:
      if (PanToolSelected) {
        ZoomDragging = false;
        Panning = true;
        PanButtonDown = true;
        imggeoid->SetCursor(crHandPoint);
      } else {
        ZoomDragging = true;
        imggeoid->SetCursor(crCross);
      }
      AnchorPt = Point(X, Y);
      LastPt = AnchorPt;
      DrawXorRectangle(AnchorPt, AnchorPt);
      break;
    case mbMiddle:
      // Pans whatever tool is chosen, and hands the left button back to the zoom band.
      ZoomDragging = false;
      Panning = true;
      PanToolSelected = false;
      PanButtonDown = true;
      AnchorPt = Point(X, Y);
      LastPt = AnchorPt;
      imggeoid->SetCursor(crHandPoint);
      DrawXorLine(AnchorPt, AnchorPt);
      break;
    case mbRight: {
      const QPoint at = imggeoid->mapToGlobal(QPoint(X, Y));
      PopupMenu1->Popup(at.x(), at.y());
      break;
    }
    default:
      break;
  }
}

void TfrmMain::DoMouseMove(TObject*, TShiftState, int X, int Y) {
  if (!ParamsReady) return;
  if (ZoomDragging) {
    // The band keeps the colour image's proportions: the pointer sets its width and, up or
    // down, only whether it hangs below the anchor or stands above it.
    const int64_t dx = int64_t(X) - AnchorPt.X, dy = int64_t(Y) - AnchorPt.Y;
    const auto h = static_cast<int64_t>(std::trunc(static_cast<float>(std::llabs(dx)) * MapAspect));
    MovePt = Point(X, Saturate(dy > 0 ? AnchorPt.Y + h : AnchorPt.Y - h));
    LastPt = MovePt;
  } else if (Panning && PanButtonDown) {
    MovePt = Point(X, Y);
    LastPt = MovePt;
    imggeoid->Invalidate();
  }

  // Always EGM2008, bilinear: fast enough for every move, whatever model the box shows.
  const TPoint2D g = Screen_To_Real(Point(X, Y));
  Egm2008Model->Latitude = static_cast<double>(g.Y) * std::numbers::pi / 180;
  Egm2008Model->Longitude = static_cast<double>(g.X) * std::numbers::pi / 180;
  Egm2008Model->UseBilinear = true;
  Egm2008Model->Compute();  // off the world it gives 0, which is shown as such
  const double n = Egm2008Model->GeoidUndulation;
  static const std::string degree = "\xC2\xB0";  // UTF-8
  stbMain->SetPanelText(
      2, "X= " + Fixed(g.X) + degree + "  Y= " + Fixed(g.Y) + degree + "  N= " + Fixed(n) + " m.");

  if (ZoomDragging) imggeoid->Refresh();
}

void TfrmMain::DoMouseUp(TObject*, TMouseButton Button, TShiftState, int X, int Y) {
  if (Button != mbLeft && Button != mbMiddle && Button != mbRight) return;
  if (Button == mbLeft && ZoomDragging) {
    ZoomDragging = false;
    imggeoid->SetCursor(crCross);
    DrawXorRectangle(AnchorPt, LastPt);
    // A band that zooms nowhere leaves no outline behind on the map.
    if (!MovedBothWays(AnchorPt, LastPt) || !ZoomToBand()) imggeoid->Refresh();
    return;
  }
  if (!Panning) return;
  ZoomDragging = false;
  Panning = false;
  imggeoid->SetCursor(crHandPoint);
  DrawXorLine(AnchorPt, LastPt);
  if (!MovedBothWays(AnchorPt, LastPt)) return;
  imggeoid->SetCursor(crDefault);
  PanMap(AnchorPt.X, AnchorPt.Y, X, Y);
  imggeoid->Refresh();
}

bool TfrmMain::ZoomToBand() {
  const TPoint2D nw =
      Screen_To_Real(Point(std::min(AnchorPt.X, LastPt.X), std::min(AnchorPt.Y, LastPt.Y)));
  const TPoint2D se =
      Screen_To_Real(Point(std::max(AnchorPt.X, LastPt.X), std::max(AnchorPt.Y, LastPt.Y)));
  // The scale the fit will give. A band dragged far beyond the box zooms out, and pens widen as
  // the scale falls: far below the home scale a rebuild would take minutes. Ever smaller bands
  // zoom in, until single-precision degrees no longer tell neighbouring pixels apart (and
  // corners that collapse to one value would make the fit fall back to one pixel per degree).
  const double side = std::min(imggeoid->width(), imggeoid->height());
  const double dx = double(se.X) - nw.X, dy = double(nw.Y) - se.Y;
  const double inf = std::numeric_limits<double>::infinity();
  const double scale = std::max(dx > 0 ? side / dx : inf, dy > 0 ? side / dy : inf);
  if (scale < InitialParams.ScaleX / 4 || scale > kMaxBandScale) return false;

  ResetParameters(nw.X, se.X, se.Y, nw.Y);
  imggeoid->SetCursor(crHourGlass);
  RebuildWorkMap();
  CrossVisible = true;
  imggeoid->SetCursor(crDefault);
  // What the band covered, not the fitted view around it.
  SetSourceRect(LogToScreen(nw.X, nw.Y), LogToScreen(se.X, se.Y));
  imggeoid->Refresh();
  return true;
}

void TfrmMain::PanMap(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
  const TPoint2D a = Screen_To_Real(Point(X1, Y1));
  const TPoint2D b = Screen_To_Real(Point(X2, Y2));
  const float dx = b.X - a.X, dy = b.Y - a.Y;
  PrevParams = ViewParams;
  TransformationParams& v = ViewParams;
  const float w = static_cast<float>(v.XMax - v.XMin), h = static_cast<float>(v.YMax - v.YMin);
  // The map follows the pointer, but the view stops flush at the world's edges: no wrapping.
  if (dx > 0) {
    if (v.XMin - dx < 0) {
      v.XMin = 0;
      v.XMax = w;
      v.CenterX = w / 2;
    } else {
      v.XMin -= dx;
      v.XMax -= dx;
      v.CenterX -= dx;
    }
  }
  if (dy > 0) {
    if (v.YMin - dy < -90) {
      v.YMin = -90;
      v.YMax = -90 + h;
      v.CenterY = -90 + h / 2;
    } else {
      v.YMin -= dy;
      v.YMax -= dy;
      v.CenterY -= dy;
    }
  }
  if (dx < 0) {
    if (v.XMax - dx > 360) {
      v.XMax = 360;
      v.XMin = 360 - w;
      v.CenterX = 360 - w / 2;
    } else {
      v.XMin -= dx;
      v.XMax -= dx;
      v.CenterX -= dx;
    }
  }
  if (dy < 0) {
    if (v.YMax - dy > 90) {
      v.YMax = 90;
      v.YMin = 90 - h;
      v.CenterY = 90 - h / 2;
    } else {
      v.YMin -= dy;
      v.YMax -= dy;
      v.CenterY -= dy;
    }
  }
  SetSourceFromView();
}

void TfrmMain::SetSourceFromView() {
  SetSourceRect(
      LogToScreen(static_cast<float>(ViewParams.XMin), static_cast<float>(ViewParams.YMin)),
      LogToScreen(static_cast<float>(ViewParams.XMax), static_cast<float>(ViewParams.YMax)));
}

void TfrmMain::SetSourceRect(TPoint a, TPoint b) {
  SrcLeft = std::min(a.X, b.X);
  SrcRight = std::max(a.X, b.X);
  SrcTop = std::min(a.Y, b.Y);
  SrcBottom = std::max(a.Y, b.Y);
}

void TfrmMain::DrawMouseMoveRect(TCanvas& aCanvas, const TRect& Rect1, const TRect& Rect2) {
  aCanvas.Rectangle(Rect1.Left, Rect1.Top, Rect1.Right, Rect1.Bottom);
  aCanvas.Rectangle(Rect2.Left, Rect2.Top, Rect2.Right, Rect2.Bottom);
}

namespace {

// The pen and brush of the marks drawn straight onto the box: drawn twice, they vanish.
void UseXorPen(TCanvas& canvas) {
  canvas.Pen.Mode = pmNotXor;
  canvas.Pen.Style = psSolid;
  canvas.Pen.Width = 1;
  canvas.Pen.Color = clRed;
  canvas.Brush.Style = bsClear;
}

}  // namespace

void TfrmMain::DrawXorRectangle(TPoint a, TPoint b) {
  Save_Canvas_Stuff();
  TCanvas& box = imggeoid->Canvas();
  UseXorPen(box);
  box.Rectangle(a.X, a.Y, b.X, b.Y);
  Restore_Canvas_Stuff();
}

void TfrmMain::DrawXorLine(TPoint a, TPoint b) {
  Save_Canvas_Stuff();
  TCanvas& box = imggeoid->Canvas();
  UseXorPen(box);
  box.MoveTo(a.X, a.Y);
  box.LineTo(b.X, b.Y);
  Restore_Canvas_Stuff();
}
