// The string grid: cells of text in rows and columns, fixed rows and columns that stay in place
// while the rest scrolls, per-row heights and per-column widths, cell and range selection, and a
// PrepareCanvas hook that decides the font, brush and alignment of every painted cell. Only the
// visible rows are painted, and row positions are computed from the default height and the few
// rows of another height, so a grid of a million rows scrolls as fast as one of a hundred.
#pragma once

#include <QAbstractScrollArea>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/core/exceptions.h"
#include "platform/lcl/forms.h"
#include "platform/lcl/graphics.h"
#include "platform/lcl/types.h"

enum TGridOption : unsigned {
  goFixedVertLine = 1 << 0,
  goFixedHorzLine = 1 << 1,
  goVertLine = 1 << 2,
  goHorzLine = 1 << 3,
  goRangeSelect = 1 << 4,
  goDrawFocusSelected = 1 << 5,
  goRowSizing = 1 << 6,
  goColSizing = 1 << 7,
  goEditing = 1 << 8,  // kept as a setting; the grid never edits
  goSmoothScroll = 1 << 9,
};
using TGridOptions = unsigned;
constexpr TGridOptions kDefaultGridOptions =
    goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect | goSmoothScroll;

enum TGridDrawStateFlag : unsigned { gdSelected = 1, gdFocused = 2, gdFixed = 4 };
using TGridDrawState = unsigned;

enum TGridZone : unsigned { gzNormal = 1, gzFixedCols = 2, gzFixedRows = 4, gzFixedCells = 8 };
using TGridZoneSet = unsigned;

enum TTitleStyle { tsLazarus, tsStandard, tsNative };

struct TGridRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  bool operator==(const TGridRect&) const = default;
};

// A cell address outside the grid.
class EGridException : public Exception {
 public:
  using Exception::Exception;
  const char* ClassName() const override { return "EGridException"; }
};

class TStringGrid : public QAbstractScrollArea {
 public:
  explicit TStringGrid(QWidget* parent);
  ~TStringGrid() override;

  int ColCount() const { return static_cast<int>(colWidths_.size()); }
  void SetColCount(int count);
  // Rows beyond a smaller count go with their texts and heights; new rows are empty.
  int RowCount() const { return static_cast<int>(rows_.size()); }
  void SetRowCount(int count);
  int FixedRows() const { return fixedRows_; }
  void SetFixedRows(int count);
  int FixedCols() const { return fixedCols_; }
  void SetFixedCols(int count);

  int DefaultRowHeight() const { return defaultRowHeight_; }
  // Every row takes the new height; rows given their own height afterwards keep theirs.
  void SetDefaultRowHeight(int height);
  int RowHeights(int row) const;
  void SetRowHeights(int row, int height);
  int DefaultColWidth() const { return defaultColWidth_; }
  void SetDefaultColWidth(int width);
  int ColWidths(int col) const;
  void SetColWidths(int col, int width);

  TColor FixedColor() const { return fixedColor_; }
  void SetFixedColor(TColor color);
  TColor Color() const { return color_; }
  void SetColor(TColor color);
  TColor GridLineColor() const { return gridLineColor_; }
  void SetGridLineColor(TColor color);
  TFormBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TFormBorderStyle style);
  TColor BorderColor() const { return borderColor_; }
  void SetBorderColor(TColor color);
  int BorderWidth() const { return borderWidth_; }
  void SetBorderWidth(int width);
  const TFont& Font() const { return font_; }
  void SetFont(const TFont& font);
  // Not flat: fixed cells carry a light bevel on their top and left edges.
  bool Flat() const { return flat_; }
  void SetFlat(bool flat);
  TTitleStyle TitleStyle() const { return titleStyle_; }
  void SetTitleStyle(TTitleStyle style) { titleStyle_ = style; }
  bool ShowHint() const { return showHint_; }
  void SetShowHint(bool show) { showHint_ = show; }
  TGridOptions Options() const { return options_; }
  void SetOptions(TGridOptions options);

  // The current cell. Setting the row (or column) selects that cell alone and scrolls it into
  // view; values outside the non-fixed cells are ignored.
  int Row() const { return row_; }
  void SetRow(int row);
  int Col() const { return col_; }
  void SetCol(int col);
  const TGridRect& Selection() const { return selection_; }
  // The first non-fixed row and column in view.
  int TopRow() const;
  int LeftCol() const;

  // Raise EGridException for an address outside the grid.
  std::string Cells(int col, int row) const;
  void SetCells(int col, int row, const std::string& text);
  // Empties the cells of the zones given (gzNormal: the non-fixed cells).
  void Clean(TGridZoneSet zones);

  // The cell's rectangle in viewport coordinates, as it is drawn now (right and bottom
  // exclusive); empty when the cell is scrolled out of view.
  TRect CellRect(int col, int row) const;
  // The cell under a viewport position, or (-1, -1).
  TPoint MouseToCell(int x, int y) const;

  // The font, brush and text style the next cell is painted with.
  TCanvas& Canvas() { return canvas_; }
  // Runs before each cell is painted; the grid's own preparation takes the grid's font, the
  // fixed colour for fixed cells, the highlight for selected ones and the cell colour otherwise.
  virtual void PrepareCanvas(int aCol, int aRow, TGridDrawState aState);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  // Positions in the whole sheet, from the top of row 0 and the left of column 0.
  int64_t RowTop(int row) const;
  int64_t ColLeft(int col) const;
  // The row whose span holds sheet position y (y within the rows).
  int RowAtOffset(int64_t y) const;
  int64_t FixedHeight() const { return RowTop(fixedRows_); }
  int64_t FixedWidth() const { return ColLeft(fixedCols_); }
  // Sheet position shown at the viewport's first scrolled pixel.
  int64_t ScrollTop() const;
  int64_t ScrollLeft() const;
  int ViewY(int64_t sheetY, int row) const;
  int ViewX(int64_t sheetX, int col) const;
  // Which border (row below, or column right of) a viewport position grabs, or -1.
  int RowBorderAt(int x, int y) const;
  int ColBorderAt(int x, int y) const;

  void UpdateScrollBars();
  void UpdateMargins();
  void Changed();
  void CheckCell(int col, int row) const;
  void ScrollIntoView(int col, int row);
  void SelectCell(int col, int row, bool extend);
  void ResetSelection();
  void PaintCell(QPainter& p, int col, int row, const QRect& r);

  std::vector<std::vector<std::string>> rows_;  // a row's cells, allocated at its first text
  std::map<int, int> rowHeights_;               // only the rows not of the default height
  std::vector<int> colWidths_;
  int fixedRows_ = 1;
  int fixedCols_ = 1;
  int defaultRowHeight_ = 20;
  int defaultColWidth_ = 64;
  TColor fixedColor_ = clBtnFace;
  TColor color_ = clWindow;
  TColor gridLineColor_ = clSilver;
  TFormBorderStyle borderStyle_ = bsSingle;
  TColor borderColor_ = clDefault;
  int borderWidth_ = 0;
  TFont font_;
  bool flat_ = false;
  TTitleStyle titleStyle_ = tsLazarus;
  bool showHint_ = false;
  TGridOptions options_ = kDefaultGridOptions;
  int row_ = 1;
  int col_ = 1;
  TGridRect selection_{1, 1, 1, 1};
  TPoint anchor_{1, 1};  // the fixed corner of a range selection
  TCanvas canvas_;
  QFont paintedFont_;
  TFont paintedTFont_;
  bool paintPending_ = false;

  enum class Drag { None, Select, RowSize, ColSize };
  Drag drag_ = Drag::None;
  int dragIndex_ = -1;  // the row or column being resized
  int dragStart_ = 0;   // mouse position and size when the resize began
  int dragStartSize_ = 0;
};
