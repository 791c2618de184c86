// Coordinate files: import, records, navigation, save, and the computation of a loaded file.
#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "app/importformat.h"
#include "app/inoutgrid.h"
#include "app/main.h"
#include "app/records.h"
#include "models/egm2008_full_grid.h"
#include "platform/core/delimited.h"
#include "platform/core/exceptions.h"
#include "platform/core/files.h"
#include "platform/core/messages.h"
#include "platform/core/numbers.h"
#include "platform/core/parallel.h"
#include "platform/lcl/application.h"

namespace {

constexpr double kDegToRad = 0.017453292519943295;

}  // namespace

void TfrmMain::mnuFileOpenClick(TObject*) {
  std::vector<std::string> fields;
  DefaultFormatSettings.DecimalSeparator = '.';
  // Cancel changes nothing: the records on screen can still be stepped through, computed and
  // saved. Only a chosen file drops them.
  if (!dlgOpenFile.Execute()) return;
  PointList->clear();
  DataLoaded = false;
  const std::string fileName = dlgOpenFile.FileName;
  frmSpecFormat->SpecifiedFormat(fileName);
  frmSpecFormat->ShowModal();

  const TFileFormat layout = frmSpecFormat->DataOrder;
  // A file that breaks off part-way (a read error, no memory left for its records or their
  // rows) is reported and counts as refused: half a file is no file, and Save as must not
  // write it as if it were whole.
  auto refuse = [this] {
    PointList->clear();
    PointList->shrink_to_fit();
    DataLoaded = false;
    PointGrid->ClearContents();
  };
  if (frmSpecFormat->ImportAccepted) {
    try {
      TTextReader reader(fileName);
      std::string line;
      std::string record;
      while (!reader.Eof()) {
        reader.ReadLn(line);
        if (ReadRecord(line, layout, fields, record)) PointList->push_back(std::move(record));
      }
      reader.Close();
    } catch (...) {
      refuse();
      throw;
    }
    // Taken exactly when it gave records; a trailing empty line no longer refuses a file.
    DataLoaded = !PointList->empty();
  }
  PointGrid->ClearContents();

  if (DataLoaded) {
    const TFileFormat shownFormat = PointGrid->FileFormat;
    PointGrid->FileFormat = layout;
    try {
      PointGrid->SetRowStrings(*PointList);
    } catch (...) {
      PointGrid->FileFormat = shownFormat;
      refuse();
      throw;
    }
    CrossVisible = true;
    CurrentIndex = 0;
    FileFormat = layout;
    const TPoint2D p = FillLatLong(layout, CurrentIndex);
    PlaceCrossAt(p);
    DataMode = dmFile;
    cmdPrev->setEnabled(true);
    cmdNext->setEnabled(true);
    stbMain->SetPanelText(1, "Opened file : " + fileName);
  }
}

void TfrmMain::tbtOpenFileClick(TObject* Sender) { mnuFileOpenClick(Sender); }

void TfrmMain::PlaceCrossAt(TPoint2D p) {
  CrossPt = LogToScreen(FoldLongitude360(p.X), p.Y);
  imggeoid->Refresh();
  OldCrossPt = CrossPt;
}

TPoint2D TfrmMain::FillLatLong(TFileFormat layout, int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= PointList->size()) RaiseListIndexError(index);
  const std::vector<std::string> f = SplitDelimited((*PointList)[index], ',', '"');
  const size_t n = f.size();
  auto field = [&](size_t i) -> const std::string& {
    if (i >= n) RaiseListIndexError(static_cast<long>(i));
    return f[i];
  };
  const size_t lat = HasPointId(layout) ? 1 : 0;
  // The boxes take no exponent: 1.2e-05, as spreadsheets write small numbers, shows as 0.000012.
  txtLat->SetText(PlainDecimal(field(lat)));
  txtLong->SetText(PlainDecimal(field(lat + 1)));
  const TPoint2D result =
      Point2D(ToSingle(StrToFloat(field(lat + 1))), ToSingle(StrToFloat(field(lat))));
  if (HasHeight(layout)) {
    // lat, lon, Z, then N and H once computed.
    if (n > lat + 3) txtVelmor->SetText(f[lat + 3]);
    if (n > lat + 4) {
      txtEllHi->SetText(f[lat + 2]);
      txtMslHi->SetText(f[lat + 4]);
    }
  } else if (n > lat + 2) {
    txtVelmor->SetText(f[lat + 2]);
  }
  return result;
}

void TfrmMain::cmdNextClick(TObject*) {
  const int32_t count = static_cast<int32_t>(PointList->size());
  if (count > 1 && CurrentIndex >= 0 && CurrentIndex < count - 1) {
    ++CurrentIndex;
    PointGrid->SetRow(CurrentIndex + 2);
    PlaceCrossAt(FillLatLong(FileFormat, CurrentIndex));
  }
}

void TfrmMain::cmdPrevClick(TObject*) {
  const int32_t count = static_cast<int32_t>(PointList->size());
  if (count > 1 && CurrentIndex > 0 && CurrentIndex < count) {
    --CurrentIndex;
    PointGrid->SetRow(CurrentIndex + 2);
    PlaceCrossAt(FillLatLong(FileFormat, CurrentIndex));
  }
}

void TfrmMain::mnuFileSaveasClick(TObject*) {
  if (!DataLoaded) return;
  if (!SaveDialog1.Execute()) return;
  const char separator = SaveDialog1.FilterIndex == 2 ? '\t' : ',';
  const std::string fileName = SaveDialog1.FileName;
  try {
    TTextWriter writer(fileName);
    for (const std::string& record : *PointList) {
      writer.Write((separator == ',' ? record : WithSeparator(record, separator)) + "\n");
    }
    writer.Close();
  } catch (const EInOutError& e) {
    ShowMessage(std::string("File handling error occurred. Details: ") + e.ClassName() + "/" +
                e.Message());
    return;
  }
  const std::string message = "File : " + fileName + " has been saved successfully.";
  ShowMessage(message);
  stbMain->SetPanelText(1, message);
}

void TfrmMain::tbtSaveAsClick(TObject* Sender) { mnuFileSaveasClick(Sender); }

double TfrmMain::ComputeGeoHeight(double latitude, double longitude) {
  Egm2008Model->Latitude = latitude * kDegToRad;
  Egm2008Model->Longitude = longitude * kDegToRad;
  Egm2008Model->UseBilinear = false;
  Egm2008Model->Compute();
  return Egm2008Model->GeoidUndulation;
}

bool TfrmMain::HasCurrentRecord() const {
  return CurrentIndex >= 0 && static_cast<size_t>(CurrentIndex) < PointList->size();
}

void TfrmMain::ComputeLoadedFile() {
  // Without a record of the loaded file to show (a later import was cancelled or refused)
  // there is nothing to compute.
  if (!HasCurrentRecord()) return;
  const size_t count = static_cast<size_t>(FieldCount(FileFormat));
  const size_t lat = HasPointId(FileFormat) ? 1 : 0;
  const bool withHeight = HasHeight(FileFormat);
  const size_t total = PointList->size();
  // A record's fields and its numbers, read in the order the conversions raise in.
  struct Point {
    double latitude, longitude, height;
  };
  auto readRecord = [&](const std::string& record, std::vector<std::string>& fields) {
    SplitDelimited(record, ',', '"', fields);
    if (fields.size() < count) RaiseListIndexError(static_cast<long>(fields.size()));
    Point p;
    p.height = withHeight ? StrToFloat(fields[lat + 2]) : 0;
    p.longitude = StrToFloat(fields[lat + 1]);
    p.latitude = StrToFloat(fields[lat]);
    return p;
  };

  // A million records: spread over the cores in blocks, each thread with a window workspace of
  // its own on the one grid. First every record is read, to find the first one that does not
  // convert: it ends the computation there, with the records before it rewritten and the rest
  // untouched, as record by record. Then those before it are computed and rewritten in place.
  constexpr size_t kBlock = 4096;
  const int blocks = static_cast<int>((total + kBlock - 1) / kBlock);
  std::vector<size_t> firstBad(static_cast<size_t>(blocks), total);
  std::vector<std::exception_ptr> failures(static_cast<size_t>(blocks));
  ParallelFor(blocks, [&](int block) {
    std::vector<std::string> fields;
    const size_t end = std::min(total, (block + 1) * kBlock);
    for (size_t r = block * kBlock; r < end; ++r) {
      try {
        readRecord((*PointList)[r], fields);
      } catch (...) {
        firstBad[block] = r;
        failures[block] = std::current_exception();
        return;
      }
    }
  });
  size_t stop = total;
  std::exception_ptr failure;
  for (int block = 0; block < blocks && !failure; ++block) {
    stop = firstBad[block];
    failure = failures[block];
  }

  // The record the model's inputs and output are left at, as the last one computed leaves them.
  Point last{};
  if (stop > 0) {
    std::vector<std::string> fields;
    last = readRecord((*PointList)[stop - 1], fields);
  }

  const TEGM2008FullGrid& model = *Egm2008Model;
  const int computed = static_cast<int>((stop + kBlock - 1) / kBlock);
  ParallelFor(computed, [&](int block) {
    ClearUpperVectorState();
    TEGM2008FullGrid::TWindowWorkspace workspace;
    std::vector<std::string> fields;
    const size_t end = std::min(stop, (block + 1) * kBlock);
    for (size_t r = block * kBlock; r < end; ++r) {
      std::string& record = (*PointList)[r];
      const Point p = readRecord(record, fields);
      // As ComputeGeoHeight computes it, on this thread's workspace.
      double n;
      model.Velmor(workspace, egm2008::kMaxWindow, p.latitude * kDegToRad, p.longitude * kDegToRad,
                   n);
      std::string rebuilt = JoinRecord(fields, count);
      rebuilt += ',';
      rebuilt += Format("%8.4f", n);
      if (withHeight) {
        rebuilt += ',';
        rebuilt += Format("%8.3f", p.height - n);
      }
      record = std::move(rebuilt);
    }
  });
  if (stop > 0) ComputeGeoHeight(last.latitude, last.longitude);
  if (failure) std::rethrow_exception(failure);
  PointGrid->SetRowStrings(*PointList);
  FillLatLong(FileFormat, CurrentIndex);
}
