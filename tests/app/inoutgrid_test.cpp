/*
 * Tests the point-table grid: its initial layout and options, the title and unit rows, how
 * SetRowStrings splits comma-separated records into columns by FileFormat, its error on short
 * records, canvas preparation and the painted result, export as tab- and CR-separated text, the
 * word helpers, and speed with a million records. Pixel checks grab the viewport and use InkIn to
 * find the pixels that differ from a cell's background, judging colour and alignment by their box
 * and the strongest one. Rows 0 and 1 hold titles and units, so record i lands in row i + 2.
 */
#include "app/inoutgrid.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QElapsedTimer>
#include <QFontInfo>
#include <QGuiApplication>
#include <QScrollBar>
#include <QTest>
#include <iostream>
#include <string>
#include <vector>

#include "platform/core/exceptions.h"

namespace {

using Row = std::vector<std::string>;
using Records = std::vector<std::string>;

// Turns a TColor into a QColor through its channels, so it can be compared with grabbed pixels.
QColor Rgb(TColor c) { return QColor(Red(c), Green(c), Blue(c)); }

// The largest single-channel difference. (255,0,0) against (200,10,0) gives 55.
int Distance(const QColor& a, const QColor& b) {
  return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                   std::abs(a.blue() - b.blue())});
}

// The pixels of a cell that differ from its background: their bounds and the strongest one.
struct Ink {
  // Stays invalid when no pixel differs from the background by more than 60.
  QRect box;
  QColor strongest;
};

// Scans the cell shrunk by inset on every side, with Right and Bottom excluded, to skip grid lines
// and borders. Pixels more than 60 away from the background widen the box. Strongest follows the
// most different pixel even below that threshold.
Ink InkIn(const QImage& image, const TRect& cell, const QColor& background, int inset) {
  Ink ink;
  int strongest = 0;
  for (int y = cell.Top + inset; y < cell.Bottom - inset; ++y) {
    for (int x = cell.Left + inset; x < cell.Right - inset; ++x) {
      const QColor c = image.pixelColor(x, y);
      const int d = Distance(c, background);
      if (d > 60) ink.box |= QRect(x, y, 1, 1);
      if (d > strongest) {
        strongest = d;
        ink.strongest = c;
      }
    }
  }
  return ink;
}

class VelmorGridTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A 420 by 400 viewport shows all six columns, which add up to 381 pixels.
    grid.resize(420, 400);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
  }

  // Every column of one row in order, for comparison with Row vectors, where Row(6) is six empty
  // strings.
  Row RowCells(int row) const {
    Row cells;
    for (int c = 0; c < grid.ColCount(); ++c) cells.push_back(grid.Cells(c, row));
    return cells;
  }

  // Grabs the viewport only, so image coordinates match CellRect.
  QImage Grab() { return grid.viewport()->grab().toImage(); }
  // Data cells use clDefault as their colour, and the tests expect them to paint in the palette's
  // Base colour.
  QColor WindowColour() const { return grid.palette().color(QPalette::Base); }

  TVelmorGrid grid{nullptr};
};

TEST_F(VelmorGridTest, StartsWithTheTableLayout) {
  EXPECT_EQ(grid.ColCount(), 6);
  EXPECT_EQ(grid.RowCount(), 100);
  EXPECT_EQ(grid.FixedRows(), 2);
  EXPECT_EQ(grid.FixedCols(), 0);
  EXPECT_EQ(grid.DefaultRowHeight(), 30);
  for (int row = 0; row < 100; ++row) {
    // Rows 0 to 2, the two header rows and the first data row, are 25 high. The rest use the
    // default of 30.
    EXPECT_EQ(grid.RowHeights(row), row <= 2 ? 25 : 30) << "row " << row;
  }
  const int widths[] = {40, 68, 68, 65, 65, 75};
  for (int col = 0; col < 6; ++col) EXPECT_EQ(grid.ColWidths(col), widths[col]) << col;
  EXPECT_EQ(grid.FixedColor(), clSkyBlue);
  EXPECT_EQ(grid.Color(), clDefault);
  EXPECT_EQ(grid.GridLineColor(), 0xF0CAA6);
  EXPECT_EQ(grid.BorderStyle(), bsSingle);
  EXPECT_EQ(grid.BorderColor(), 0xF0CAA6);
  EXPECT_EQ(grid.BorderWidth(), 1);
  EXPECT_EQ(grid.Font().Name, "Arial");
  EXPECT_EQ(grid.Font().Size, 9);
  EXPECT_EQ(grid.Font().Color, clWindowText);
  EXPECT_EQ(grid.Font().Style, 0u);
  EXPECT_EQ(grid.TitleStyle(), tsLazarus);
  EXPECT_FALSE(grid.Flat());
  EXPECT_FALSE(grid.ShowHint());
  EXPECT_EQ(grid.Options(), goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine |
                                goRangeSelect | goSmoothScroll | goDrawFocusSelected | goRowSizing |
                                goColSizing);
  EXPECT_FALSE(grid.Options() & goEditing);
  EXPECT_EQ(grid.ClipText, "");
  EXPECT_EQ(grid.FileFormat, fmNE);
  for (int row = 0; row < 100; ++row) EXPECT_EQ(RowCells(row), Row(6)) << "row " << row;

  // Drawn: 25, 25 and 25 pixels for the titles, the units and the first data row, then 30.
  const int tops[] = {0, 25, 50, 75, 105, 135};
  for (int row = 0; row < 6; ++row) EXPECT_EQ(grid.CellRect(0, row).Top, tops[row]) << row;
  // Column 5 starts after columns 0 to 4: 40 + 68 + 68 + 65 + 65 = 306.
  EXPECT_EQ(grid.CellRect(5, 3).Left, 40 + 68 + 68 + 65 + 65);
}

TEST_F(VelmorGridTest, HeaderRowsHoldTitlesAndUnits) {
  grid.FillAndFormatToCells();
  EXPECT_EQ(RowCells(0),
            (Row{"Point", "Latitude", "Longitude", "Ellipsoidal", "Geoid", "Orthometric"}));
  EXPECT_EQ(RowCells(1),
            (Row{"No.", "(degree)", "(degree)", "Height(m.)", "Height (m.)", "Height (m.)"}));
}

TEST_F(VelmorGridTest, SetRowStringsPlacesFieldsByLayout) {
  const struct {
    const char* name;
    TFileFormat format;
    Records records;
    std::vector<Row> rows;
  } cases[] = {
      {"NE before a Compute", fmNE, {"45.5,10.25"}, {{"1", "45.5", "10.25", "", "", ""}}},
      {"NE after a Compute: N without its blanks",
       fmNE,
       {"45.5,10.25,  5.1234"},
       {{"1", "45.5", "10.25", "", "5.1234", ""}}},
      {"NE numbers the rows",
       fmNE,
       {"1,2", "3,4", "5,6"},
       {{"1", "1", "2", "", "", ""}, {"2", "3", "4", "", "", ""}, {"3", "5", "6", "", "", ""}}},
      {"NE ignores fields beyond its own", fmNE, {"1,2,3,4,5"}, {{"1", "1", "2", "", "3", ""}}},
      {"NEZ before a Compute",
       fmNEZ,
       {"13.75,100.5,10.0", "1,2,3"},
       {{"1", "13.75", "100.5", "10.0", "", ""}, {"2", "1", "2", "3", "", ""}}},
      {"NEZ after a Compute",
       fmNEZ,
       {"13.75,100.5,10.0,-30.1234,  40.123"},
       {{"1", "13.75", "100.5", "10.0", "-30.1234", "40.123"}}},
      {"NEZ with N but no H", fmNEZ, {"1,2,3,  4.0000"}, {{"1", "1", "2", "3", "4.0000", ""}}},
      {"PNE shows the point id",
       fmPNE,
       {"A7,45.5,10.25", "B8,1,2,  0.5000"},
       {{"A7", "45.5", "10.25", "", "", ""}, {"B8", "1", "2", "", "0.5000", ""}}},
      {"PNE with an empty point id", fmPNE, {",12.5,100.25"}, {{"", "12.5", "100.25", "", "", ""}}},
      {"PNE with a quoted point id",
       fmPNE,
       {"\"A 1\",12.5,100.25"},
       {{"A 1", "12.5", "100.25", "", "", ""}}},
      {"PNEZ before and after a Compute",
       fmPNEZ,
       {"P1,1,2,3", "P2,1,2,3,  4.0000,  -1.000"},
       {{"P1", "1", "2", "3", "", ""}, {"P2", "1", "2", "3", "4.0000", "-1.000"}}},
  };
  for (const auto& c : cases) {
    // Empties the cells before each case. SetRowStrings then sets the row count to the number of
    // records plus 2.
    grid.ClearContents();
    grid.FileFormat = c.format;
    grid.SetRowStrings(c.records);
    ASSERT_EQ(grid.RowCount(), static_cast<int>(c.records.size()) + 2) << c.name;
    for (size_t i = 0; i < c.rows.size(); ++i) {
      EXPECT_EQ(RowCells(static_cast<int>(i) + 2), c.rows[i]) << c.name << ", record " << i;
    }
    // The title row reads "Point" although this test never calls FillAndFormatToCells.
    EXPECT_EQ(RowCells(0)[0], "Point") << c.name;
  }
}

TEST_F(VelmorGridTest, SetRowStringsNeverEmptiesACell) {
  grid.FileFormat = fmNEZ;
  grid.SetRowStrings({"1,2,3,  4.0000,  -1.000"});
  grid.SetRowStrings({"5,6,7"});
  // Only fields present in a record are written. "5,6,7" has no fourth or fifth field, so columns
  // 4 and 5 keep the earlier values.
  EXPECT_EQ(RowCells(2), (Row{"1", "5", "6", "7", "4.0000", "-1.000"}));

  grid.FileFormat = fmNE;
  grid.SetCells(3, 2, "kept");
  // An NE record leaves column 3 alone, so "kept" survives, and column 0 is renumbered "1".
  grid.SetRowStrings({"8,9"});
  EXPECT_EQ(RowCells(2), (Row{"1", "8", "9", "kept", "4.0000", "-1.000"}));
}

TEST_F(VelmorGridTest, AShortRecordRaisesTheListIndexError) {
  const struct {
    TFileFormat format;
    const char* record;
    const char* message;
  } cases[] = {
      {fmNE, "", "List index (0) out of bounds"},
      {fmNE, "45.5", "List index (1) out of bounds"},
      {fmNEZ, "45.5,10.25", "List index (2) out of bounds"},
      {fmPNE, "A,45.5", "List index (2) out of bounds"},
      {fmPNEZ, "A,45.5,10.25", "List index (3) out of bounds"},
  };
  for (const auto& c : cases) {
    grid.ClearContents();
    grid.FileFormat = c.format;
    try {
      grid.SetRowStrings({"1,2,3,4", c.record, "5,6,7,8"});
      ADD_FAILURE() << "no error for '" << c.record << "'";
    } catch (const EStringListError& e) {
      EXPECT_EQ(e.Message(), c.message) << c.record;
    }
    // The row count is set to 3 records plus 2 before filling starts, and it stays after the
    // error.
    EXPECT_EQ(grid.RowCount(), 5) << c.record;
    // Under the P formats, field 0 is the point id, so column 1 of row 2 holds "2" instead of "1".
    EXPECT_EQ(grid.Cells(1, 2), c.format == fmNE || c.format == fmNEZ ? "1" : "2")
        << "the rows before it stay filled";
    EXPECT_EQ(grid.Cells(2, 4), "") << "the rows after it stay empty";
  }
}

TEST_F(VelmorGridTest, AnEmptyListLeavesOnlyTheHeaderRows) {
  grid.FillAndFormatToCells();
  grid.SetRowStrings({});
  EXPECT_EQ(grid.RowCount(), 2);
  EXPECT_EQ(RowCells(1)[1], "(degree)");
}

TEST_F(VelmorGridTest, AShorterImportShowsNoOldValues) {
  grid.FillAndFormatToCells();
  grid.FileFormat = fmPNEZ;
  grid.SetRowStrings(
      {"A,1,2,3,  4.0000,  -1.000", "B,5,6,7,  8.0000,  -1.000", "C,9,9,9,  9.0000,  -0.000"});
  // Clearing empties rows 2 to 4 but keeps five rows and the header text.
  grid.ClearContents();
  EXPECT_EQ(grid.RowCount(), 5) << "clearing keeps the row count";
  for (int row = 2; row < 5; ++row) EXPECT_EQ(RowCells(row), Row(6)) << row;
  EXPECT_EQ(RowCells(0)[5], "Orthometric");

  grid.SetRowStrings({"D,1,2,3"});
  EXPECT_EQ(grid.RowCount(), 3);
  EXPECT_EQ(RowCells(2), (Row{"D", "1", "2", "3", "", ""}));
  // Growing back to 5 rows brings row 3 back empty, with nothing left over from record B.
  grid.SetRowCount(5);
  EXPECT_EQ(RowCells(3), Row(6)) << "a row that comes back is empty";

  // Nothing is painted in the result cells of the remaining row.
  const QImage image = Grab();
  for (const int col : {4, 5}) {
    // With a 4-pixel inset, no ink in columns 4 and 5 of row 2 means no stale results are painted.
    EXPECT_FALSE(InkIn(image, grid.CellRect(col, 2), WindowColour(), 4).box.isValid()) << col;
  }
}

TEST_F(VelmorGridTest, PrepareCanvasSetsColumnColoursWithoutHighlight) {
  // Every draw state must give the same result, so selection and focus never change the brush.
  const TGridDrawState states[] = {0, gdSelected, gdFocused, gdSelected | gdFocused, gdFixed};
  const struct {
    int col, row;
    TTextAlignment alignment;
    TColor font, brush;
  } cases[] = {
      {0, 0, taCenter, clBlack, clMoneyGreen},     {3, 0, taCenter, clBlack, clMoneyGreen},
      {5, 1, taCenter, clBlack, clMoneyGreen},     {0, 2, taCenter, 0x008000, clDefault},
      {1, 2, taRightJustify, 0xFF0000, clDefault}, {2, 7, taRightJustify, 0xFF0000, clDefault},
      {3, 3, taRightJustify, 0x800080, clDefault}, {4, 99, taRightJustify, 0x008000, clDefault},
      {5, 2, taRightJustify, 0x000080, clDefault},
  };
  for (const auto& c : cases) {
    for (const TGridDrawState state : states) {
      TCanvas& canvas = grid.Canvas();
      // Style, layout and single-line are preset to unusual values, to show that PrepareCanvas
      // leaves them alone.
      canvas.Font.Style = fsItalic;
      canvas.TextStyle.Layout = tlBottom;
      canvas.TextStyle.SingleLine = false;
      grid.PrepareCanvas(c.col, c.row, state);
      const std::string where =
          std::to_string(c.col) + "," + std::to_string(c.row) + " state " + std::to_string(state);
      EXPECT_EQ(canvas.TextStyle.Alignment, c.alignment) << where;
      EXPECT_EQ(canvas.Font.Color, c.font) << where;
      EXPECT_EQ(canvas.Brush.Color, c.brush) << where;
      EXPECT_EQ(canvas.Brush.Style, bsSolid) << where;
      EXPECT_EQ(canvas.Font.Name, "Arial") << where;
      EXPECT_EQ(canvas.Font.Size, 11) << where;
      // Only those settings change.
      EXPECT_EQ(canvas.Font.Style, fsItalic) << where;
      EXPECT_EQ(canvas.TextStyle.Layout, tlBottom) << where;
      EXPECT_FALSE(canvas.TextStyle.SingleLine) << where;
    }
  }
  grid.Canvas().Font.Style = 0;
  // QFontInfo reports the font actually matched, so the family is the one substituted for Arial.
  // The canvas font comes out at 11 pixels while the grid's own font stays at 9.
  const QFontInfo cellFont(grid.Canvas().Font.ToQFont());
  EXPECT_EQ(cellFont.family(), "Liberation Sans");
  EXPECT_EQ(cellFont.pixelSize(), 11);
  EXPECT_EQ(QFontInfo(grid.Font().ToQFont()).pixelSize(), 9);
}

TEST_F(VelmorGridTest, PaintsColumnColoursAlignmentsAndHeaders) {
  grid.FillAndFormatToCells();
  grid.FileFormat = fmPNEZ;
  // Every field is "8|8", so each of the six columns gets visible ink.
  grid.SetRowStrings({"8|8,8|8,8|8,8|8,8|8,8|8", "8|8,8|8,8|8,8|8,8|8,8|8"});
  // Row 2 is current and selected, and the first and second columns of row 3 are selected
  // too: none of them is highlighted.
  QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, QPoint(20, 60));
  QTest::mouseMove(grid.viewport(), QPoint(60, 90));
  QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, QPoint(60, 90));
  ASSERT_EQ(grid.Selection(), (TGridRect{0, 2, 1, 3}));
  const QImage image = Grab();

  const TColor textColours[] = {0x008000, 0xFF0000, 0xFF0000, 0x800080, 0x008000, 0x000080};
  for (int row = 2; row <= 3; ++row) {
    for (int col = 0; col < 6; ++col) {
      const TRect cell = grid.CellRect(col, row);
      const std::string where = std::to_string(col) + "," + std::to_string(row);
      // A background pixel 4 pixels inside equal to the window colour shows that selected cells
      // are not highlighted.
      EXPECT_EQ(image.pixelColor(cell.Left + 4, cell.Top + 4), WindowColour()) << where;
      const Ink ink = InkIn(image, cell, WindowColour(), 3);
      ASSERT_TRUE(ink.box.isValid()) << where;
      EXPECT_LE(Distance(ink.strongest, Rgb(textColours[col])), 40)
          << where << ": " << ink.strongest.name().toStdString();
      const int centre = (cell.Left + cell.Right) / 2;
      if (col == 0) {
        // Column 0 is centred: the midpoint of its ink is within 2 pixels of the cell centre. The
        // other columns are right-aligned: ink ends within 6 pixels of the right edge and starts
        // past the centre.
        EXPECT_LE(std::abs((ink.box.left() + ink.box.right() + 1) / 2 - centre), 2) << where;
      } else {
        EXPECT_GE(ink.box.right(), cell.Right - 6) << "right-aligned " << where;
        EXPECT_GT(ink.box.left(), centre) << "right-aligned " << where;
      }
    }
  }
  for (int col = 0; col < 6; ++col) {
    const TRect cell = grid.CellRect(col, 0);
    EXPECT_EQ(image.pixelColor(cell.Left + 2, cell.Top + 3), Rgb(clMoneyGreen)) << col;
    const Ink ink = InkIn(image, cell, Rgb(clMoneyGreen), 2);
    EXPECT_LE(Distance(ink.strongest, Qt::black), 40) << col;
    EXPECT_LE(std::abs((ink.box.left() + ink.box.right() + 1) / 2 - (cell.Left + cell.Right) / 2),
              2)
        << "centred title " << col;
  }
  // Grid lines and the border.
  const TRect cell = grid.CellRect(2, 3);
  // The last column and the last row of pixels in a cell carry the grid line colour.
  EXPECT_EQ(image.pixelColor(cell.Right - 1, cell.Top + 10), Rgb(0xF0CAA6));
  EXPECT_EQ(image.pixelColor(cell.Left + 10, cell.Bottom - 1), Rgb(0xF0CAA6));
  // Grabs the whole widget, not the viewport, so x 0 lands on the border.
  EXPECT_EQ(grid.grab().toImage().pixelColor(0, 100), Rgb(0xF0CAA6));
}

TEST_F(VelmorGridTest, ContainerStringsSkipTitlesAndPointColumn) {
  grid.FillAndFormatToCells();
  grid.FileFormat = fmNEZ;
  grid.SetRowStrings({"13.75,100.5,10.0,-30.1234,  40.123", "1,2,3"});
  grid.GetContainerStrings();
  // Rows from the unit row onward, columns 1 to 5, joined by tabs, with each row ended by CR.
  // Empty result cells give the run of tabs in "1\t2\t3\t\t\r".
  EXPECT_EQ(grid.ClipText,
            "(degree)\t(degree)\tHeight(m.)\tHeight (m.)\tHeight (m.)\r"
            "13.75\t100.5\t10.0\t-30.1234\t40.123\r"
            "1\t2\t3\t\t\r");
  grid.ClipText.clear();
  // ClipText was cleared, so this shows CopyTextToClipboard rebuilds it before putting it on the
  // clipboard.
  grid.CopyTextToClipboard();
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), grid.ClipText);
  EXPECT_EQ(grid.ClipText.substr(0, 8), "(degree)");
}

TEST(VelmorGridWords, RemoveAndStripFirstWord) {
  const struct {
    std::string s;
    std::string removed, left, stripped;
  } cases[] = {
      {"a,b,c", "a", "b,c", "b,c"}, {"abc", "", "abc", "abc"},  // no delimiter: S stays
      {",abc", "", "abc", "abc"},  // a leading delimiter gives the empty text before it
      {"abc,", "abc", "", ""},      {",", "", "", ""},         {"", "", "", ""},
  };
  for (const auto& c : cases) {
    std::string s = c.s;
    // RemoveFirstWord returns the text before the first delimiter and removes it, with the
    // delimiter, from s. StripFirstWord returns what would be left without changing its argument.
    EXPECT_EQ(TVelmorGrid::RemoveFirstWord(',', s), c.removed) << "'" << c.s << "'";
    EXPECT_EQ(s, c.left) << "'" << c.s << "'";
    EXPECT_EQ(TVelmorGrid::StripFirstWord(',', c.s), c.stripped) << "'" << c.s << "'";
  }
}

TEST_F(VelmorGridTest, AMillionRecordsFillAndScrollToTheEndQuickly) {
  constexpr int kRecords = 1000000;
  Records records;
  records.reserve(kRecords);
  for (int i = 0; i < kRecords; ++i) {
    records.push_back("P" + std::to_string(i) + ",45.123456,10.123456,123.456,  5.1234,  118.222");
  }
  grid.FillAndFormatToCells();
  grid.FileFormat = fmPNEZ;
  QElapsedTimer timer;
  timer.start();
  grid.SetRowStrings(records);
  const qint64 fill = timer.restart();
  grid.viewport()->repaint();
  const qint64 firstPaint = timer.restart();
  // kRecords + 1 is the index of the last row: records plus two header rows, minus one.
  grid.SetRow(kRecords + 1);
  grid.viewport()->repaint();
  const qint64 scrollToEnd = timer.restart();
  for (int step = 0; step < 20; ++step) {
    grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum() / 20 * step);
    grid.viewport()->repaint();
  }
  const qint64 twentyScrolls = timer.restart();
  grid.ClearContents();
  const qint64 clear = timer.restart();
  std::cout << "1M records: fill " << fill << " ms, first paint " << firstPaint
            << " ms, scroll to the end " << scrollToEnd << " ms, 20 scrolls " << twentyScrolls
            << " ms, clear " << clear << " ms\n";

  // Painting costs the same at any row: a generous bound that only a scan of the rows breaks.
  EXPECT_LT(scrollToEnd, 500);
  EXPECT_LT(twentyScrolls, 2000);
  // ClearContents emptied the cells, so the records are loaded again before checking the last row.
  grid.SetRowStrings(records);
  grid.SetRow(kRecords + 1);
  const TRect last = grid.CellRect(0, kRecords + 1);
  EXPECT_EQ(last.Height(), 30);
  EXPECT_LE(last.Bottom, grid.viewport()->height());
  EXPECT_EQ(grid.Cells(0, kRecords + 1), "P999999");
  // Ink in the last row shows it is painted after the jump to the end.
  const Ink ink = InkIn(grid.viewport()->grab().toImage(), last, WindowColour(), 4);
  EXPECT_TRUE(ink.box.isValid()) << "the last row is drawn";
}

}  // namespace
