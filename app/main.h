// The main window: point entry, Compute, the coordinate table, the file commands, the status
// bar and the world map. It owns both geoid models and every long-lived object of the program.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/utilities.h"
#include "platform/lcl/controls.h"
#include "platform/lcl/dialogs.h"
#include "platform/lcl/extctrls.h"
#include "platform/lcl/forms.h"
#include "platform/lcl/graphics.h"

class QMenu;
class QMenuBar;
class TEGM96Undulation;
class TEGM2008FullGrid;
class TVelmorGrid;

using TStringList = std::vector<std::string>;
using TPolygonList = std::vector<TPolygonArray*>;

class TfrmMain : public TForm {
 public:
  TfrmMain();
  ~TfrmMain() override;

  // --- Components, top to bottom ---
  QMenuBar* mnuMain;
  QMenu* mnuFile;
  TMenuItem* mnuFileOpen;
  TMenuItem* MenuItem1;
  TMenuItem* mnuFileSaveas;
  TMenuItem* MenuItem3;
  TMenuItem* mnuFileExit;
  QMenu* mnuHelp;
  TMenuItem* mnuHelpAbout;

  TToolBar* tlbMain;
  TToolButton* tbtOpenFile;
  TToolButton* tbtSaveAs;

  TPanel* Panel1;
  TLabel* Label4;
  TComboBox* cmbGeoidModel;
  TStaticText* labModelInfo;

  TPanel* Panel2;
  TGroupBox* GroupBox2;
  TLabel* Label1;
  TEdit* txtLat;
  TLabel* Label2;
  TEdit* txtLong;
  TLabel* Label6;
  TEdit* txtEllHi;
  TStaticText* StaticText1;
  TSpeedButton* cmdPrev;
  TSpeedButton* cmdNext;
  TSpeedButton* cmdCompute;
  TGroupBox* GroupBox3;
  TLabel* Label3;
  TEdit* txtVelmor;
  TLabel* Label5;
  TLabel* Label7;
  TEdit* txtMslHi;
  TLabel* Label8;

  TPanel* Panel3;
  TPanel* pnlGrid;
  TPanel* pnlImage;
  TPaintBox* imggeoid;
  TToolBar* ToolBar1;
  TToolButton* tbtZoomin;
  TToolButton* tbtZoomout;
  TToolButton* tbtPan;
  TToolButton* tbtZoomextent;
  TToolButton* tbtZoomwindow;
  TImage* imgScale;
  // The eleven labels under the scale bar, left to right.
  TStaticText* StaticText2;
  TStaticText* StaticText8;
  TStaticText* StaticText7;
  TStaticText* StaticText6;
  TStaticText* StaticText5;
  TStaticText* StaticText4;
  TStaticText* StaticText9;
  TStaticText* StaticText10;
  TStaticText* StaticText11;
  TStaticText* StaticText12;
  TStaticText* StaticText3;

  TStatusBar* stbMain;

  TOpenDialog dlgOpenFile;
  TSaveDialog SaveDialog1;
  TPopupMenu* PopupMenu1;
  TMenuItem* mnuPopSaveAs;
  TSaveDialog SaveDialog2;

  // --- Own fields ---
  TEGM96Undulation* Egm96Model = nullptr;
  TEGM2008FullGrid* Egm2008Model = nullptr;
  TVelmorGrid* PointGrid = nullptr;
  TStringList* PointList = nullptr;
  int32_t CurrentIndex = 0;
  TDataMode DataMode = dmSingle;
  TFileFormat FileFormat = fmNE;
  TBitmap* SpectralBmp = nullptr;
  TBitmap* CleanMapBmp = nullptr;
  TBitmap* WorkMapBmp = nullptr;
  int32_t SpectralRows = 0;
  int32_t SpectralCols = 0;
  int32_t MapHeight = 0;
  int32_t MapWidth = 0;
  TFloatArray GeoidValues;
  TPoint3D WorldMin{};
  TPoint3D WorldMax{};
  bool ParamsReady = false;
  bool ZoomDragging = false;
  float MapAspect = 0;
  TPoint AnchorPt;
  TPoint MovePt;
  TPoint LastPt;
  TPenStyle SavedPenStyle = psSolid;
  TPenMode SavedPenMode = pmCopy;
  int32_t SavedPenWidth = 0;
  TColor SavedPenColor = 0;
  TBrushStyle SavedBrushStyle = bsSolid;
  TransformationParams InitialParams{};
  TransformationParams ViewParams{};
  TransformationParams PrevParams{};
  bool Panning = false;
  bool PanToolSelected = false;
  bool PanButtonDown = false;
  int32_t SrcLeft = 0;
  int32_t SrcTop = 0;
  int32_t SrcRight = 0;
  int32_t SrcBottom = 0;
  float ScaleMin = 0;
  float ScaleMax = 0;
  TPolygonList* WorldMapPolygons = nullptr;
  TPoint CrossPt;
  TPoint OldCrossPt;
  bool CrossVisible = false;
  bool DataLoaded = false;

  // --- Start-up, shut-down and the commands of the window ---
  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void FormDestroy(TObject* Sender);
  void mnuFileExitClick(TObject* Sender);
  void mnuHelpAboutClick(TObject* Sender);
  void cmdCloseClick(TObject* Sender);
  // The program block has the grid file read on a thread of its own from the splash on; the
  // create handler takes the grid (or the exception its loading raised) where it would have
  // read the file itself. Discarding waits for a grid no window took and drops it.
  static void StartLoadingGrid();
  static void DiscardLoadingGrid();

  // --- Point entry ---
  void txtLatKeyPress(TObject* Sender, char& Key);
  void txtLongKeyPress(TObject* Sender, char& Key);
  void txtEllHiKeyPress(TObject* Sender, char& Key);
  void txtLatChange(TObject* Sender);
  void txtLongChange(TObject* Sender);
  void txtLatMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  void txtLongMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  bool IsValidEntry(const std::string& S);
  bool IsNumeric(const std::string& S);
  double ExtractAngleNumber(const std::string& S);

  // --- Compute ---
  void cmdComputeClick(TObject* Sender);
  void cmbGeoidModelChange(TObject* Sender);

  // --- Coordinate files ---
  void mnuFileOpenClick(TObject* Sender);
  void tbtOpenFileClick(TObject* Sender);
  void mnuFileSaveasClick(TObject* Sender);
  void tbtSaveAsClick(TObject* Sender);
  TPoint2D FillLatLong(TFileFormat layout, int32_t index);
  void cmdNextClick(TObject* Sender);
  void cmdPrevClick(TObject* Sender);
  // Computes every record of the loaded file after a Compute in file mode.
  void ComputeLoadedFile();
  // Whether the loaded file has the record the boxes show, so that Compute computes the file.
  bool HasCurrentRecord() const;
  double ComputeGeoHeight(double latitude, double longitude);

  // --- Status bar ---
  void stbMainDrawPanel(TStatusBar* StatusBar, TStatusPanel& Panel, const TRect& Rect);

  // --- Map view transform ---
  TPoint LogToScreen(float X, float Y);
  TPoint2D Screen_To_Real(TPoint P);
  void SetParameters(double XMin, double XMax, double YMin, double YMax, int32_t MarginX,
                     int32_t MarginY);
  void ResetParameters(double XMin, double XMax, double YMin, double YMax);
  void InitialMap();
  TPoint Real_To_Screen(TPoint3D P, pMatrix M, double& Scale);

  // --- Geoid colour image and colour scale ---
  void DrawGeoidSpectral(TBitmap* aBmp, int32_t RowStart, double MinValue, double MaxValue,
                         const TFloatArray& values, int32_t NRows, int32_t ColStart, int32_t NCols);
  void DrawSpectralScale();

  // --- World map, graticule and point cross ---
  void ReadWorldMap(TPolygonList& aList);
  void DrawWorldMap(TBitmap* aBmp, double aScale, const TPolygonList& aList);
  void DrawLatLongGrids(TCanvas& aCanvas, double aScale);
  void DrawCrossPoint(TCanvas& aCanvas, TPoint OldPt, TPoint NewPt);
  void Save_Canvas_Stuff();
  void Restore_Canvas_Stuff();

  // --- Map painting ---
  void imgGeoidPaint(TObject* Sender);
  // Re-creates the work bitmap for the current view scale: colours, coastlines, clean copy.
  void RebuildWorkMap();

  // --- Map mouse: zoom band, pan drag, right-click menu, read-out ---
  void DoMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void DoMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  void DoMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  // Moves the view by a drag from (X1, Y1) to (X2, Y2), box pixels; does not repaint.
  void PanMap(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);
  // The part of the work bitmap the box shows, from the extents of the current view.
  void SetSourceFromView();
  void DrawMouseMoveRect(TCanvas& aCanvas, const TRect& Rect1, const TRect& Rect2);

  // --- Zoom and pan tools ---
  void tbtZoominClick(TObject* Sender);
  void tbtZoomoutClick(TObject* Sender);
  void tbtZoomextentClick(TObject* Sender);
  void tbtZoomwindowClick(TObject* Sender);
  void tbtPanClick(TObject* Sender);

  // --- JPEG export of the whole world map ---
  void SaveFullGeoidSpectralImage(TObject* Sender);

 private:
  void BuildComponents();
  void BuildMenus();
  // The show handler's work: the map built while the splash shows its progress.
  void ShowWorld();
  // Puts the cross on a record's position (longitude brought into 0..360) and repaints.
  void PlaceCrossAt(TPoint2D p);
  // Sets the source rectangle to the pixels spanned by two corners (empty when they share one).
  void SetSourceRect(TPoint a, TPoint b);
  // The red not-xor marks of a press and a release on the box canvas.
  void DrawXorRectangle(TPoint a, TPoint b);
  void DrawXorLine(TPoint a, TPoint b);
  // Zooms to the band AnchorPt-LastPt once it is released; false when the scale it would give
  // is refused.
  bool ZoomToBand();
  // The rebuild of Zoom In, Zoom Out and Zoom Extent, under the application-wide hourglass.
  void RebuildUnderHourglass();
  // Zoom In and Zoom Out: the drag modes end and the view before is kept in PrevParams.
  void EndDragModes();
  // The new view for a requested range, rebuilt under the hourglass, then shown.
  void ZoomTo(double west, double east, double south, double north);
};

extern TfrmMain* frmMain;
