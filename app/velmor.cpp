#include "app/velmor.h"

#include <QSurfaceFormat>

#include "about/about.h"
#include "app/importformat.h"
#include "app/main.h"
#include "app/splash.h"
#include "platform/lcl/application.h"

void PrepareDisplay() {
  // The about window's globe is drawn with the fixed-function pipeline.
  QSurfaceFormat format;
  format.setVersion(2, 1);
  format.setProfile(QSurfaceFormat::CompatibilityProfile);
  QSurfaceFormat::setDefaultFormat(format);
}

int RunProgramBlock() {
  Application->Title = "Quorvane v1.05";
  Application->Initialize();

  // Owned by the program, never the main form: it is created by its own constructor.
  frmSplash = new TfrmSplash();
  frmSplash->Show();
  Application->ProcessMessages();
  frmSplash->repaint();

  // Work that needs no window starts now, beside the windows' creation: the grid file, and the
  // about window's globe pictures. Each is taken where the start-up would have read it.
  TfrmMain::StartLoadingGrid();
  TFrmAbout::PrefetchTextures();
  struct Leftovers {
    ~Leftovers() {
      TfrmMain::DiscardLoadingGrid();
      TFrmAbout::DiscardPrefetchedTextures();
    }
  } leftovers;

  Application->CreateForm(frmMain);
  if (!frmMain->Egm96Model || !frmMain->Egm2008Model || !frmMain->WorkMapBmp ||
      !frmMain->CleanMapBmp || !frmMain->SpectralBmp || frmMain->SpectralBmp->Width() == 0) {
    // Without both models (or the memory for the map) there is no map and no result to give;
    // the report has been shown.
    delete frmSplash;
    frmSplash = nullptr;
    Application->DestroyForms();
    frmMain = nullptr;
    return 1;
  }
  Application->CreateForm(frmSpecFormat);
  Application->CreateForm(FrmAbout);
  Application->Run();
  delete frmSplash;  // normally gone already: the main window's show handler frees it
  frmSplash = nullptr;
  frmMain = nullptr;
  frmSpecFormat = nullptr;
  FrmAbout = nullptr;
  return 0;
}
