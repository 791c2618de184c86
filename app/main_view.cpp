// The map view transform: degrees, work-bitmap pixels and map-box pixels, and the view fit.
#include <cmath>
#include <cstdint>
#include <limits>

#include "app/main.h"

namespace {

// Nearest integer, halves to the even neighbour (the default rounding mode). Values beyond the
// 32-bit range saturate, and a NaN gives 0, so no conversion is undefined.
int32_t RoundEven(double v) {
  const double r = std::nearbyint(v);
  if (std::isnan(r)) return 0;
  if (r <= std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  if (r >= std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(r);
}

// Fits a longitude and latitude range to a box of w × h pixels, the scale from the smaller
// usable side; both scales end up equal and the view keeps the requested centre.
TransformationParams Fit(double xMin, double xMax, double yMin, double yMax, int32_t usableW,
                         int32_t usableH, int32_t w, int32_t h) {
  const double side = usableW < usableH ? usableW : usableH;
  TransformationParams p{};
  p.ScaleX = xMax - xMin == 0 ? 1.0 : side / (xMax - xMin);
  p.ScaleY = yMax - yMin == 0 ? 1.0 : side / (yMax - yMin);
  if (p.ScaleX > p.ScaleY) {
    p.ScaleY = p.ScaleX;
  } else {
    p.ScaleX = p.ScaleY;
  }
  p.CenterX = (xMin + xMax) / 2;
  p.CenterY = (yMin + yMax) / 2;
  // The extents come from the whole box, margins or not.
  p.XMin = p.CenterX - (w / 2.0) / p.ScaleX;
  p.XMax = p.CenterX + (w / 2.0) / p.ScaleX;
  p.YMin = p.CenterY - (h / 2.0) / p.ScaleY;
  p.YMax = p.CenterY + (h / 2.0) / p.ScaleY;
  return p;
}

}  // namespace

TPoint TfrmMain::LogToScreen(float X, float Y) {
  const double x = static_cast<double>(X) * MapWidth / 360;
  const double y = MapHeight - (static_cast<double>(Y) + 90) * MapHeight / 180;
  return Point(RoundEven(x), RoundEven(y));
}

TPoint2D TfrmMain::Screen_To_Real(TPoint P) {
  const double x = P.X / ViewParams.ScaleX + ViewParams.XMin;
  const double y = ViewParams.YMax - P.Y / ViewParams.ScaleY;
  return Point2D(static_cast<float>(x), static_cast<float>(y));
}

void TfrmMain::SetParameters(double XMin, double XMax, double YMin, double YMax, int32_t MarginX,
                             int32_t MarginY) {
  const int32_t w = imggeoid->width(), h = imggeoid->height();
  InitialParams = Fit(XMin, XMax, YMin, YMax, w - 2 * MarginX, h - 2 * MarginY, w, h);
  ViewParams = InitialParams;
  ParamsReady = true;
}

void TfrmMain::ResetParameters(double XMin, double XMax, double YMin, double YMax) {
  PrevParams = ViewParams;
  const int32_t w = imggeoid->width(), h = imggeoid->height();
  ViewParams = Fit(XMin, XMax, YMin, YMax, w, h, w, h);
}

void TfrmMain::InitialMap() {
  WorldMin = Point3D(0, -90, 0);
  WorldMax = Point3D(360, 90, 0);
  SetParameters(WorldMin.X, WorldMax.X, WorldMin.Y, WorldMax.Y, 0, 0);
  PrevParams = ViewParams;
  SrcLeft = 0;
  SrcTop = 0;
  SrcRight = MapWidth;
  SrcBottom = MapHeight;
}

TPoint TfrmMain::Real_To_Screen(TPoint3D P, pMatrix M, double& Scale) {
  const TPoint3D q = M != nullptr ? TransformPoint(*M, P) : P;
  Scale = ViewParams.ScaleX;
  return Point(RoundEven((q.X - ViewParams.XMin) * ViewParams.ScaleX),
               RoundEven((ViewParams.YMax - q.Y) * ViewParams.ScaleY));
}
