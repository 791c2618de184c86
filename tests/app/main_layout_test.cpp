/*
 * Checks the main form built without any models: the geometry of its widgets, its captions, hints,
 * menu and dialog settings, its colours and its start state. Some tests also render widgets to
 * images and check their pixels. SetUp builds a fresh TfrmMain for each test. Pixel checks treat a
 * gray or lightness value under 100 as ink.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMenuBar>
#include <memory>
#include <string>

#include "app/main.h"

namespace {

class MainWindowLayout : public testing::Test {
 protected:
  void SetUp() override {
    form = std::make_unique<TfrmMain>();
    form->OnShow = nullptr;  // no models here: the layout alone
  }
  std::unique_ptr<TfrmMain> form;
};

TEST_F(MainWindowLayout, ComponentsStandWhereTheyBelong) {
  TfrmMain& f = *form;
  // Each widget is paired with its expected rectangle, which Qt gives relative to the parent. For
  // example, cmbGeoidModel at 192,19 lies inside Panel1, not the window. The name goes into the
  // failure message to tell the entries apart.
  const struct {
    const char* name;
    QWidget* widget;
    QRect geometry;
  } cases[] = {
      {"tlbMain", f.tlbMain, {0, 0, 1000, 30}},
      {"Panel1", f.Panel1, {0, 30, 1000, 61}},
      {"cmbGeoidModel", f.cmbGeoidModel, {192, 19, 160, 21}},
      {"labModelInfo", f.labModelInfo, {359, 10, 620, 36}},
      {"Panel2", f.Panel2, {0, 91, 1000, 174}},
      {"GroupBox2", f.GroupBox2, {8, 4, 422, 142}},
      {"txtLat", f.txtLat, {149, 8, 97, 22}},
      {"txtLong", f.txtLong, {149, 47, 97, 22}},
      {"txtEllHi", f.txtEllHi, {149, 88, 97, 22}},
      {"StaticText1", f.StaticText1, {254, 92, 134, 17}},
      {"cmdPrev", f.cmdPrev, {10, 32, 42, 42}},
      {"cmdNext", f.cmdNext, {274, 32, 42, 42}},
      {"cmdCompute", f.cmdCompute, {441, 55, 123, 45}},
      {"GroupBox3", f.GroupBox3, {576, 7, 404, 139}},
      {"txtVelmor", f.txtVelmor, {144, 28, 74, 22}},
      {"txtMslHi", f.txtMslHi, {144, 60, 74, 22}},
      {"Panel3", f.Panel3, {0, 265, 1000, 352}},
      {"pnlGrid", f.pnlGrid, {9, 8, 412, 327}},
      {"pnlImage", f.pnlImage, {428, 8, 562, 292}},
      {"imggeoid", f.imggeoid, {4, 6, 553, 278}},
      {"ToolBar1", f.ToolBar1, {861, 293, 112, 24}},
      {"imgScale", f.imgScale, {500, 300, 334, 17}},
      {"StaticText2", f.StaticText2, {489, 320, 27, 15}},
      {"StaticText8", f.StaticText8, {524, 320, 19, 15}},
      {"StaticText9", f.StaticText9, {694, 320, 19, 15}},
      {"StaticText3", f.StaticText3, {824, 320, 19, 15}},
      {"stbMain", f.stbMain, {0, 617, 1000, 19}},
  };
  // EXPECT rather than ASSERT, so a single run reports every misplaced widget, not just the first.
  for (const auto& c : cases) EXPECT_EQ(c.widget->geometry(), c.geometry) << c.name;

  // Labels are checked by position only; their width and height are not compared.
  const struct {
    const char* name;
    QWidget* widget;
    QPoint pos;
  } labels[] = {{"Label4", f.Label4, {15, 23}}, {"Label1", f.Label1, {78, 12}},
                {"Label2", f.Label2, {65, 51}}, {"Label6", f.Label6, {19, 91}},
                {"Label3", f.Label3, {43, 32}}, {"Label5", f.Label5, {224, 32}},
                {"Label7", f.Label7, {4, 66}},  {"Label8", f.Label8, {224, 64}}};
  for (const auto& c : labels) EXPECT_EQ(c.widget->pos(), c.pos) << c.name;
  // The client size agrees with the table: stbMain ends at 617 + 19 = 636, and the full-width
  // panels are 1000 wide.
  EXPECT_EQ(f.ClientWidth(), 1000);
  EXPECT_EQ(f.ClientHeight(), 636);
}

TEST_F(MainWindowLayout, TheMapToolButtonsAreSixteenPixelsInsideTheirBar) {
  // The bar's rectangle is placed at the origin because button geometry is in the toolbar's own
  // coordinates.
  const QRect bar(QPoint(0, 0), form->ToolBar1->size());
  // Stops the test unless there are exactly five buttons, so the loop cannot pass vacuously on an
  // empty bar.
  ASSERT_EQ(form->ToolBar1->Buttons().size(), 5u);
  for (TToolButton* button : form->ToolBar1->Buttons()) {
    const std::string hint = button->toolTip().toStdString();
    EXPECT_EQ(button->size(), QSize(16, 16)) << hint;
    EXPECT_TRUE(bar.contains(button->geometry())) << hint;
  }
}

TEST_F(MainWindowLayout, TextsAreTheProgramsOwn) {
  TfrmMain& f = *form;
  EXPECT_EQ(f.Caption(), "Quorvane v1.05");
  EXPECT_EQ(f.Label4->Caption(), "Earth Gravitational Model : ");
  EXPECT_EQ(f.Label6->Caption(), "Ellipsiodal Height : ");
  EXPECT_EQ(f.Label8->Caption(), "m. (above Mean Sea Level)");
  EXPECT_EQ(f.cmdCompute->Caption(), "Compute ");
  EXPECT_EQ(f.GroupBox2->title().toStdString(), "Input");
  EXPECT_EQ(f.GroupBox3->title().toStdString(), "Output");
  ASSERT_EQ(f.cmbGeoidModel->count(), 2);
  EXPECT_EQ(f.cmbGeoidModel->itemText(0).toStdString(), "EGM96");
  EXPECT_EQ(f.cmbGeoidModel->Text(), "EGM2008 2.5' x 2.5'");
  EXPECT_EQ(f.labModelInfo->Caption(),
            "Interpolate geoid undulations from the  2.5 x 2.5-Minute Geoid Undulation Grid "
            "file.");
  EXPECT_EQ(f.tbtOpenFile->toolTip().toStdString(), "Open coordinates text file.");
  EXPECT_EQ(f.tbtSaveAs->toolTip().toStdString(), "Save geoid height text fille.");
  // The hints follow the order that Buttons() returns, from Zoom In to Zoom Window.
  const char* hints[] = {"Zoom In", "Zoom Out", "Pan", "Zoom Extent", "Zoom Window"};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(f.ToolBar1->Buttons()[i]->toolTip().toStdString(), hints[i]);
  }
  const std::string scale[] = {"-107", "-87", "-67", "-49", "-29", "-10",
                               "9",    "29",  "48",  "68",  "87"};
  // The labels are listed in the same order as the scale values. StaticText2 at x 489 and
  // StaticText3 at x 824 from the geometry table stand at the ends, for -107 and 87.
  TStaticText* labels[] = {f.StaticText2,  f.StaticText8,  f.StaticText7, f.StaticText6,
                           f.StaticText5,  f.StaticText4,  f.StaticText9, f.StaticText10,
                           f.StaticText11, f.StaticText12, f.StaticText3};
  for (int i = 0; i < 11; ++i) EXPECT_EQ(labels[i]->Caption(), scale[i]);
  const QList<QAction*> file = f.mnuFile->actions();
  // The File menu holds five actions. The one at index 3 is not compared here; MenuItem3 is
  // checked as a separator in a later test.
  ASSERT_EQ(file.size(), 5);
  EXPECT_EQ(file[0]->text().toStdString(), "&Open...");
  EXPECT_TRUE(file[1]->isSeparator());
  EXPECT_EQ(file[2]->text().toStdString(), "Save as...");
  EXPECT_EQ(file[4]->text().toStdString(), "E&xit");
  EXPECT_EQ(f.mnuHelpAbout->text().toStdString(), "&About...");
  EXPECT_EQ(f.dlgOpenFile.Title, "Open existing text file");
  EXPECT_EQ(f.SaveDialog1.Filter,
            "comma delimited (*.csv)|*.csv;*.CSV|space delimited (*.txt)|*.txt;*.TXT");
  // Options is a bit set, so the mask tests the overwrite-prompt flag alone.
  EXPECT_TRUE(f.SaveDialog1.Options & ofOverwritePrompt);
}

TEST_F(MainWindowLayout, TheModelDescriptionShowsWholeFromTheTop) {
  TfrmMain& f = *form;
  // Each of the two combo items is selected in turn. The change handler is then called explicitly
  // with a null sender.
  for (int model : {0, 1}) {
    f.cmbGeoidModel->SetItemIndex(model);
    f.cmbGeoidModelChange(nullptr);
    const QImage shot = f.labModelInfo->grab().toImage();
    // 620 × 36 is the label's size from the geometry table, so the grab covers exactly the label.
    ASSERT_EQ(shot.size(), QSize(620, 36));
    // Rows that hold text (dark pixels); a line cut by the box leaves ink on its edge rows.
    int first = -1, last = -1;
    // Each row stops at its first dark pixel. For text inked in rows 3 to 30, first is 3 and last
    // is 30, which passes: first is in 1..4 and last is under 35.
    for (int y = 0; y < shot.height(); ++y) {
      for (int x = 0; x < shot.width(); ++x) {
        if (qGray(shot.pixel(x, y)) < 100) {
          if (first < 0) first = y;
          last = y;
          break;
        }
      }
    }
    // Blank rows 0 and 35 show that no line of text is cut by the label's box.
    EXPECT_GT(first, 0) << "model " << model;
    EXPECT_LE(first, 4) << "model " << model;
    EXPECT_LT(last, shot.height() - 1) << "model " << model;
  }
}

TEST_F(MainWindowLayout, TheFileMenuSeparatorsDrawOnlyALine) {
  TfrmMain& f = *form;
  // The menu is sized before the grab, so actionGeometry and the image agree.
  f.mnuFile->adjustSize();
  const QImage shot = f.mnuFile->grab().toImage();
  for (TMenuItem* separator : {f.MenuItem1, f.MenuItem3}) {
    const QRect r = f.mnuFile->actionGeometry(separator);
    ASSERT_FALSE(r.isEmpty());
    int dark = 0;
    // Every pixel of the separator's rectangle is counted, so any text or dark line in it fails.
    for (int y = r.top(); y <= r.bottom(); ++y) {
      for (int x = r.left(); x <= r.right(); ++x) dark += qGray(shot.pixel(x, y)) < 100;
    }
    EXPECT_EQ(dark, 0) << "separator at y " << r.y();
  }
}

TEST_F(MainWindowLayout, ColoursAndStartState) {
  TfrmMain& f = *form;
  // The colours are given as RGB components. The green here is also expected as the background of
  // status panel 1.
  EXPECT_EQ(f.txtLat->palette().color(QPalette::Base), QColor(0xC0, 0xDC, 0xC0));
  EXPECT_EQ(f.txtLong->palette().color(QPalette::Base), QColor(0xC0, 0xDC, 0xC0));
  EXPECT_EQ(f.txtEllHi->palette().color(QPalette::Base), QColor(0xFD, 0xFD, 0xAA));
  EXPECT_EQ(f.txtVelmor->palette().color(QPalette::Base), QColor(0xA6, 0xCA, 0xF0));
  EXPECT_EQ(f.txtMslHi->palette().color(QPalette::Base), QColor(0xFD, 0xFD, 0xAA));
  EXPECT_TRUE(f.txtVelmor->isReadOnly());
  EXPECT_TRUE(f.txtMslHi->isReadOnly());
  EXPECT_FALSE(f.cmdPrev->isEnabled());
  EXPECT_FALSE(f.cmdNext->isEnabled());
  EXPECT_EQ(f.pnlGrid->BevelOuter(), bvLowered);
  EXPECT_EQ(f.cmbGeoidModel->ItemIndex(), 1);
  EXPECT_EQ(f.DataMode, dmSingle);
  EXPECT_FALSE(f.CrossVisible);
}

TEST_F(MainWindowLayout, StatusPanelsDrawTheirColoursAndClipTheirText) {
  TfrmMain& f = *form;
  int mapPaints = 0;
  f.imggeoid->OnPaint = [&](TObject*) { ++mapPaints; };
  f.Show();
  QApplication::processEvents();
  f.stbMain->SetPanelText(0, std::string(200, 'W'));  // far wider than its panel
  f.stbMain->SetPanelText(2, "X= 1.000°  Y= 2.000°  N= 3.000 m.");
  // The counter is reset after Show, so only paints that follow the status bar's repaint are
  // counted.
  mapPaints = 0;
  f.stbMain->repaint();
  QApplication::processEvents();
  EXPECT_GE(mapPaints, 1);  // every panel paint invalidates the map

  // Pixels are read from the status bar's backing image rather than from a screen grab.
  const QImage& bar = f.stbMain->Backing();
  auto rgb = [&](int x, int y) { return QColor(bar.pixel(x, y)); };
  // Panel 1 is empty: only its background, right up to its left edge.
  for (int y = 0; y < 19; ++y) {
    // The 200 W characters of panel 0 would run far past x 280. Finding only background from 280
    // to 289 shows the text is clipped at panel 1's left edge.
    for (int x = 280; x < 290; ++x) ASSERT_EQ(rgb(x, y), QColor(0xC0, 0xDC, 0xC0)) << x << "," << y;
  }
  // Panel 0's background is the same blue as txtVelmor's. Panel 2, at the right end, uses
  // txtMslHi's yellow.
  EXPECT_EQ(rgb(1, 1), QColor(0xA6, 0xCA, 0xF0));
  EXPECT_EQ(rgb(999, 1), QColor(0xFD, 0xFD, 0xAA));
  // Black (antialiased: dark) text in panels 0 and 2, starting 2 pixels in.
  auto hasText = [&](int x0, int x1) {
    for (int y = 0; y < 19; ++y)
      for (int x = x0; x < x1; ++x)
        if (rgb(x, y).lightness() < 100) return true;
    return false;
  };
  EXPECT_TRUE(hasText(2, 280));
  // Columns 0 and 1 hold no ink, which confirms the 2-pixel text indent.
  EXPECT_FALSE(hasText(0, 2));
  // Panel 2's coordinate text must appear somewhere between column 762 and the right edge.
  EXPECT_TRUE(hasText(762, 1000));
  // The form is hidden before the test ends, after it was shown earlier in the test.
  f.Hide();
}

}  // namespace
