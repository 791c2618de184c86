// The main window's components, their layout and event bindings.
#include "app/main.h"

#include <QMenu>
#include <QMenuBar>

#include "app/glyphs.h"

// Builds the main window in code: the constructor sets the window frame, then BuildMenus and
// BuildComponents create the child widgets, place them at fixed pixel bounds and bind their events
// to the form's handler methods through lambdas that capture this. The three helpers below shorten
// the repeated label, edit and panel setup. The global frmMain starts null, and nothing in this
// file assigns it. The handlers bound here do the real work in the form's other files, such as
// cmdComputeClick, mnuFileOpenClick and stbMainDrawPanel.
TfrmMain* frmMain = nullptr;

namespace {

// The label is sized to its caption before it is moved, so callers give only the left and top and
// the width follows the text.
TLabel* MakeLabel(QWidget* parent, int left, int top, const std::string& caption) {
  auto* label = new TLabel(parent, caption);
  label->adjustSize();
  label->move(left, top);
  return label;
}

// Used for the input and output boxes, whose background colour marks what kind of value they hold.
TEdit* MakeEdit(QWidget* parent, int left, int top, int width, int height, TColor color) {
  auto* edit = new TEdit(parent);
  SetBounds(edit, left, top, width, height);
  SetColor(edit, color);
  return edit;
}

TPanel* MakePanel(QWidget* parent, int left, int top, int width, int height) {
  auto* panel = new TPanel(parent);
  SetBounds(panel, left, top, width, height);
  return panel;
}

}  // namespace

// The menus and components are built before the create, show and destroy handlers are bound, so
// those handlers find every control already in place.
TfrmMain::TfrmMain() {
  setObjectName("frmMain");
  SetCaption("Quorvane v1.05");
  SetBorderStyle(bsSingle);
  SetBorderIcons(biSystemMenu | biMinimize);
  SetPosition(poDesktopCenter);
  SetColor(Client(), clBtnFace);
  BuildMenus();
  BuildComponents();
  // The 1000 by 636 client fits the layout below: the panels and bars are 1000 wide, and the
  // status bar starts at 617 with a height of 19, which ends at 636.
  SetClientSize(1000, 636);

  OnCreate = [this](TObject* s) { FormCreate(s); };
  OnShow = [this](TObject* s) { FormShow(s); };
  OnDestroy = [this](TObject* s) { FormDestroy(s); };
}

TfrmMain::~TfrmMain() = default;

void TfrmMain::BuildMenus() {
  mnuMain = new QMenuBar(this);
  mnuFile = mnuMain->addMenu("&File");
  mnuFileOpen = new TMenuItem(mnuFile, "&Open...");
  MenuItem1 = new TMenuItem(mnuFile, "-");
  mnuFileSaveas = new TMenuItem(mnuFile, "Save as...");
  MenuItem3 = new TMenuItem(mnuFile, "-");
  mnuFileExit = new TMenuItem(mnuFile, "E&xit");
  mnuFile->addActions({mnuFileOpen, MenuItem1, mnuFileSaveas, MenuItem3, mnuFileExit});
  mnuHelp = mnuMain->addMenu("&Help");
  mnuHelpAbout = new TMenuItem(mnuHelp, "&About...");
  mnuHelp->addAction(mnuHelpAbout);
  SetMenuBar(mnuMain);

  mnuFileOpen->OnClick = [this](TObject* s) { mnuFileOpenClick(s); };
  mnuFileSaveas->OnClick = [this](TObject* s) { mnuFileSaveasClick(s); };
  mnuFileExit->OnClick = [this](TObject* s) { mnuFileExitClick(s); };
  mnuHelpAbout->OnClick = [this](TObject* s) { mnuHelpAboutClick(s); };

  // The map's right-click menu; its item gets its handler in FormCreate.
  PopupMenu1 = new TPopupMenu(this);
  mnuPopSaveAs = new TMenuItem(PopupMenu1, "Save geoid spectral color as geo jpeg file...");
  PopupMenu1->addAction(mnuPopSaveAs);

  // Each filter is a series of description and pattern pairs separated by bars.
  dlgOpenFile.Title = "Open existing text file";
  dlgOpenFile.Filter =
      "space delimited (*.txt)|*.txt;*.TXT|comma delimited (*.csv)|*.csv;*.CSV|All files "
      "(*.*)|*.*";
  dlgOpenFile.DefaultExt = ".txt";
  SaveDialog1.Title = "Save text file as";
  // mnuFileSaveasClick counts these pairs from 1 and treats FilterIndex 2, the space-delimited
  // pair, as a tab-separated save; every other choice writes commas.
  SaveDialog1.Filter = "comma delimited (*.csv)|*.csv;*.CSV|space delimited (*.txt)|*.txt;*.TXT";
  SaveDialog1.DefaultExt = ".csv";
  SaveDialog1.Options = ofOverwritePrompt | ofEnableSizing | ofViewDetail;
  SaveDialog2.Filter = "Jpeg (*.jpg)|*.jpg;*.JPG";
  // A coordinate file picked by mistake must not become a picture without a word.
  SaveDialog2.Options = ofOverwritePrompt;
}

void TfrmMain::BuildComponents() {
  QWidget* client = Client();

  // Tool bar.
  tlbMain = new TToolBar(client, 24, 24);
  SetBounds(tlbMain, 0, 0, 1000, 30);
  // This tool bar uses 24-pixel glyphs, and the map tool bar below uses 16-pixel ones.
  tbtOpenFile = tlbMain->AddButton(glyphs::OpenFile(), "Open coordinates text file.");
  tbtSaveAs = tlbMain->AddButton(glyphs::SaveFile(), "Save geoid height text fille.");
  tbtOpenFile->OnClick = [this](TObject* s) { tbtOpenFileClick(s); };
  tbtSaveAs->OnClick = [this](TObject* s) { tbtSaveAsClick(s); };

  // Model choice.
  Panel1 = MakePanel(client, 0, 30, 1000, 61);
  Label4 = MakeLabel(Panel1, 15, 23, "Earth Gravitational Model : ");
  cmbGeoidModel = new TComboBox(Panel1);
  SetBounds(cmbGeoidModel, 192, 19, 160, 21);
  cmbGeoidModel->addItems({"EGM96", "EGM2008 2.5' x 2.5'"});
  // Index 1 is EGM2008, which matches the info text set just below. cmdComputeClick uses EGM96
  // only for index 0 and EGM2008 for any other index.
  cmbGeoidModel->SetItemIndex(1);
  cmbGeoidModel->OnChange = [this](TObject* s) { cmbGeoidModelChange(s); };
  labModelInfo = new TStaticText(
      Panel1,
      "Interpolate geoid undulations from the  2.5 x 2.5-Minute Geoid Undulation Grid file.");
  SetBounds(labModelInfo, 359, 10, 620, 36);
  labModelInfo->setWordWrap(true);
  SetColor(labModelInfo, cl3DLight);
  TFont infoFont;
  infoFont.Name = "Microsoft Sans Serif";
  infoFont.Height = 12;
  infoFont.Color = clBlack;
  SetFontOf(labModelInfo, infoFont);

  // Input and output.
  Panel2 = MakePanel(client, 0, 91, 1000, 174);
  GroupBox2 = new TGroupBox(Panel2, "Input");
  SetBounds(GroupBox2, 8, 4, 422, 142);
  QWidget* in = GroupBox2->Client();
  Label1 = MakeLabel(in, 78, 12, "Latitude : ");
  txtLat = MakeEdit(in, 149, 8, 97, 22, clMoneyGreen);
  Label2 = MakeLabel(in, 65, 51, "Longitude : ");
  txtLong = MakeEdit(in, 149, 47, 97, 22, clMoneyGreen);
  Label6 = MakeLabel(in, 19, 91, "Ellipsiodal Height : ");
  txtEllHi = MakeEdit(in, 149, 88, 97, 22, 0xAAFDFD);
  // The Tab key moves from latitude to longitude to ellipsoidal height.
  setTabOrder(txtLat, txtLong);
  setTabOrder(txtLong, txtEllHi);
  StaticText1 = new TStaticText(in, "m. (above ellipsoid)");
  SetBounds(StaticText1, 254, 92, 134, 17);
  cmdPrev = new TSpeedButton(in);
  SetBounds(cmdPrev, 10, 32, 42, 42);
  cmdPrev->SetGlyph(glyphs::PreviousArrow());
  // Previous and Next start disabled, and mnuFileOpenClick enables them once a file has produced
  // records.
  cmdPrev->setEnabled(false);
  cmdNext = new TSpeedButton(in);
  SetBounds(cmdNext, 274, 32, 42, 42);
  cmdNext->SetGlyph(glyphs::NextArrow());
  cmdNext->setEnabled(false);

  // Each edit of the latitude or longitude text runs the validity check and reports a bad number
  // at once. The height box has only its key filter bound here.
  txtLat->OnChange = [this](TObject* s) { txtLatChange(s); };
  txtLat->OnKeyPress = [this](TObject* s, char& k) { txtLatKeyPress(s, k); };
  txtLat->OnMouseMove = [this](TObject* s, TShiftState sh, int x, int y) {
    txtLatMouseMove(s, sh, x, y);
  };
  txtLong->OnChange = [this](TObject* s) { txtLongChange(s); };
  txtLong->OnKeyPress = [this](TObject* s, char& k) { txtLongKeyPress(s, k); };
  txtLong->OnMouseMove = [this](TObject* s, TShiftState sh, int x, int y) {
    txtLongMouseMove(s, sh, x, y);
  };
  txtEllHi->OnKeyPress = [this](TObject* s, char& k) { txtEllHiKeyPress(s, k); };
  cmdPrev->OnClick = [this](TObject* s) { cmdPrevClick(s); };
  cmdNext->OnClick = [this](TObject* s) { cmdNextClick(s); };

  cmdCompute = new TSpeedButton(Panel2);
  SetBounds(cmdCompute, 441, 55, 123, 45);
  cmdCompute->SetCaption("Compute ");
  cmdCompute->SetGlyph(glyphs::Compute(), /*glyphRight=*/true);
  cmdCompute->OnClick = [this](TObject* s) { cmdComputeClick(s); };

  GroupBox3 = new TGroupBox(Panel2, "Output");
  SetBounds(GroupBox3, 576, 7, 404, 139);
  QWidget* out = GroupBox3->Client();
  Label3 = MakeLabel(out, 43, 32, "Geoid Height : ");
  txtVelmor = MakeEdit(out, 144, 28, 74, 22, clSkyBlue);
  // Both output boxes are read-only; cmdComputeClick and FillLatLong write them.
  txtVelmor->setReadOnly(true);
  Label5 = MakeLabel(out, 224, 32, "m.");
  Label7 = MakeLabel(out, 4, 66, "Orthometric Height : ");
  txtMslHi = MakeEdit(out, 144, 60, 74, 22, 0xAAFDFD);
  txtMslHi->setReadOnly(true);
  Label8 = MakeLabel(out, 224, 64, "m. (above Mean Sea Level)");

  // Table and map.
  Panel3 = MakePanel(client, 0, 265, 1000, 352);
  pnlGrid = MakePanel(Panel3, 9, 8, 412, 327);
  pnlGrid->SetBevelOuter(bvLowered);
  pnlGrid->SetBorderWidth(3);
  pnlImage = MakePanel(Panel3, 428, 8, 562, 292);
  pnlImage->SetBevelOuter(bvLowered);
  pnlImage->SetBorderWidth(3);
  // The map is drawn only through imgGeoidPaint. Compute and record navigation move the cross and
  // then call Refresh on this box.
  imggeoid = new TPaintBox(pnlImage);
  SetBounds(imggeoid, 4, 6, 553, 278);
  imggeoid->OnPaint = [this](TObject* s) { imgGeoidPaint(s); };

  ToolBar1 = new TToolBar(Panel3, 16, 16);
  SetBounds(ToolBar1, 861, 293, 112, 24);
  tbtZoomin = ToolBar1->AddButton(glyphs::ZoomIn(), "Zoom In");
  tbtZoomout = ToolBar1->AddButton(glyphs::ZoomOut(), "Zoom Out");
  tbtPan = ToolBar1->AddButton(glyphs::Pan(), "Pan");
  tbtZoomextent = ToolBar1->AddButton(glyphs::ZoomExtent(), "Zoom Extent");
  tbtZoomwindow = ToolBar1->AddButton(glyphs::ZoomWindow(), "Zoom Window");
  tbtZoomin->OnClick = [this](TObject* s) { tbtZoominClick(s); };
  tbtZoomout->OnClick = [this](TObject* s) { tbtZoomoutClick(s); };
  tbtPan->OnClick = [this](TObject* s) { tbtPanClick(s); };
  tbtZoomextent->OnClick = [this](TObject* s) { tbtZoomextentClick(s); };
  tbtZoomwindow->OnClick = [this](TObject* s) { tbtZoomwindowClick(s); };

  imgScale = new TImage(Panel3);
  SetBounds(imgScale, 500, 300, 334, 17);

  TFont scaleFont;
  scaleFont.Name = "Arial Narrow";
  scaleFont.Height = 11;
  struct ScaleLabel {
    TStaticText** field;
    const char* text;
    int left;
  };
  // Each entry gives the form field that receives the created label, its text and its left edge.
  // The labels run left to right, in the order the field comment in main.h gives.
  const ScaleLabel scaleLabels[] = {
      {&StaticText2, "-107", 489}, {&StaticText8, "-87", 524}, {&StaticText7, "-67", 557},
      {&StaticText6, "-49", 590},  {&StaticText5, "-29", 623}, {&StaticText4, "-10", 656},
      {&StaticText9, "9", 694},    {&StaticText10, "29", 725}, {&StaticText11, "48", 758},
      {&StaticText12, "68", 791},  {&StaticText3, "87", 824},
  };
  for (const ScaleLabel& l : scaleLabels) {
    auto* text = new TStaticText(Panel3, l.text);
    // Only the first label, "-107", is four characters long, so it gets a width of 27 pixels;
    // every other label gets 19.
    SetBounds(text, l.left, 320, l.left == 489 ? 27 : 19, 15);
    SetFontOf(text, scaleFont);
    *l.field = text;
  }

  // Status bar: three owner-drawn panels.
  stbMain = new TStatusBar(client);
  SetBounds(stbMain, 0, 617, 1000, 19);
  stbMain->AddPanel(280);
  stbMain->AddPanel(480);
  stbMain->AddPanel(500);
  // The bar paints its own panels through stbMainDrawPanel.
  stbMain->OnDrawPanel = [this](TStatusBar* bar, TStatusPanel& panel, const TRect& r) {
    stbMainDrawPanel(bar, panel, r);
  };
}
