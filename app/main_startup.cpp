// Start-up and shut-down of the main window, and File > Exit.
#include <QApplication>

#include "app/inoutgrid.h"
#include "app/main.h"
#include "app/splash.h"
#include "models/egm2008_full_grid.h"
#include "models/f477.h"

namespace {

// Does nothing once the splash form is gone; the caption is repainted at once only when asked, as
// the first message is set before any drawing.
void SetSplashText(const char* text, bool repaint) {
  if (!frmSplash) return;
  frmSplash->StaticText2->SetCaption(text);
  if (repaint) frmSplash->repaint();
}

// The pointer is cleared after the delete, so a second call (from the error path in FormShow after
// ShowWorld already closed it) does nothing.
void CloseSplash() {
  if (!frmSplash) return;
  frmSplash->Close();
  delete frmSplash;
  frmSplash = nullptr;
}

}  // namespace

void TfrmMain::FormCreate(TObject*) {
  WorldMapPolygons = new TPolygonList();
  PointGrid = new TVelmorGrid(pnlGrid);
  PointGrid->setGeometry(pnlGrid->contentsRect());
  PointGrid->show();
  DataMode = dmSingle;
  PointList = new TStringList();
  Egm96Model = new TEGM96Undulation();
  Egm2008Model = new TEGM2008FullGrid();
  cmbGeoidModel->SetItemIndex(1);
  // Called directly so the combo's change handler runs for the preselected item.
  cmbGeoidModelChange(cmbGeoidModel);
  SpectralBmp = new TBitmap();
  SpectralBmp->PixelFormat = pf24bit;
  SpectralBmp->SetSize(Egm2008Model->ColCount, Egm2008Model->RowCount);
  // The clean and work bitmaps have the same size, so DrawCrossPoint can copy the same square from
  // one onto the other.
  CleanMapBmp = new TBitmap();
  CleanMapBmp->PixelFormat = pf24bit;
  CleanMapBmp->SetSize(Egm2008Model->LonSteps, Egm2008Model->LatRows);
  WorkMapBmp = new TBitmap();
  WorkMapBmp->PixelFormat = pf24bit;
  WorkMapBmp->SetSize(Egm2008Model->LonSteps, Egm2008Model->LatRows);
  imggeoid->OnMouseMove = [this](TObject* s, TShiftState sh, int x, int y) {
    DoMouseMove(s, sh, x, y);
  };
  imggeoid->OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
    DoMouseDown(s, b, sh, x, y);
  };
  imggeoid->OnMouseUp = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
    DoMouseUp(s, b, sh, x, y);
  };
  CrossVisible = false;
  mnuPopSaveAs->OnClick = [this](TObject* s) { SaveFullGeoidSpectralImage(s); };
}

void TfrmMain::FormShow(TObject*) {
  try {
    ShowWorld();
  } catch (...) {
    // The report follows; a splash that stays on top must not stay with it.
    CloseSplash();
    // Rethrown unchanged, so the error still reaches whoever reports it.
    throw;
  }
}

void TfrmMain::ShowWorld() {
  // These bound the colour range: they go to DrawGeoidSpectral as its minimum and maximum value.
  ScaleMin = -108.0f;
  ScaleMax = 87.0f;
  txtLat->setFocus();
  SetSplashText("Loading Earth Gravitation Model...", false);
  GeoidValues = Egm2008Model->Grid;
  SpectralCols = Egm2008Model->ColCount;
  SpectralRows = Egm2008Model->RowCount;
  MapWidth = Egm2008Model->LonSteps;
  MapHeight = Egm2008Model->LatRows;
  // Rows over columns, used by the zoom band: a band dragged 100 pixels wide gets a height of
  // trunc(100 × MapAspect).
  MapAspect = static_cast<float>(static_cast<double>(SpectralRows) / SpectralCols);
  InitialMap();
  SetSplashText("Drawing Earth Gravitation Model...", true);
  DrawGeoidSpectral(SpectralBmp, 0, ScaleMin, ScaleMax, GeoidValues, Egm2008Model->RowCount, 0,
                    Egm2008Model->ColCount);
  // The full colour image carries BorderCells extra cells on each side; only the inner LonSteps ×
  // LatRows block goes to the work map.
  const int b = Egm2008Model->BorderCells;
  WorkMapBmp->Canvas().CopyRect(Rect(0, 0, WorkMapBmp->Width(), WorkMapBmp->Height()),
                                SpectralBmp->Canvas(),
                                Rect(b, b, b + Egm2008Model->LonSteps, b + Egm2008Model->LatRows));
  SetSplashText("Drawing World map...", true);
  try {
    ReadWorldMap(*WorldMapPolygons);
  } catch (...) {
    // The program works on without coastlines: the cross must still erase to the colours.
    CleanMapBmp->Canvas().Draw(0, 0, WorkMapBmp->Image());
    // The clean copy is filled before the error leaves, so later cross erases still restore the
    // colours.
    throw;
  }
  // Coastlines go onto the work map first, then the whole result becomes the clean copy that the
  // cross erases back to.
  DrawWorldMap(WorkMapBmp, ViewParams.ScaleX, *WorldMapPolygons);
  CleanMapBmp->Canvas().Draw(0, 0, WorkMapBmp->Image());
  DrawSpectralScale();
  PointGrid->FillAndFormatToCells();
  CloseSplash();
  PanToolSelected = false;
  imggeoid->SetCursor(crDefault);
  imggeoid->Refresh();
}

void TfrmMain::FormDestroy(TObject*) {
  if (WorldMapPolygons) {
    // The list holds raw pointers it owns, so each polygon is deleted before the list itself.
    for (TPolygonArray* polygon : *WorldMapPolygons) delete polygon;
  }
  delete WorldMapPolygons;
  WorldMapPolygons = nullptr;
  delete WorkMapBmp;
  WorkMapBmp = nullptr;
  delete SpectralBmp;
  SpectralBmp = nullptr;
  delete CleanMapBmp;
  CleanMapBmp = nullptr;
  delete PointList;
  PointList = nullptr;
  delete PointGrid;
  PointGrid = nullptr;
  delete Egm96Model;
  Egm96Model = nullptr;
  delete Egm2008Model;
  Egm2008Model = nullptr;
}

void TfrmMain::mnuFileExitClick(TObject*) { Close(); }

void TfrmMain::cmdCloseClick(TObject*) { Close(); }
