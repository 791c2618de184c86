// Compute: the typed point with the chosen model, and the model descriptions.
#include "app/main.h"

void TfrmMain::cmdComputeClick(TObject*) {}
void TfrmMain::cmbGeoidModelChange(TObject*) {}
