// Help > About.
#include "about/about.h"
#include "app/main.h"

// Passes the version to the about box before its modal show.
void TfrmMain::mnuHelpAboutClick(TObject*) {
  FrmAbout->AppVersion = "1.05";
  FrmAbout->ShowModal();
}
