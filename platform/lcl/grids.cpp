/*
 * A Qt scroll area that shows a table of text cells whose leading rows and columns stay put while
 * the rest scrolls, with per-row and per-column sizes, a rectangular selection, and mouse dragging
 * of borders. Each row keeps its own vector of strings, left empty until a non-empty cell is
 * written. Row heights are a sparse map of exceptions to the default height, and column widths use
 * -1 for the default. Positions are computed in 64-bit sheet coordinates and turned into viewport
 * coordinates by subtracting the scroll bar value, for non-fixed rows and columns only. Setters
 * that change geometry call UpdateScrollBars before Changed, which asks for one repaint;
 * paintEvent then runs PrepareCanvas and PaintCell for each visible cell.
 */
#include "platform/lcl/grids.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <climits>

namespace {

// A border is grabbed within this many pixels of it.
constexpr int kGrabDistance = 3;
// Text keeps this distance from the left and right edges of its cell.
constexpr int kCellPadding = 2;
// Dragged rows and columns keep at least this size, so their border can still be grabbed.
constexpr int kMinDraggedSize = 4;

// Left aligned, vertically centred, single line and clipped; PrepareCanvas puts this back before
// every cell, so a style changed for one cell does not carry over to the next.
constexpr TTextStyle kDefaultTextStyle{taLeftJustify, tlCenter, true, true};

// Scroll bars take int: a negative extent (content shorter than the page) becomes 0, and one past
// INT_MAX becomes INT_MAX.
int ClampToInt(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, 0, INT_MAX)); }

// The alpha channel is dropped.
TColor FromQColor(const QColor& c) { return RGBToColor(c.red(), c.green(), c.blue()); }

// Colour is left out: PaintCell sets the pen colour separately, so a change of colour alone does
// not rebuild the cached QFont.
bool SameFont(const TFont& a, const TFont& b) {
  return a.Name == b.Name && a.Height == b.Height && a.Size == b.Size && a.Style == b.Style;
}

}  // namespace

// The canvas target yields no image; the grid only reads the brush, font and text style that
// PrepareCanvas fills in.
TStringGrid::TStringGrid(QWidget* parent)
    : QAbstractScrollArea(parent), canvas_([]() -> QImage* { return nullptr; }) {
  // Five rows with no cell storage yet, and five columns at the default width (-1).
  rows_.resize(5);
  colWidths_.assign(5, -1);
  canvas_.TextStyle = kDefaultTextStyle;
  setFocusPolicy(Qt::StrongFocus);
  // Needed so mouseMoveEvent also gets moves with no button held, which set the split cursor over
  // borders.
  viewport()->setMouseTracking(true);
  setAutoFillBackground(true);
  UpdateMargins();
  UpdateScrollBars();
}

TStringGrid::~TStringGrid() = default;

void TStringGrid::SetColCount(int count) {
  count = std::max(count, 0);
  // Only rows longer than the new count are trimmed; shorter rows stay short, because Cells reads
  // missing entries as empty.
  colWidths_.resize(count, -1);
  for (auto& cells : rows_) {
    if (static_cast<int>(cells.size()) > count) cells.resize(count);
  }
  fixedCols_ = std::min(fixedCols_, count);
  // Keeps the current column among the non-fixed ones, e.g. count 3, fixedCols_ 1, col_ 5 gives
  // clamp(5, 1, 2) = 2; with no columns it becomes fixedCols_.
  col_ = std::clamp(col_, fixedCols_, std::max(fixedCols_, count - 1));
  if (selection_.Right >= count || anchor_.X >= count) ResetSelection();
  UpdateScrollBars();
  Changed();
}

void TStringGrid::SetRowCount(int count) {
  count = std::max(count, 0);
  rows_.resize(count);
  // Gives back the memory of rows that were cut off.
  rows_.shrink_to_fit();
  // Height exceptions for removed rows go, so they do not reappear if the row count grows again.
  rowHeights_.erase(rowHeights_.lower_bound(count), rowHeights_.end());
  fixedRows_ = std::min(fixedRows_, count);
  // With count 0 and no fixed rows this gives max(0, -1) = 0.
  if (row_ >= count) row_ = std::max(fixedRows_, count - 1);
  // A refill of the same rows keeps the selection; one that loses its rows drops it.
  if (selection_.Bottom >= count || anchor_.Y >= count) ResetSelection();
  UpdateScrollBars();
  Changed();
}

void TStringGrid::SetFixedRows(int count) {
  // Any change of the fixed counts collapses the selection onto the current cell, after that cell
  // has been moved out of the fixed band.
  fixedRows_ = std::clamp(count, 0, RowCount());
  row_ = std::max(row_, fixedRows_);
  ResetSelection();
  UpdateScrollBars();
  Changed();
}

void TStringGrid::SetFixedCols(int count) {
  fixedCols_ = std::clamp(count, 0, ColCount());
  col_ = std::max(col_, fixedCols_);
  ResetSelection();
  UpdateScrollBars();
  Changed();
}

void TStringGrid::SetDefaultRowHeight(int height) {
  defaultRowHeight_ = std::max(height, 1);
  // Every row takes the new default height, including rows that had their own height.
  rowHeights_.clear();
  verticalScrollBar()->setSingleStep(defaultRowHeight_);
  UpdateScrollBars();
  Changed();
}

int TStringGrid::RowHeights(int row) const {
  const auto it = rowHeights_.find(row);
  return it == rowHeights_.end() ? defaultRowHeight_ : it->second;
}

void TStringGrid::SetRowHeights(int row, int height) {
  if (row < 0 || row >= RowCount()) return;
  // Height 0 is allowed and hides the row. A height equal to the default is erased, so the map
  // holds only real exceptions, which keeps RowTop and RowAtOffset cheap.
  height = std::max(height, 0);
  if (height == defaultRowHeight_) {
    rowHeights_.erase(row);
  } else {
    rowHeights_[row] = height;
  }
  UpdateScrollBars();
  Changed();
}

void TStringGrid::SetDefaultColWidth(int width) {
  defaultColWidth_ = std::max(width, 0);
  UpdateScrollBars();
  Changed();
}

int TStringGrid::ColWidths(int col) const {
  // Out-of-range columns report the default width instead of failing.
  if (col < 0 || col >= ColCount()) return defaultColWidth_;
  return colWidths_[col] < 0 ? defaultColWidth_ : colWidths_[col];
}

void TStringGrid::SetColWidths(int col, int width) {
  if (col < 0 || col >= ColCount()) return;
  // A stored width, even one equal to the default, is no longer -1, so the column stops following
  // later SetDefaultColWidth calls.
  colWidths_[col] = std::max(width, 0);
  UpdateScrollBars();
  Changed();
}

void TStringGrid::SetFixedColor(TColor color) {
  fixedColor_ = color;
  Changed();
}

void TStringGrid::SetColor(TColor color) {
  color_ = color;
  UpdateMargins();
  Changed();
}

void TStringGrid::SetGridLineColor(TColor color) {
  gridLineColor_ = color;
  Changed();
}

void TStringGrid::SetBorderStyle(TFormBorderStyle style) {
  borderStyle_ = style;
  UpdateMargins();
}

void TStringGrid::SetBorderColor(TColor color) {
  borderColor_ = color;
  UpdateMargins();
}

void TStringGrid::SetBorderWidth(int width) {
  borderWidth_ = std::max(width, 0);
  UpdateMargins();
}

void TStringGrid::SetFont(const TFont& font) {
  font_ = font;
  Changed();
}

void TStringGrid::SetFlat(bool flat) {
  flat_ = flat;
  Changed();
}

void TStringGrid::SetOptions(TGridOptions options) {
  options_ = options;
  Changed();
}

void TStringGrid::SetRow(int row) {
  // Only non-fixed rows are accepted. The selection collapses onto the new cell (no extend), and
  // the view then scrolls to it.
  if (row < fixedRows_ || row >= RowCount()) return;
  SelectCell(col_, row, false);
  ScrollIntoView(col_, row_);
}

void TStringGrid::SetCol(int col) {
  if (col < fixedCols_ || col >= ColCount()) return;
  SelectCell(col, row_, false);
  ScrollIntoView(col_, row_);
}

// ScrollTop is in sheet coordinates, so this is the first scrolled row at least partly in view.
int TStringGrid::TopRow() const { return RowAtOffset(ScrollTop()); }

int TStringGrid::LeftCol() const {
  const int64_t x = ScrollLeft();
  for (int c = fixedCols_; c < ColCount(); ++c) {
    // A linear scan: the first column whose right edge lies past the scrolled left edge.
    if (x < ColLeft(c + 1)) return c;
  }
  return std::max(fixedCols_, ColCount() - 1);
}

void TStringGrid::CheckCell(int col, int row) const {
  if (col < 0 || col >= ColCount() || row < 0 || row >= RowCount()) {
    throw EGridException("Cell (" + std::to_string(col) + ", " + std::to_string(row) +
                         ") is outside the grid");
  }
}

std::string TStringGrid::Cells(int col, int row) const {
  // Throws EGridException for a cell outside the grid.
  CheckCell(col, row);
  const auto& cells = rows_[row];
  // Rows that were never written, or are shorter than col, read as an empty string.
  return col < static_cast<int>(cells.size()) ? cells[col] : std::string();
}

void TStringGrid::SetCells(int col, int row, const std::string& text) {
  CheckCell(col, row);
  auto& cells = rows_[row];
  // Storage for a row is created only on its first non-empty write. Writing "" into such a row
  // stores nothing and asks for no repaint.
  if (cells.empty()) {
    if (text.empty()) return;
    cells.resize(ColCount());
  }
  cells[col] = text;
  Changed();
}

void TStringGrid::Clean(TGridZoneSet zones) {
  for (int r = 0; r < RowCount(); ++r) {
    auto& cells = rows_[r];
    if (cells.empty()) continue;
    bool emptied = true;
    for (int c = 0; c < static_cast<int>(cells.size()); ++c) {
      const bool fixedRow = r < fixedRows_, fixedCol = c < fixedCols_;
      // Example with one fixed row and one fixed column: (0,0) is gzFixedCells, (3,0) gzFixedRows,
      // (0,3) gzFixedCols, and (3,3) gzNormal.
      const TGridZone zone = fixedRow && fixedCol ? gzFixedCells
                             : fixedRow           ? gzFixedRows
                             : fixedCol           ? gzFixedCols
                                                  : gzNormal;
      if (zones & zone) {
        cells[c].clear();
      } else if (!cells[c].empty()) {
        emptied = false;
      }
    }
    // Unlike clear, swapping with an empty vector frees the capacity, and the row then reads as
    // never written.
    if (emptied) std::vector<std::string>().swap(cells);  // give the memory back
  }
  Changed();
}

// Rows of another height than the default are few, so a position is the default arithmetic
// corrected by the differences of those rows alone.
int64_t TStringGrid::RowTop(int row) const {
  // Example: default 20 and exceptions {2: 50}: RowTop(4) = 4 * 20 + (50 - 20) = 110. The map is
  // ordered, so the loop stops at the first exception at or after row.
  int64_t y = int64_t(row) * defaultRowHeight_;
  for (const auto& [r, h] : rowHeights_) {
    if (r >= row) break;
    y += h - defaultRowHeight_;
  }
  return y;
}

// The inverse of RowTop: it walks the exceptions and keeps the running correction delta, then
// divides whatever remains by the default height.
int TStringGrid::RowAtOffset(int64_t y) const {
  int64_t delta = 0;
  for (const auto& [r, h] : rowHeights_) {
    const int64_t top = int64_t(r) * defaultRowHeight_ + delta;
    if (y < top) break;
    // Example: default 20, {2: 50}. For y = 75, row 2 starts at 40 and ends at 90, so the result
    // is 2. For y = 95, delta becomes 30 and (95 - 30) / 20 = 3, and row 3 starts at 90. A
    // zero-height row is never returned.
    if (y < top + h) return r;
    delta += h - defaultRowHeight_;
  }
  const int64_t row = std::max<int64_t>(0, (y - delta) / defaultRowHeight_);
  // Offsets past the end give the last row; negative offsets give row 0.
  return static_cast<int>(std::min<int64_t>(row, std::max(RowCount() - 1, 0)));
}

int64_t TStringGrid::ColLeft(int col) const {
  int64_t x = 0;
  // A linear sum, so ColLeft(ColCount()) is the full sheet width, and the cost grows with col.
  for (int c = 0; c < col; ++c) x += ColWidths(c);
  return x;
}

// Scroll value 0 shows the first row after the fixed ones, so the fixed band's height is added to
// get a sheet offset.
int64_t TStringGrid::ScrollTop() const { return FixedHeight() + verticalScrollBar()->value(); }

int64_t TStringGrid::ScrollLeft() const { return FixedWidth() + horizontalScrollBar()->value(); }

int TStringGrid::ViewY(int64_t sheetY, int row) const {
  if (row < fixedRows_) return static_cast<int>(sheetY);
  // Example: with scroll value 100, a scrolled row at sheet y 300 is drawn at 200, while a fixed
  // row stays at its sheet position.
  return static_cast<int>(sheetY - verticalScrollBar()->value());
}

int TStringGrid::ViewX(int64_t sheetX, int col) const {
  if (col < fixedCols_) return static_cast<int>(sheetX);
  return static_cast<int>(sheetX - horizontalScrollBar()->value());
}

TRect TStringGrid::CellRect(int col, int row) const {
  if (col < 0 || col >= ColCount() || row < 0 || row >= RowCount()) return TRect{};
  const int64_t top = RowTop(row), left = ColLeft(col);
  // A scrolled row that ends at or above the scrolled top is out of view, so it gives an empty
  // rect.
  if (row >= fixedRows_ && top + RowHeights(row) <= ScrollTop()) return TRect{};
  if (col >= fixedCols_ && left + ColWidths(col) <= ScrollLeft()) return TRect{};
  const int y = ViewY(top, row), x = ViewX(left, col);
  // Cells starting past the right or bottom edge are empty too. A partly visible cell is returned
  // whole and may reach past the edges or under the fixed band.
  if (y >= viewport()->height() || x >= viewport()->width()) return TRect{};
  return Rect(x, y, x + ColWidths(col), y + RowHeights(row));
}

TPoint TStringGrid::MouseToCell(int x, int y) const {
  if (x < 0 || y < 0 || RowCount() == 0 || ColCount() == 0) return Point(-1, -1);
  // Points inside the fixed band map to the sheet as they are; other points get the scroll value
  // added.
  const int64_t sheetY = y < FixedHeight() ? y : y + int64_t(verticalScrollBar()->value());
  const int64_t sheetX = x < FixedWidth() ? x : x + int64_t(horizontalScrollBar()->value());
  // Points below the last row or right of the last column hit no cell.
  if (sheetY >= RowTop(RowCount()) || sheetX >= ColLeft(ColCount())) return Point(-1, -1);
  int col = 0;
  while (col + 1 < ColCount() && sheetX >= ColLeft(col + 1)) ++col;
  return Point(col, RowAtOffset(sheetY));
}

int TStringGrid::RowBorderAt(int x, int y) const {
  if (!(options_ & goRowSizing)) return -1;
  // Rows are sized from the fixed columns; a grid without them offers every column.
  if (fixedCols_ > 0 && x >= FixedWidth()) return -1;
  // The border below the row under the mouse, or below the row just above it.
  for (const int probe : {y, y - kGrabDistance}) {
    const TPoint cell = MouseToCell(x, probe);
    if (cell.Y < 0) continue;
    const TRect r = CellRect(cell.X, cell.Y);
    // Probing y and y - 3 finds a border from either side. Example, row height 20 and no
    // scrolling: at y 22 the probe at 22 hits row 1 (bottom 40, too far), and the probe at 19 hits
    // row 0 (bottom 20, within 3), so 0 is returned: the row above the border.
    if (r.Height() > 0 && std::abs(r.Bottom - y) <= kGrabDistance) return cell.Y;
  }
  return -1;
}

int TStringGrid::ColBorderAt(int x, int y) const {
  if (!(options_ & goColSizing)) return -1;
  // Columns are sized from the fixed rows; a grid without them offers every row.
  if (fixedRows_ > 0 && y >= FixedHeight()) return -1;
  for (const int probe : {x, x - kGrabDistance}) {
    const TPoint cell = MouseToCell(probe, y);
    if (cell.X < 0) continue;
    const TRect r = CellRect(cell.X, cell.Y);
    // As for rows: the index returned is the column left of the grabbed border.
    if (r.Width() > 0 && std::abs(r.Right - x) <= kGrabDistance) return cell.X;
  }
  return -1;
}

void TStringGrid::UpdateScrollBars() {
  const int64_t vh = viewport()->height(), vw = viewport()->width();
  // Example: 100 rows of 20 with one fixed row give 1980 scrolling pixels; a viewport 420 high
  // gives a page of 400 and a maximum of 1580.
  const int64_t rows = RowTop(RowCount()) - FixedHeight();
  const int64_t cols = ColLeft(ColCount()) - FixedWidth();
  // At least 1, so a fixed band taller than the viewport still leaves a positive page step.
  const int64_t pageH = std::max<int64_t>(vh - FixedHeight(), 1);
  const int64_t pageW = std::max<int64_t>(vw - FixedWidth(), 1);
  verticalScrollBar()->setRange(0, ClampToInt(rows - pageH));
  verticalScrollBar()->setPageStep(ClampToInt(pageH));
  verticalScrollBar()->setSingleStep(defaultRowHeight_);
  horizontalScrollBar()->setRange(0, ClampToInt(cols - pageW));
  horizontalScrollBar()->setPageStep(ClampToInt(pageW));
  horizontalScrollBar()->setSingleStep(defaultColWidth_);
}

void TStringGrid::UpdateMargins() {
  if (borderStyle_ == bsSingle) {
    // A plain box frame is drawn in the palette's WindowText colour, which is set to the border
    // colour below.
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
  } else {
    setFrameStyle(QFrame::NoFrame);
  }
  QPalette p = palette();
  p.setColor(QPalette::WindowText, ToQColor(borderColor_, p.color(QPalette::Mid)));
  p.setColor(QPalette::Window, ToQColor(color_, p.color(QPalette::Base)));
  setPalette(p);
  // The border width shrinks the viewport, so the scroll ranges are computed again.
  setViewportMargins(borderWidth_, borderWidth_, borderWidth_, borderWidth_);
  UpdateScrollBars();
}

void TStringGrid::Changed() {
  // Bulk fills set millions of cells; one pending repaint is enough for all of them.
  if (paintPending_) return;
  paintPending_ = true;
  viewport()->update();
}

void TStringGrid::ScrollIntoView(int col, int row) {
  if (row >= fixedRows_) {
    QScrollBar* bar = verticalScrollBar();
    // Measured from the start of the scrolled area, the same origin the scroll bar value uses.
    const int64_t top = RowTop(row) - FixedHeight();
    const int64_t bottom = top + RowHeights(row);
    const int64_t page = std::max<int64_t>(viewport()->height() - FixedHeight(), 1);
    if (top < bar->value()) {
      bar->setValue(ClampToInt(top));
    } else if (bottom > bar->value() + page) {
      // The bottom edge is aligned with the page's bottom, but never beyond the cell's top, so a
      // cell taller than the page shows its top. Example: page 400, row at 500 with height 20,
      // value 0: the value becomes min(500, 120) = 120.
      bar->setValue(ClampToInt(std::min(top, bottom - page)));
    }
  }
  if (col >= fixedCols_) {
    QScrollBar* bar = horizontalScrollBar();
    const int64_t left = ColLeft(col) - FixedWidth();
    const int64_t right = left + ColWidths(col);
    const int64_t page = std::max<int64_t>(viewport()->width() - FixedWidth(), 1);
    if (left < bar->value()) {
      bar->setValue(ClampToInt(left));
    } else if (right > bar->value() + page) {
      bar->setValue(ClampToInt(std::min(left, right - page)));
    }
  }
}

void TStringGrid::ResetSelection() {
  // Collapses the selection onto the current cell.
  anchor_ = Point(col_, row_);
  selection_ = TGridRect{col_, row_, col_, row_};
}

void TStringGrid::SelectCell(int col, int row, bool extend) {
  col_ = col;
  row_ = row;
  if (!extend) anchor_ = Point(col, row);
  // The selection is normalised around the anchor. Example: anchor (2,5), select (4,1) gives Left
  // 2, Top 1, Right 4, Bottom 5. Neither col nor row is range-checked here; the callers do that.
  selection_ = TGridRect{std::min(anchor_.X, col), std::min(anchor_.Y, row),
                         std::max(anchor_.X, col), std::max(anchor_.Y, row)};
  Changed();
}

void TStringGrid::PrepareCanvas(int /*aCol*/, int /*aRow*/, TGridDrawState aState) {
  canvas_.Font = font_;
  canvas_.Brush.Style = bsSolid;
  canvas_.TextStyle = kDefaultTextStyle;
  // By default the focused cell is not highlighted, even when it is selected; only
  // goDrawFocusSelected highlights it. The dotted frame in paintEvent marks it either way.
  const bool highlighted =
      (aState & gdSelected) && (!(aState & gdFocused) || (options_ & goDrawFocusSelected));
  // Fixed cells take the fixed colour whatever their state; PaintCell never marks them selected or
  // focused.
  if (aState & gdFixed) {
    canvas_.Brush.Color = fixedColor_;
  } else if (highlighted) {
    canvas_.Brush.Color = FromQColor(palette().color(QPalette::Highlight));
    canvas_.Font.Color = FromQColor(palette().color(QPalette::HighlightedText));
  } else {
    canvas_.Brush.Color = color_;
  }
}

void TStringGrid::PaintCell(QPainter& p, int col, int row, const QRect& r) {
  TGridDrawState state = 0;
  // A cell in a fixed row or fixed column counts as fixed, even where a scrolled index would make
  // it selected.
  if (row < fixedRows_ || col < fixedCols_) {
    state |= gdFixed;
  } else {
    if (col >= selection_.Left && col <= selection_.Right && row >= selection_.Top &&
        row <= selection_.Bottom) {
      state |= gdSelected;
    }
    if (col == col_ && row == row_) state |= gdFocused;
  }
  PrepareCanvas(col, row, state);

  const QPalette& pal = palette();
  if (canvas_.Brush.Style != bsClear) {
    p.fillRect(r, ToQColor(canvas_.Brush.Color, pal.color(QPalette::Base)));
  }
  // A light edge along the top and left gives fixed cells a raised look unless the grid is flat.
  if ((state & gdFixed) && !flat_) {
    p.setPen(pal.color(QPalette::Light));
    p.drawLine(r.left(), r.top(), r.right() - 1, r.top());
    p.drawLine(r.left(), r.top(), r.left(), r.bottom() - 1);
  }

  const auto& cells = rows_[row];
  if (col < static_cast<int>(cells.size()) && !cells[col].empty()) {
    // Building a QFont for every cell is costly, so it is rebuilt only when the font differs from
    // the one last painted.
    if (!SameFont(canvas_.Font, paintedTFont_)) {
      paintedTFont_ = canvas_.Font;
      paintedFont_ = canvas_.Font.ToQFont();
    }
    p.setFont(paintedFont_);
    p.setPen(ToQColor(canvas_.Font.Color, pal.color(QPalette::Text)));
    const int flags = QtTextFlags(canvas_.TextStyle);
    // Only the left and right edges are padded; vertical placement is left to the layout flags.
    p.drawText(r.adjusted(kCellPadding, 0, -kCellPadding, 0), flags,
               QString::fromStdString(cells[col]));
  }

  const bool vert = options_ & ((state & gdFixed) ? goFixedVertLine : goVertLine);
  const bool horz = options_ & ((state & gdFixed) ? goFixedHorzLine : goHorzLine);
  if (vert || horz) {
    p.setPen(ToQColor(gridLineColor_, pal.color(QPalette::Mid)));
    // QRect::right() and bottom() are the cell's last pixel column and row, so each cell draws its
    // own right and bottom grid lines.
    if (vert) p.drawLine(r.right(), r.top(), r.right(), r.bottom());
    if (horz) p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
  }
}

void TStringGrid::paintEvent(QPaintEvent* /*event*/) {
  // Cleared first, so a change made while painting still schedules another repaint.
  paintPending_ = false;
  QPainter p(viewport());
  const QPalette& pal = palette();
  const int vw = viewport()->width(), vh = viewport()->height();
  p.fillRect(0, 0, vw, vh, ToQColor(color_, pal.color(QPalette::Base)));
  if (RowCount() == 0 || ColCount() == 0) return;

  // The rows and columns in view: the fixed ones, then the scrolled ones from the first shown.
  std::vector<std::pair<int, int>> rows, cols;  // index and viewport position
  for (int r = 0; r < fixedRows_; ++r) rows.emplace_back(r, ViewY(RowTop(r), r));
  const int fixedRowCount = static_cast<int>(rows.size());
  if (fixedRows_ < RowCount()) {
    // This first scrolled row can start above the fixed band's bottom; the clip rectangles below
    // keep its top from showing over the fixed rows.
    int r = std::max(RowAtOffset(ScrollTop()), fixedRows_);
    // Stops at the first row starting at or below the viewport's bottom.
    for (int y = ViewY(RowTop(r), r); r < RowCount() && y < vh; ++r) {
      rows.emplace_back(r, y);
      y += RowHeights(r);
    }
  }
  for (int c = 0; c < fixedCols_; ++c) cols.emplace_back(c, ViewX(ColLeft(c), c));
  const int fixedColCount = static_cast<int>(cols.size());
  for (int c = std::max(LeftCol(), fixedCols_), x = ViewX(ColLeft(c), c); c < ColCount() && x < vw;
       ++c) {
    cols.emplace_back(c, x);
    x += ColWidths(c);
  }

  // Scrolled cells first, then the fixed rows and columns over them, the corner last.
  const int fixedH = static_cast<int>(std::min<int64_t>(FixedHeight(), vh));
  // Clamped to the viewport, so the clip rectangles for the scrolled area never get a negative
  // size.
  const int fixedW = static_cast<int>(std::min<int64_t>(FixedWidth(), vw));
  auto paintBlock = [&](int r0, int r1, int c0, int c1, const QRect& clip) {
    if (clip.isEmpty()) return;
    // Each block is clipped to its own band, so cells partly under a band do not spill into it.
    p.setClipRect(clip);
    for (int i = r0; i < r1; ++i) {
      for (int j = c0; j < c1; ++j) {
        const auto [row, y] = rows[i];
        const auto [col, x] = cols[j];
        PaintCell(p, col, row, QRect(x, y, ColWidths(col), RowHeights(row)));
      }
    }
  };
  const int nr = static_cast<int>(rows.size()), nc = static_cast<int>(cols.size());
  // Painting the fixed bands after the scrolled cells lets them cover the scrolled cells that pass
  // beneath them.
  paintBlock(fixedRowCount, nr, fixedColCount, nc, QRect(fixedW, fixedH, vw - fixedW, vh - fixedH));
  paintBlock(0, fixedRowCount, fixedColCount, nc, QRect(fixedW, 0, vw - fixedW, fixedH));
  paintBlock(fixedRowCount, nr, 0, fixedColCount, QRect(0, fixedH, fixedW, vh - fixedH));
  paintBlock(0, fixedRowCount, 0, fixedColCount, QRect(0, 0, fixedW, fixedH));

  // The current cell is framed: with the highlight left to PrepareCanvas, the frame may be the
  // only sign of it.
  const TRect focus = CellRect(col_, row_);
  // Only non-fixed cells wider and taller than 2 pixels get the frame. The clip keeps it off the
  // fixed bands when the cell sits partly beneath them.
  if (focus.Width() > 2 && focus.Height() > 2 && row_ >= fixedRows_ && col_ >= fixedCols_) {
    p.setClipRect(QRect(fixedW, fixedH, vw - fixedW, vh - fixedH));
    QPen pen(pal.color(QPalette::Text));
    pen.setStyle(Qt::DotLine);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // The frame is inset by one pixel so it stays clear of the grid lines on the right and bottom.
    p.drawRect(focus.Left + 1, focus.Top + 1, focus.Width() - 4, focus.Height() - 4);
  }
}

void TStringGrid::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  // The page sizes depend on the viewport size.
  UpdateScrollBars();
}

void TStringGrid::scrollContentsBy(int /*dx*/, int /*dy*/) {
  // Fixed rows and columns stay while the rest moves: repaint rather than shift pixels.
  Changed();
}

void TStringGrid::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QPoint pos = event->position().toPoint();
  // Column borders are tested first, so where a column border and a row border are both in reach,
  // the column is sized.
  if (const int col = ColBorderAt(pos.x(), pos.y()); col >= 0) {
    drag_ = Drag::ColSize;
    dragIndex_ = col;
    dragStart_ = pos.x();
    dragStartSize_ = ColWidths(col);
    return;
  }
  if (const int row = RowBorderAt(pos.x(), pos.y()); row >= 0) {
    drag_ = Drag::RowSize;
    dragIndex_ = row;
    dragStart_ = pos.y();
    dragStartSize_ = RowHeights(row);
    return;
  }
  const TPoint cell = MouseToCell(pos.x(), pos.y());
  // Fixed cells and misses (-1 is below any fixed count) neither select nor start a drag.
  if (cell.X < fixedCols_ || cell.Y < fixedRows_) return;
  // Shift extends from the anchor only when range selection is enabled; otherwise the click moves
  // the anchor.
  const bool extend = (options_ & goRangeSelect) && (event->modifiers() & Qt::ShiftModifier);
  SelectCell(cell.X, cell.Y, extend);
  ScrollIntoView(cell.X, cell.Y);
  drag_ = Drag::Select;
}

void TStringGrid::mouseMoveEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  switch (drag_) {
    case Drag::ColSize:
      // The new size is the start size plus the distance moved, never below kMinDraggedSize.
      // Example: a 64-pixel column grabbed at x 200 and moved to 150 becomes 14; moved to 100 it
      // becomes 4.
      SetColWidths(dragIndex_, std::max(kMinDraggedSize, dragStartSize_ + pos.x() - dragStart_));
      return;
    case Drag::RowSize:
      SetRowHeights(dragIndex_, std::max(kMinDraggedSize, dragStartSize_ + pos.y() - dragStart_));
      return;
    case Drag::Select: {
      if (!(options_ & goRangeSelect)) return;
      // Past the edges the selection runs to the last cell in view.
      const TPoint cell = MouseToCell(std::max(0, std::min(pos.x(), viewport()->width() - 1)),
                                      std::max(0, std::min(pos.y(), viewport()->height() - 1)));
      // A move within the same cell asks for no repaint.
      if (cell.X >= fixedCols_ && cell.Y >= fixedRows_ && (cell.X != col_ || cell.Y != row_)) {
        SelectCell(cell.X, cell.Y, true);
      }
      return;
    }
    case Drag::None:
      // With no drag, the cursor only shows which border a press would grab.
      if (ColBorderAt(pos.x(), pos.y()) >= 0) {
        viewport()->setCursor(Qt::SplitHCursor);
      } else if (RowBorderAt(pos.x(), pos.y()) >= 0) {
        viewport()->setCursor(Qt::SplitVCursor);
      } else {
        viewport()->unsetCursor();
      }
      return;
  }
}

void TStringGrid::mouseReleaseEvent(QMouseEvent* event) {
  // The drag ends only when the left button is released, matching mousePressEvent, which starts
  // drags only on the left button.
  if (event->button() == Qt::LeftButton) drag_ = Drag::None;
}
