// The world map: view transform, colour image, coastlines, graticule, cross and painting.
#include "app/main.h"

TPoint TfrmMain::LogToScreen(float, float) { return TPoint{}; }
TPoint2D TfrmMain::Screen_To_Real(TPoint) { return Point2D(0, 0); }
void TfrmMain::SetParameters(double, double, double, double, int32_t, int32_t) {}
void TfrmMain::ResetParameters(double, double, double, double) {}
void TfrmMain::InitialMap() {}
TPoint TfrmMain::Real_To_Screen(TPoint3D, pMatrix, double&) { return TPoint{}; }
void TfrmMain::DrawGeoidSpectral(TBitmap*, int32_t, double, double, const TFloatArray&, int32_t,
                                 int32_t, int32_t) {}
void TfrmMain::DrawSpectralScale() {}
void TfrmMain::ReadWorldMap(TPolygonList&) {}
void TfrmMain::DrawWorldMap(TBitmap*, double, const TPolygonList&) {}
void TfrmMain::DrawLatLongGrids(TCanvas&, double) {}
void TfrmMain::DrawCrossPoint(TCanvas&, TPoint, TPoint) {}
void TfrmMain::Save_Canvas_Stuff() {}
void TfrmMain::Restore_Canvas_Stuff() {}
void TfrmMain::imgGeoidPaint(TObject*) {}
void TfrmMain::RebuildWorkMap() {}
