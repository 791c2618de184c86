/*
 * A six-column string grid for survey points: two fixed header rows of titles and units, then one
 * row per record. SetRowStrings splits comma-separated records and places their fields by
 * FileFormat, while PrepareCanvas colours cells by column. The clipboard path builds tab-separated
 * text in ClipText and hands it to the system clipboard.
 */
#include "app/inoutgrid.h"

#include <QClipboard>
#include <QGuiApplication>

#include "platform/core/delimited.h"
#include "platform/core/exceptions.h"

namespace {

constexpr int kColumns = 6;

struct TColumn {
  const char* Title;
  const char* Unit;
  int Width;
  TColor TextColor;
};

// Indexed by grid column; titles go to row 0 and units to row 1.
constexpr TColumn kColumnTable[kColumns] = {
    {"Point", "No.", 40, clGreen},         {"Latitude", "(degree)", 68, clBlue},
    {"Longitude", "(degree)", 68, clBlue}, {"Ellipsoidal", "Height(m.)", 65, clPurple},
    {"Geoid", "Height (m.)", 65, clGreen}, {"Orthometric", "Height (m.)", 75, clMaroon},
};

constexpr TColor kHeaderColor = clMoneyGreen;
constexpr int kHeaderRows = 2;
constexpr int kCellFontSize = 11;

}  // namespace

TVelmorGrid::TVelmorGrid(QWidget* owner) : TStringGrid(owner) {
  SetTitleStyle(tsLazarus);
  SetColCount(kColumns);
  SetRowCount(100);
  SetFixedRows(kHeaderRows);
  SetDefaultRowHeight(30);
  SetFixedCols(0);
  SetFixedColor(clSkyBlue);
  SetColor(clDefault);
  SetGridLineColor(clSkyBlue);
  SetBorderStyle(bsSingle);
  SetBorderColor(clSkyBlue);
  SetBorderWidth(1);
  TFont font;
  font.Name = "Arial";
  font.Size = 9;
  font.Color = clWindowText;
  SetFont(font);
  for (int row = 0; row <= 2; ++row) SetRowHeights(row, 25);
  for (int col = 0; col < kColumns; ++col) SetColWidths(col, kColumnTable[col].Width);
  SetFlat(false);
  SetShowHint(false);
  SetOptions(kDefaultGridOptions | goDrawFocusSelected | goRowSizing | goColSizing);
}

TVelmorGrid::~TVelmorGrid() = default;

void TVelmorGrid::FillAndFormatToCells() {
  for (int col = 0; col < kColumns; ++col) {
    SetCells(col, 0, kColumnTable[col].Title);
    SetCells(col, 1, kColumnTable[col].Unit);
  }
}

void TVelmorGrid::SetRowStrings(const std::vector<std::string>& records) {
  // Resizing first drops rows left from a longer earlier load; an empty list leaves only the
  // headers.
  SetRowCount(static_cast<int>(records.size()) + kHeaderRows);
  std::vector<std::string> fields;
  for (size_t i = 0; i < records.size(); ++i) {
    // Split on commas, with double quotes grouping a field that holds commas.
    SplitDelimited(records[i], ',', '"', fields);
    const int row = static_cast<int>(i) + kHeaderRows;
    const size_t n = fields.size();
    // The layout's own fields are read without a test, as a string list would index them.
    auto field = [&](size_t k) -> const std::string& {
      // A missing required field raises the list index error with its index, which stops the load
      // partway; the rows already filled remain.
      if (k >= n) RaiseListIndexError(static_cast<long>(k));
      return fields[k];
    };
    auto optional = [&](int col, size_t k) {
      // Trailing geoid and orthometric heights are filled only when the record has them.
      if (n > k) SetCells(col, row, fields[k]);
    };
    switch (FileFormat) {
      case fmNE:
        // Point numbers count from 1: row 2 holds point 1.
        SetCells(0, row, std::to_string(row - 1));
        SetCells(1, row, field(0));
        SetCells(2, row, field(1));
        // Layouts without Z leave column 3 empty and read a geoid height straight after longitude.
        optional(4, 2);
        break;
      case fmNEZ:
        SetCells(0, row, std::to_string(row - 1));
        SetCells(1, row, field(0));
        SetCells(2, row, field(1));
        SetCells(3, row, field(2));
        optional(4, 3);
        optional(5, 4);
        break;
      case fmPNE:
        SetCells(0, row, field(0));
        SetCells(1, row, field(1));
        SetCells(2, row, field(2));
        optional(4, 3);
        break;
      case fmPNEZ:
        SetCells(0, row, field(0));
        SetCells(1, row, field(1));
        SetCells(2, row, field(2));
        SetCells(3, row, field(3));
        optional(4, 4);
        optional(5, 5);
        break;
    }
  }
}

void TVelmorGrid::ClearContents() {
  Clean(gzNormal);
  FillAndFormatToCells();
}

void TVelmorGrid::PrepareCanvas(int aCol, int aRow, TGridDrawState aState) {
  // Negative rows go to the base class unchanged.
  if (aRow < 0) {
    TStringGrid::PrepareCanvas(aCol, aRow, aState);
    return;
  }
  // No highlight: a selected or current cell keeps the colours of its column.
  TCanvas& canvas = Canvas();
  TTextStyle style = canvas.TextStyle;
  canvas.Font.Name = "Arial";
  canvas.Font.Height = 0;
  canvas.Font.Size = kCellFontSize;
  canvas.Brush.Style = bsSolid;
  if (aRow < kHeaderRows) {
    style.Alignment = taCenter;
    canvas.Font.Color = clBlack;
    canvas.Brush.Color = kHeaderColor;
  } else {
    // Point numbers are centred and measurements right-aligned; a column outside the table keeps
    // the current font colour.
    style.Alignment = aCol == 0 ? taCenter : taRightJustify;
    if (aCol >= 0 && aCol < kColumns) canvas.Font.Color = kColumnTable[aCol].TextColor;
    canvas.Brush.Color = clDefault;
  }
  canvas.TextStyle = style;
}

void TVelmorGrid::GetContainerStrings() {
  ClipText.clear();
  // Starts at row 1 and column 1, so the titles row and the point column are left out; cells are
  // tab-separated and each row ends with a carriage return.
  for (int row = 1; row < RowCount(); ++row) {
    for (int col = 1; col < ColCount(); ++col) {
      if (col > 1) ClipText += '\t';
      ClipText += Cells(col, row);
    }
    ClipText += '\r';
  }
}

void TVelmorGrid::CopyTextToClipboard() {
  GetContainerStrings();
  QGuiApplication::clipboard()->setText(QString::fromStdString(ClipText));
}

std::string TVelmorGrid::RemoveFirstWord(char delimiter, std::string& s) {
  const size_t at = s.find(delimiter);
  // With no delimiter the word is empty and s stays as it was.
  if (at == std::string::npos) return std::string();
  // A leading delimiter gives the empty text before it, like any other position.
  std::string word = s.substr(0, at);
  // Removes the word with its delimiter: "a,b" yields "a" and leaves "b".
  s.erase(0, at + 1);
  return word;
}

std::string TVelmorGrid::StripFirstWord(char delimiter, const std::string& s) {
  const size_t at = s.find(delimiter);
  // Returns what follows the first delimiter, or all of s when there is none: "a,b,c" gives "b,c".
  return at == std::string::npos ? s : s.substr(at + 1);
}
