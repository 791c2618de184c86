// Help > About.
#include "app/main.h"

void TfrmMain::mnuHelpAboutClick(TObject*) {}
