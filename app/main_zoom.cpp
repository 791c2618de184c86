// The map's tool bar: Zoom In, Zoom Out, Zoom Extent, Zoom Window and Pan.
#include "app/main.h"
#include "platform/lcl/application.h"

void TfrmMain::RebuildUnderHourglass() {
  Screen->SetCursor(crHourGlass);
  // Also ends the Pan tool's hand; a failed rebuild must not leave the hourglass behind.
  struct DefaultCursor {
    ~DefaultCursor() { Screen->SetCursor(crDefault); }
  } reset;
  RebuildWorkMap();
}

namespace {

// Twice the range `span` about `centre`, pushed back inside [low, high] at an edge and cut at
// the edges when it is larger.
void DoubledRange(double centre, float span, double low, double high, double& from, double& to) {
  if (centre - span < low) {
    from = low;
    to = low + 2 * span;
    if (to > high) to = high;
  } else if (centre + span > high) {
    to = high;
    from = high - 2 * span;
    if (from < low) from = low;
  } else {
    from = centre - span;
    to = centre + span;
  }
}

}  // namespace

void TfrmMain::ZoomTo(double west, double east, double south, double north) {
  ResetParameters(west, east, south, north);
  RebuildUnderHourglass();
  SetSourceFromView();
  imggeoid->Refresh();
}

void TfrmMain::EndDragModes() {
  ZoomDragging = false;
  Panning = false;
  PanToolSelected = false;
  PanButtonDown = false;
  PrevParams = ViewParams;
}

void TfrmMain::tbtZoominClick(TObject*) {
  if (ViewParams.ScaleX > 25.0) return;
  EndDragModes();
  const float w = static_cast<float>(ViewParams.XMax - ViewParams.XMin);
  const float h = static_cast<float>(ViewParams.YMax - ViewParams.YMin);
  const double cx = ViewParams.CenterX, cy = ViewParams.CenterY;
  ZoomTo(cx - w / 4, cx + w / 4, cy - h / 4, cy + h / 4);
}

void TfrmMain::tbtZoomoutClick(TObject*) {
  if (ViewParams.ScaleX < 1.5) return;
  EndDragModes();
  const float w = static_cast<float>(ViewParams.XMax - ViewParams.XMin);
  const float h = static_cast<float>(ViewParams.YMax - ViewParams.YMin);
  double west, east, south, north;
  DoubledRange(ViewParams.CenterX, w, 0, 360, west, east);
  DoubledRange(ViewParams.CenterY, h, -90, 90, south, north);
  ZoomTo(west, east, south, north);
}

void TfrmMain::tbtZoomextentClick(TObject*) {
  PanToolSelected = false;
  Panning = false;
  SetParameters(WorldMin.X, WorldMax.X, WorldMin.Y, WorldMax.Y, 0, 0);
  SrcLeft = 0;
  SrcTop = 0;
  SrcRight = MapWidth;
  SrcBottom = MapHeight;
  RebuildUnderHourglass();
  imggeoid->SetCursor(crDefault);
  imggeoid->Refresh();
}

void TfrmMain::tbtZoomwindowClick(TObject*) {
  PanToolSelected = false;
  Panning = false;
  PanButtonDown = false;
  imggeoid->SetCursor(crCross);
}

void TfrmMain::tbtPanClick(TObject*) {
  Panning = true;
  ZoomDragging = false;
  PanToolSelected = true;
  PanButtonDown = false;
  // Over the whole application until a zoom or an EGM2008 Compute sets the default again.
  Screen->SetCursor(crHandPoint);
}
