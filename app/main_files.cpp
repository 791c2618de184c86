// Coordinate files: import, records, navigation, save, and the computation of a loaded file.
#include "app/main.h"

void TfrmMain::mnuFileOpenClick(TObject*) {}
void TfrmMain::tbtOpenFileClick(TObject* Sender) { mnuFileOpenClick(Sender); }
void TfrmMain::mnuFileSaveasClick(TObject*) {}
void TfrmMain::tbtSaveAsClick(TObject* Sender) { mnuFileSaveasClick(Sender); }
TPoint2D TfrmMain::FillLatLong(TFileFormat, int32_t) { return Point2D(0, 0); }
void TfrmMain::cmdNextClick(TObject*) {}
void TfrmMain::cmdPrevClick(TObject*) {}
void TfrmMain::ComputeLoadedFile() {}
double TfrmMain::ComputeGeoHeight(double, double) { return 0; }
void TfrmMain::PlaceCrossAt(TPoint2D) {}
