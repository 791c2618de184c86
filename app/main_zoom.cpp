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

void TfrmMain::tbtZoominClick(TObject*) {
  if (ViewParams.ScaleX > 25.0) return;
  ZoomDragging = false;
  Panning = false;
  PanToolSelected = false;
  PanButtonDown = false;
  PrevParams = ViewParams;
  const float w = static_cast<float>(ViewParams.XMax - ViewParams.XMin);
  const float h = static_cast<float>(ViewParams.YMax - ViewParams.YMin);
  const double cx = ViewParams.CenterX, cy = ViewParams.CenterY;
  ResetParameters(cx - w / 4, cx + w / 4, cy - h / 4, cy + h / 4);
  RebuildUnderHourglass();
  SetSourceFromView();
  imggeoid->Refresh();
}

void TfrmMain::tbtZoomoutClick(TObject*) {
  if (ViewParams.ScaleX < 1.5) return;
  ZoomDragging = false;
  Panning = false;
  PanToolSelected = false;
  PanButtonDown = false;
  PrevParams = ViewParams;
  const float w = static_cast<float>(ViewParams.XMax - ViewParams.XMin);
  const float h = static_cast<float>(ViewParams.YMax - ViewParams.YMin);
  const double cx = ViewParams.CenterX, cy = ViewParams.CenterY;
  // Twice the range about the same centre, pushed back inside the world at an edge and cut at
  // the world when it is larger.
  double west, east, south, north;
  if (cx - w < 0) {
    west = 0;
    east = 2 * w;
    if (east > 360) east = 360;
  } else if (cx + w > 360) {
    east = 360;
    west = 360 - 2 * w;
    if (west < 0) west = 0;
  } else {
    west = cx - w;
    east = cx + w;
  }
  if (cy - h < -90) {
    south = -90;
    north = -90 + 2 * h;
    if (north > 90) north = 90;
  } else if (cy + h > 90) {
    north = 90;
    south = 90 - 2 * h;
    if (south < -90) south = -90;
  } else {
    south = cy - h;
    north = cy + h;
  }
  ResetParameters(west, east, south, north);
  RebuildUnderHourglass();
  SetSourceFromView();
  imggeoid->Refresh();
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
