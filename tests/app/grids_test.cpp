/*
 * Tests the string grid through its setters, cell access, hit testing and mouse input simulated
 * with Qt's test tools. Every test starts from the fixture's shown grid: 4 columns, 50 rows, two
 * fixed rows, one fixed column, rows 20 pixels high and columns 60 wide. Expected pixel positions
 * follow from those numbers. NaiveTop works out a row's top on its own, without the grid's layout
 * code, and CellCentre gives click points. The fixture waits until the window is exposed, because
 * clicks and geometry need a laid-out viewport.
 */
#include "platform/lcl/grids.h"

#include <gtest/gtest.h>

#include <QScrollBar>
#include <QTest>
#include <string>
#include <vector>

namespace {

class StringGridTest : public ::testing::Test {
 protected:
  void SetUp() override {
    grid.SetColCount(4);
    grid.SetRowCount(50);
    grid.SetFixedRows(2);
    grid.SetFixedCols(1);
    grid.SetDefaultRowHeight(20);
    for (int c = 0; c < 4; ++c) grid.SetColWidths(c, 60);
    // At 300 by 300 pixels and 20 pixels a row, only about 15 of the 50 rows fit, so the vertical
    // scroll bar has a range to test.
    grid.resize(300, 300);
    grid.show();
    // An ASSERT in SetUp stops the test before its body runs, so no test works on a window that
    // was never exposed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
  }

  // The top of a row in the viewport, summed row by row.
  int NaiveTop(int row) const {
    // Fixed rows ignore scrolling, and every other row moves up by the scroll bar's value. With
    // all rows 20 high and the scroll bar at 13, row 5 sits at 100 - 13 = 87.
    int y = 0;
    for (int r = 0; r < row; ++r) y += grid.RowHeights(r);
    return row < grid.FixedRows() ? y : y - grid.verticalScrollBar()->value();
  }

  // Integer midpoint of the cell rectangle. Column 1 spans 60 to 120, so its centre x is 90.
  QPoint CellCentre(int col, int row) const {
    const TRect r = grid.CellRect(col, row);
    return QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  }

  TStringGrid grid{nullptr};
};

TEST_F(StringGridTest, RowCountDropsAndAddsEmptyRows) {
  grid.SetCells(2, 10, "ten");
  grid.SetCells(2, 40, "forty");
  grid.SetRowHeights(40, 33);
  // A click on (1,3) followed by a shift-click on (2,5) selects columns 1 to 2 and rows 3 to 5.
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, CellCentre(1, 3));
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ShiftModifier, CellCentre(2, 5));
  grid.SetRowCount(50);
  EXPECT_EQ(grid.Selection(), (TGridRect{1, 3, 2, 5})) << "the same rows keep the selection";
  // Shrinking to 20 rows drops row 40 with its text and its height of 33, but row 10 survives.
  grid.SetRowCount(20);
  EXPECT_EQ(grid.RowCount(), 20);
  EXPECT_EQ(grid.Cells(2, 10), "ten");
  grid.SetRowCount(50);
  EXPECT_EQ(grid.Cells(2, 40), "") << "a dropped row comes back empty";
  EXPECT_EQ(grid.RowHeights(40), 20) << "and of the default height";
  EXPECT_EQ(grid.Cells(2, 10), "ten");
  // Only rows 0 to 3 remain, so rows 4 and 5 of the selection are lost. The expected selection is
  // the single cell at column 2, row 3, and the current row stays 3.
  grid.SetRowCount(4);
  EXPECT_EQ(grid.Selection(), (TGridRect{2, 3, 2, 3})) << "a selection that loses its rows goes";
  EXPECT_EQ(grid.Row(), 3);
}

TEST_F(StringGridTest, CellsOutsideTheGridRaise) {
  // Each pair lies one step past an edge: column -1 or 4 with 4 columns, and row -1 or 50 with 50
  // rows.
  for (const auto& [col, row] :
       std::vector<std::pair<int, int>>{{-1, 0}, {4, 0}, {0, -1}, {0, 50}}) {
    EXPECT_THROW(grid.Cells(col, row), EGridException) << col << "," << row;
    EXPECT_THROW(grid.SetCells(col, row, "x"), EGridException) << col << "," << row;
  }
}

TEST_F(StringGridTest, RowPositionsFollowEveryHeightAtEveryScrollPosition) {
  // 100000 rows with uneven heights: fixed row 0 is 25 high, so fixed row 1 starts at 25. Row 6
  // has zero height, and rows 700 and 99999 differ from their neighbours. The scroll values
  // include the scroll bar's maximum.
  grid.SetRowCount(100000);
  grid.SetRowHeights(0, 25);
  grid.SetRowHeights(5, 7);
  grid.SetRowHeights(6, 0);
  grid.SetRowHeights(700, 55);
  grid.SetRowHeights(99999, 41);
  for (const int scroll : {0, 13, 1000, 13990, grid.verticalScrollBar()->maximum()}) {
    grid.verticalScrollBar()->setValue(scroll);
    ASSERT_EQ(grid.verticalScrollBar()->value(), scroll);
    const int top = grid.TopRow();
    // Starts at row 2 so the fixed rows are skipped, and checks at most 12 rows from the top row.
    for (int row = std::max(2, top); row < std::min(top + 12, grid.RowCount()); ++row) {
      const TRect r = grid.CellRect(1, row);
      // A row that has a real height but is clipped to nothing behind the fixed rows is skipped.
      // Row 6, whose height really is 0, is still checked.
      if (r.Height() == 0 && grid.RowHeights(row) != 0) continue;  // scrolled under the titles
      EXPECT_EQ(r.Top, NaiveTop(row)) << "row " << row << " at scroll " << scroll;
      EXPECT_EQ(r.Height(), grid.RowHeights(row)) << "row " << row;
      // 45 is the bottom of the fixed rows (25 + 20). Hit testing at the top pixel and at Bottom -
      // 1 shows that a row covers Top up to, but not including, Bottom.
      if (r.Height() > 0 && r.Top >= 45) {
        EXPECT_EQ(grid.MouseToCell(r.Left + 1, r.Top).Y, row) << "row " << row;
        EXPECT_EQ(grid.MouseToCell(r.Left + 1, r.Bottom - 1).Y, row) << "row " << row;
      }
    }
    // The fixed rows stay on top.
    EXPECT_EQ(grid.CellRect(1, 0).Top, 0);
    EXPECT_EQ(grid.CellRect(1, 1).Top, 25);
    // y 30 falls inside fixed row 1, which spans 25 to 45, whatever the scroll position.
    EXPECT_EQ(grid.MouseToCell(70, 30).Y, 1);
  }
  // The last row can be scrolled fully into view.
  grid.SetRow(99999);
  const TRect last = grid.CellRect(1, 99999);
  EXPECT_EQ(last.Height(), 41);
  EXPECT_LE(last.Bottom, grid.viewport()->height());
}

TEST_F(StringGridTest, CleanEmptiesTheZonesGiven) {
  // Writes column and row digits into rows 0 to 3, such as "21" for column 2, row 1. It runs again
  // before each case, so the cases cannot affect one another.
  auto fill = [&] {
    for (int r = 0; r < 4; ++r) {
      for (int c = 0; c < 4; ++c) grid.SetCells(c, r, std::to_string(c) + std::to_string(r));
    }
  };
  // Which of (corner, fixed row, fixed column, normal) cells keep their text.
  const struct {
    TGridZoneSet zones;
    bool corner, fixedRow, fixedCol, normal;
  } cases[] = {
      {gzNormal, true, true, true, false},
      {gzFixedRows, true, false, true, true},
      {gzFixedCols, true, true, false, true},
      {gzFixedCells, false, true, true, true},
      {gzNormal | gzFixedRows | gzFixedCols | gzFixedCells, false, false, false, false},
  };
  // (0,0) lies in both a fixed row and the fixed column, (2,1) only in a fixed row, (0,3) only in
  // the fixed column, and (3,2) in neither. The table shows that gzFixedCells clears only the
  // corner.
  for (const auto& c : cases) {
    fill();
    grid.Clean(c.zones);
    EXPECT_EQ(grid.Cells(0, 0) == "00", c.corner) << c.zones;
    EXPECT_EQ(grid.Cells(2, 1) == "21", c.fixedRow) << c.zones;
    EXPECT_EQ(grid.Cells(0, 3) == "03", c.fixedCol) << c.zones;
    EXPECT_EQ(grid.Cells(3, 2) == "32", c.normal) << c.zones;
  }
}

TEST_F(StringGridTest, SetRowMakesTheRowCurrentAndScrollsItIntoView) {
  grid.SetRow(45);
  EXPECT_EQ(grid.Row(), 45);
  // The selection collapses to the current cell, in column 1, the first non-fixed column.
  EXPECT_EQ(grid.Selection(), (TGridRect{1, 45, 1, 45}));
  const TRect r = grid.CellRect(1, 45);
  // 40 is the bottom of the two 20-pixel fixed rows, so row 45 must be visible below them.
  EXPECT_GE(r.Top, 40);
  EXPECT_LE(r.Bottom, grid.viewport()->height());
  grid.SetRow(3);
  EXPECT_EQ(grid.TopRow(), 3);
  // 1 is a fixed row, 50 is past the last row and -1 is negative. None of them moves the current
  // row away from 3.
  for (const int outside : {1, 50, -1}) {
    grid.SetRow(outside);
    EXPECT_EQ(grid.Row(), 3) << outside;
  }
}

TEST_F(StringGridTest, ClickSelectsACellAndDragSelectsARange) {
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, CellCentre(2, 4));
  EXPECT_EQ(grid.Row(), 4);
  EXPECT_EQ(grid.Col(), 2);
  EXPECT_EQ(grid.Selection(), (TGridRect{2, 4, 2, 4}));

  QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, CellCentre(3, 6));
  QTest::mouseMove(grid.viewport(), CellCentre(1, 3));
  QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, CellCentre(1, 3));
  // A drag from (3,6) to (1,3) gives a rectangle with its sides in order, and the current row
  // follows the end of the drag.
  EXPECT_EQ(grid.Selection(), (TGridRect{1, 3, 3, 6}));
  EXPECT_EQ(grid.Row(), 3);

  QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ShiftModifier, CellCentre(2, 8));
  // The anchor is (3,6), where the drag started. Shift-clicking (2,8) therefore spans columns 2 to
  // 3 and rows 6 to 8.
  EXPECT_EQ(grid.Selection(), (TGridRect{2, 6, 3, 8})) << "shift-click extends from the anchor";

  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, CellCentre(0, 5));
  EXPECT_EQ(grid.Row(), 8) << "a fixed cell is not selectable";

  grid.SetOptions(grid.Options() & ~goRangeSelect);
  QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, CellCentre(3, 6));
  QTest::mouseMove(grid.viewport(), CellCentre(1, 3));
  QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, CellCentre(1, 3));
  // Without goRangeSelect, only the pressed cell is selected.
  EXPECT_EQ(grid.Selection(), (TGridRect{3, 6, 3, 6}));
}

TEST_F(StringGridTest, DraggingABorderResizesWithTheSizingOptions) {
  auto drag = [&](QPoint from, QPoint to) {
    QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, from);
    QTest::mouseMove(grid.viewport(), to);
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, to);
  };
  // Column 1's right border in the titles, row 3's bottom border in the fixed column.
  const QPoint colBorder(grid.CellRect(1, 0).Right - 1, 10);
  // x 30 is inside fixed column 0. Row 3 spans 60 to 80, so y is 79.
  const QPoint rowBorder(30, grid.CellRect(0, 3).Bottom - 1);

  drag(colBorder, colBorder + QPoint(25, 0));
  drag(rowBorder, rowBorder + QPoint(0, 12));
  EXPECT_EQ(grid.ColWidths(1), 60) << "no sizing without goColSizing";
  EXPECT_EQ(grid.RowHeights(3), 20) << "no sizing without goRowSizing";

  grid.SetOptions(grid.Options() | goColSizing | goRowSizing);
  drag(colBorder, colBorder + QPoint(25, 0));
  drag(rowBorder, rowBorder + QPoint(0, 12));
  // 60 + 25 for the column and 20 + 12 for the row.
  EXPECT_EQ(grid.ColWidths(1), 85);
  EXPECT_EQ(grid.RowHeights(3), 32);

  // Borders inside the normal cells select instead, while there are fixed rows and columns.
  const QPoint inner(grid.CellRect(2, 5).Right - 1, grid.CellRect(2, 5).Bottom - 1);
  drag(inner, inner + QPoint(20, 20));
  EXPECT_EQ(grid.ColWidths(2), 60);
  EXPECT_EQ(grid.RowHeights(5), 20);

  // Without fixed columns a row border is taken in any column.
  grid.SetFixedCols(0);
  // x 150 is in a normal column. Dragging row 5's bottom border up by 10 leaves 20 - 10 = 10.
  const QPoint anyRowBorder(150, grid.CellRect(2, 5).Bottom - 1);
  drag(anyRowBorder, anyRowBorder + QPoint(0, -10));
  EXPECT_EQ(grid.RowHeights(5), 10);
}

TEST_F(StringGridTest, OwnPreparationColoursFixedSelectedAndFocusedCells) {
  grid.SetFixedColor(clSkyBlue);
  grid.SetColor(clCream);
  TFont font;
  font.Name = "Arial";
  font.Size = 13;
  grid.SetFont(font);
  // The palette's highlight is turned into a TColor so it can be compared with the canvas brush.
  const TColor highlight = [&] {
    const QColor c = grid.palette().color(QPalette::Highlight);
    return RGBToColor(c.red(), c.green(), c.blue());
  }();
  const struct {
    TGridOptions extra;
    TGridDrawState state;
    TColor brush;
  } cases[] = {
      {0, gdFixed, clSkyBlue},
      {0, 0, clCream},
      {0, gdSelected, highlight},
      {0, gdSelected | gdFocused, clCream},
      {goDrawFocusSelected, gdSelected | gdFocused, highlight},
  };
  // Each case gives the brush colour for one draw state under the given options. Selected and
  // focused keeps the normal colour unless goDrawFocusSelected is set.
  for (const auto& c : cases) {
    grid.SetOptions(kDefaultGridOptions | c.extra);
    // Set to right-justified before each call, so the check below shows that PrepareCanvas resets
    // it to left.
    grid.Canvas().TextStyle.Alignment = taRightJustify;
    grid.PrepareCanvas(1, 3, c.state);
    EXPECT_EQ(grid.Canvas().Brush.Color, c.brush) << c.state << " " << c.extra;
    EXPECT_EQ(grid.Canvas().Brush.Style, bsSolid);
    EXPECT_EQ(grid.Canvas().Font.Size, 13);
    EXPECT_EQ(grid.Canvas().TextStyle.Alignment, taLeftJustify);
    EXPECT_EQ(grid.Canvas().TextStyle.Layout, tlCenter);
  }
}

}  // namespace
