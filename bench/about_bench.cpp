// Times the about window with full-size textures: creating it (as start-up does), opening it,
// and the frames per second of its animation. Run under Xvfb:
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/bench/quorvane_about_bench
#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <cstdio>
#include <filesystem>
#include <string>

#include "about/about.h"
#include "bench/textures.h"
#include "models/appsettings.h"
#include "platform/core/bundle.h"
#include "platform/lcl/application.h"

namespace {

double Seconds(const QElapsedTimer& t) { return t.nsecsElapsed() / 1e9; }

}  // namespace

int main(int argc, char** argv) {
  const std::string dir = std::filesystem::temp_directory_path() / "quorvane-about-bench";
  const std::string bundle = dir + "/Quorvane.app";
  std::filesystem::create_directories(bundle + "/Contents/MacOS");
  std::filesystem::create_directories(bundle + "/Contents/Resources/resources");
  const std::string resources = bundle + "/Contents/Resources/resources/";
  bench::EnsureTextures(resources);
  SetExecutablePathForTesting(bundle + "/Contents/MacOS/quorvane");
  delete vConfigurations;
  vConfigurations = new TConfigurations;

  TApplication app(argc, argv);
  QElapsedTimer t;
  t.start();
  Application->CreateForm(FrmAbout);
  const double create = Seconds(t);

  // Start-up goes on for a while before anyone opens the window.
  QTest::qWait(500);

  t.restart();
  FrmAbout->AppVersion = "1.05";
  FrmAbout->Show();
  while (FrmAbout->GLSceneViewer1->FramesRendered() == 0 && t.elapsed() < 10000) {
    QApplication::processEvents(QEventLoop::AllEvents, 1);
  }
  const double open = Seconds(t);

  QTest::qWait(500);
  const int before = FrmAbout->GLSceneViewer1->FramesRendered();
  t.restart();
  while (t.elapsed() < 5000) QApplication::processEvents(QEventLoop::AllEvents, 5);
  const double fps = (FrmAbout->GLSceneViewer1->FramesRendered() - before) / Seconds(t);

  // One frame rendered and read back, without the event loop's pacing.
  QElapsedTimer g;
  g.start();
  for (int i = 0; i < 20; ++i) FrmAbout->GLSceneViewer1->GrabFrame();
  const double grab = g.nsecsElapsed() / 1e6 / 20;

  std::printf("view %dx%d\n", FrmAbout->GLSceneViewer1->width(),
              FrmAbout->GLSceneViewer1->height());
  std::printf("create (textures 4096x2048): %.3f s\n", create);
  std::printf("open to first frame:         %.3f s   (target <= 0.5 s)\n", open);
  std::printf("frames per second:           %.1f     (target >= 30)\n", fps);
  std::printf("render and read back:        %.1f ms a frame\n", grab);
  FrmAbout->Close();
  Application->DestroyForms();
  return 0;
}
