// Times the about window with full-size textures: creating it (as start-up does), opening it,
// and the frames per second of its animation. Run under Xvfb:
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/bench/quorvane_about_bench
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "about/about.h"
#include "models/appsettings.h"
#include "platform/core/bundle.h"
#include "platform/lcl/application.h"

namespace {

// A picture with the detail of a real globe texture: smooth bands and fine noise.
void WriteTexture(const std::string& path, bool night) {
  QImage image(4096, 2048, QImage::Format_RGB32);
  uint32_t seed = night ? 7 : 3;
  for (int y = 0; y < image.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      seed = seed * 1664525u + 1013904223u;
      const int noise = static_cast<int>(seed >> 27);
      const double land = std::sin(x * 0.004) * std::cos(y * 0.006);
      if (night) {
        const int v = land > 0.5 && noise > 28 ? 255 : noise;
        row[x] = qRgb(v, v * 3 / 4, v / 3);
      } else {
        row[x] = land > 0 ? qRgb(90 + noise, 120 + noise, 40) : qRgb(10, 40 + noise, 120 + noise);
      }
    }
  }
  image.save(QString::fromStdString(path), "JPG", 90);
}

double Seconds(const QElapsedTimer& t) { return t.nsecsElapsed() / 1e9; }

}  // namespace

int main(int argc, char** argv) {
  const std::string dir = std::filesystem::temp_directory_path() / "quorvane-about-bench";
  const std::string bundle = dir + "/Quorvane.app";
  std::filesystem::create_directories(bundle + "/Contents/MacOS");
  std::filesystem::create_directories(bundle + "/Contents/Resources/resources");
  const std::string resources = bundle + "/Contents/Resources/resources/";
  if (!std::filesystem::exists(resources + "land_ocean_ice_lights_4096.jpg")) {
    WriteTexture(resources + "land_ocean_ice_4096.jpg", false);
    WriteTexture(resources + "land_ocean_ice_lights_4096.jpg", true);
  }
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
