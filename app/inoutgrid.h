// The coordinate table: the points of a loaded file and their results, one row per record
// string of the main window's point list, under a titles row and a units row. It only shows
// what the record strings hold; no cell can be edited.
#pragma once

#include <string>
#include <vector>

#include "app/utilities.h"
#include "platform/lcl/grids.h"

class TVelmorGrid : public TStringGrid {
 public:
  explicit TVelmorGrid(QWidget* owner);
  ~TVelmorGrid() override;

  // The text last built by GetContainerStrings.
  std::string ClipText;
  // The column layout of the record strings shown.
  TFileFormat FileFormat = fmNE;

  // Writes the titles and units into the two header rows.
  void FillAndFormatToCells();
  // One row per record (record i in row i + 2), its fields placed by FileFormat. Cells that the
  // layout leaves alone, and result cells without a field, keep their text. A record with fewer
  // fields than the layout reads raises the list index error; the rows before it stay filled.
  void SetRowStrings(const std::vector<std::string>& records);
  // Empties every data cell (the row count stays) and writes the header rows again.
  void ClearContents();
  void PrepareCanvas(int aCol, int aRow, TGridDrawState aState) override;

  // Rows 1 to the last and columns 1 to the last into ClipText: cells joined by TAB, every row
  // ended by CR.
  void GetContainerStrings();
  void CopyTextToClipboard();

  // Returns the text before the first `delimiter` and leaves in `s` the text after it; without
  // the delimiter returns "" and leaves `s` as it is.
  static std::string RemoveFirstWord(char delimiter, std::string& s);
  // The text after the first `delimiter`, or `s` itself without one.
  static std::string StripFirstWord(char delimiter, const std::string& s);
};
