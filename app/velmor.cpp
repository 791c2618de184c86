// The program block: title, splash, the three windows, the event loop.
#include <QSurfaceFormat>

#include "about/about.h"
#include "app/importformat.h"
#include "app/main.h"
#include "app/splash.h"
#include "platform/lcl/application.h"

int main(int argc, char** argv) {
  // The about window's globe is drawn with the fixed-function pipeline.
  QSurfaceFormat format;
  format.setVersion(2, 1);
  format.setProfile(QSurfaceFormat::CompatibilityProfile);
  QSurfaceFormat::setDefaultFormat(format);

  TApplication app(argc, argv);
  InstallQtMessageService();
  Application->Title = "Quorvane v1.05";
  Application->Initialize();

  frmSplash = new TfrmSplash();
  frmSplash->Show();
  Application->ProcessMessages();
  frmSplash->repaint();

  Application->CreateForm(frmMain);
  if (!frmMain->Egm96Model || !frmMain->Egm2008Model) {
    // Without both models there is no map and no result to give; the report has been shown.
    delete frmSplash;
    frmSplash = nullptr;
    Application->DestroyForms();
    return 1;
  }
  Application->CreateForm(frmSpecFormat);
  Application->CreateForm(FrmAbout);
  Application->Run();
  return 0;
}
