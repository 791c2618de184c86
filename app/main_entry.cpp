// Point entry and Compute.
#include "app/main.h"

void TfrmMain::txtLatKeyPress(TObject*, char&) {}
void TfrmMain::txtLongKeyPress(TObject*, char&) {}
void TfrmMain::txtEllHiKeyPress(TObject*, char&) {}
void TfrmMain::txtLatChange(TObject*) {}
void TfrmMain::txtLongChange(TObject*) {}
void TfrmMain::txtLatMouseMove(TObject*, TShiftState, int, int) {}
void TfrmMain::txtLongMouseMove(TObject*, TShiftState, int, int) {}
bool TfrmMain::IsValidEntry(const std::string&) { return false; }
bool TfrmMain::IsNumeric(const std::string&) { return false; }
double TfrmMain::ExtractAngleNumber(const std::string&) { return 0; }
void TfrmMain::cmdComputeClick(TObject*) {}
void TfrmMain::cmbGeoidModelChange(TObject*) {}
