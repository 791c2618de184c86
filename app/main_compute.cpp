// Compute: the typed point with the chosen model, and the model descriptions.
#include <cmath>

#include "app/main.h"
#include "models/egm2008_full_grid.h"
#include "models/f477.h"
#include "platform/core/messages.h"
#include "platform/core/numbers.h"
#include "platform/lcl/application.h"

namespace {

// Degrees to radians, as the EGM2008 model expects them.
constexpr double kDegToRad = 0.017453292519943295;

}  // namespace

void TfrmMain::cmdComputeClick(TObject*) {
  double lat = 0, lon = 0, h = 0;
  bool latValid = IsValidEntry(txtLat->Text());
  if (latValid) lat = ExtractAngleNumber(txtLat->Text());
  // No typed point lies beyond a pole: the grid would give its failure as a height of 0, and
  // the synthesis the height of another point. A loaded file is computed all the same while
  // such a record is the current one: the record gets N = 0 there, like any other of the file.
  const bool pastAPole = latValid && !(std::fabs(lat) <= 90);
  const bool fileToCompute = DataMode == dmFile && HasCurrentRecord();
  if (pastAPole && !fileToCompute) latValid = false;
  const bool lonValid = IsValidEntry(txtLong->Text());
  if (lonValid) lon = ExtractAngleNumber(txtLong->Text());
  if (!latValid && !lonValid) {
    ShowMessage("Input latitude/longitufe is not valid.");
    return;
  }
  if (!latValid) {
    ShowMessage("Input latitude is not valid.");
    return;
  }
  if (!lonValid) {
    ShowMessage("Input longitude is not valid.");
    return;
  }
  const bool hasHeight = IsValidEntry(txtEllHi->Text());
  if (hasHeight) h = ExtractAngleNumber(txtEllHi->Text());

  double n = 0;  // beyond a pole, as the file's records get it
  if (cmbGeoidModel->ItemIndex() == 0) {
    if (!pastAPole) {
      Egm96Model->Latitude = lat;
      Egm96Model->Longitude = lon;
      Egm96Model->Compute();
      n = Egm96Model->GeoidUndulation;
    }
  } else {
    Egm2008Model->Latitude = lat * kDegToRad;
    Egm2008Model->Longitude = lon * kDegToRad;
    Screen->SetCursor(crHourGlass);
    Egm2008Model->UseBilinear = false;
    Egm2008Model->Compute();
    Screen->SetCursor(crDefault);
    n = Egm2008Model->GeoidUndulation;
  }
  CrossVisible = true;

  CrossPt = LogToScreen(FoldLongitude360(ToSingle(lon)), ToSingle(lat));
  imggeoid->Refresh();
  OldCrossPt = CrossPt;

  txtVelmor->SetText(Format("%8.4f", n));
  if (hasHeight) txtMslHi->SetText(Format("%8.3f", h - n));
  if (DataMode == dmFile) ComputeLoadedFile();
}

void TfrmMain::cmbGeoidModelChange(TObject*) {
  if (cmbGeoidModel->ItemIndex() == 1) {
    labModelInfo->SetCaption(
        "EGM2008 Geopotential Model to degree and order 2159. This model uses a 2.5-minute grid "
        "of point values in the tide-free system. This block calculates geoid heights to an "
        "accuracy of 0.001 m for this model.");
  } else if (cmbGeoidModel->ItemIndex() == 0) {
    labModelInfo->SetCaption(
        "EGM96 Geopotential Model to degree and order 360. This model uses a 15-minute grid of "
        "point values in the tide-free system. This block calculates geoid heights to an "
        "accuracy of 0.01 m for this model.");
  }
}
