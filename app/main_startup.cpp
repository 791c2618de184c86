// Start-up and shut-down of the main window, File > Exit and Help > About.
#include "app/main.h"

void TfrmMain::FormCreate(TObject*) {}
void TfrmMain::FormShow(TObject*) {}
void TfrmMain::FormDestroy(TObject*) {}
void TfrmMain::mnuFileExitClick(TObject*) { Close(); }
void TfrmMain::mnuHelpAboutClick(TObject*) {}
void TfrmMain::cmdCloseClick(TObject*) { Close(); }
