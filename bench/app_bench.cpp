// The program on a full-size 2.5-minute grid and a world map of about 100,000 vertices: start-up
// from the program block to the end of the main window's show handler, one map paint at the
// home view, Zoom In and Zoom Extent, the work-bitmap rebuild at falling scales, the JPEG export
// of the whole world, and the road of a 1,000,000-line "P N E Z" file (import, one Compute,
// Save as), with the peak memory after each. One run; figures on standard output.
// Run it under Xvfb:
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/bench/quorvane_app_bench
#include <QApplication>
#include <QTimer>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "app/importformat.h"
#include "app/main.h"
#include "app/velmor.h"
#include "bench/full_grid.h"
#include "models/appsettings.h"
#include "platform/core/bundle.h"
#include "platform/lcl/application.h"
#include "platform/lcl/dialogs.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

long PeakMiB() {
  std::ifstream status("/proc/self/status");
  std::string word;
  while (status >> word) {
    if (word == "VmHWM:") {
      long kib = 0;
      status >> kib;
      return kib / 1024;
    }
  }
  return -1;
}

// Coastline-like polylines: 500 closed rings of 200 vertices, about 100,000 in all.
void WriteWorldMap(const std::string& path) {
  std::ofstream out(path);
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> lon(0, 360), lat(-80, 80), radius(0.5, 8);
  for (int ring = 0; ring < 500; ++ring) {
    const double cx = lon(rng), cy = lat(rng), r = radius(rng);
    for (int v = 0; v < 200; ++v) {
      const double a = 2 * M_PI * v / 199;
      const double x = cx + r * std::cos(a) * (1 + 0.2 * std::sin(7 * a));
      const double y = cy + r * std::sin(a) * 0.6;
      out << (v ? "," : "") << x - (x > 180 ? 360 : 0) << " " << y << " 0";
    }
    out << "\n";
  }
}

void WritePoints(const std::string& path, int count) {
  std::ofstream out(path);
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> lon(-180, 180), lat(-89.9, 89.9), h(-50, 3000);
  char line[128];
  for (int i = 0; i < count; ++i) {
    std::snprintf(line, sizeof line, "P%d  %.7f  %.7f  %.3f\n", i, lat(rng), lon(rng), h(rng));
    out << line;
  }
}

class AnswerDialogs : public TDialogService {
 public:
  std::string open, save;
  bool ExecuteOpen(TOpenDialog& d) override {
    d.FileName = open;
    return true;
  }
  bool ExecuteSave(TSaveDialog& d) override {
    d.FileName = save;
    d.FilterIndex = 1;
    return true;
  }
};

Clock::time_point started;

}  // namespace

int main(int argc, char** argv) {
  bench::EnsureFullGrid();
  const std::string root = std::string(QUORVANE_BENCH_DATA) + "/app";
  const std::string bundle = root + "/Quorvane.app";
  const std::string res = bundle + "/Contents/Resources/";
  fs::create_directories(res + "geoids");
  fs::create_directories(res + "resources");
  fs::create_directories(bundle + "/Contents/MacOS");
  const std::string data = QUORVANE_PROJECT_DATA;
  for (const char* name : {"egm96", "corrcoef"}) {
    fs::remove(res + "geoids/" + name);
    fs::create_symlink(data + "/" + name, res + "geoids/" + name);
  }
  const std::string grid = "Und_min2.5x2.5_egm2008_WGS84_TideFree_reformatted";
  fs::remove(res + "geoids/" + grid);
  fs::create_symlink(bench::FullGridPath(), res + "geoids/" + grid);
  WriteWorldMap(res + "resources/wm.csv");
  const std::string points = root + "/points.txt";
  if (!fs::exists(points)) WritePoints(points, 1000000);
  // Warm the page cache: the start-up is measured, not the disk.
  for (const std::string& f : {bench::FullGridPath(), points}) {
    std::ifstream in(f, std::ios::binary);
    std::vector<char> chunk(1 << 20);
    while (in.read(chunk.data(), static_cast<std::streamsize>(chunk.size())) || in.gcount()) {
    }
  }

  PrepareDisplay();
  TApplication app(argc, argv);  // messages go to standard error: nothing waits for a click
  SetExecutablePathForTesting(bundle + "/Contents/MacOS/quorvane");
  delete vConfigurations;
  vConfigurations = new TConfigurations;
  vConfigurations->ConfigFileName = root + "/bench.conf";

  QTimer poll;  // the splash lets the queue run once; wait for the main window
  poll.setInterval(1);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (!frmMain || !frmMain->isVisible()) return;
    poll.stop();
    // The event loop runs: the show handler has finished.
    const auto shown = Clock::now();
    std::printf("start-up (program block to end of FormShow): %.0f ms, peak %ld MiB\n",
                Ms(started, shown), PeakMiB());
    frmMain->grab().save(QString::fromStdString(root + "/main-window.png"));
    double best = 1e9;
    frmMain->CrossVisible = true;  // a cross to erase and draw, as after a Compute
    frmMain->CrossPt = frmMain->LogToScreen(100, 40);
    for (int i = 0; i < 10; ++i) {
      const auto a = Clock::now();
      frmMain->imgGeoidPaint(frmMain->imggeoid);
      best = std::min(best, Ms(a, Clock::now()));
    }
    std::printf("one map paint (imgGeoidPaint) at the home view: %.1f ms (best of 10)\n", best);

    // The zooms rebuild the work bitmap, with coastline pens that widen as the scale falls.
    const auto z0 = Clock::now();
    frmMain->tbtZoominClick(nullptr);
    const auto z1 = Clock::now();
    frmMain->tbtZoomextentClick(nullptr);
    const auto z2 = Clock::now();
    std::printf("Zoom In: %.0f ms; Zoom Extent: %.0f ms (rebuild and paint)\n", Ms(z0, z1),
                Ms(z1, z2));
    const double home = frmMain->ViewParams.ScaleX;
    for (const double part : {1.0, 0.5, 0.25, 0.125}) {
      frmMain->ViewParams.ScaleX = home * part;
      const auto r0 = Clock::now();
      frmMain->RebuildWorkMap();
      std::printf("rebuild at %.3f of the home scale: %.0f ms\n", part, Ms(r0, Clock::now()));
    }
    frmMain->tbtZoomextentClick(nullptr);

    AnswerDialogs dialogs;
    dialogs.open = points;
    dialogs.save = root + "/result.csv";
    TDialogService* previous = SetDialogService(&dialogs);
    QTimer::singleShot(0, [] {
      frmSpecFormat->cmbDataOrder->setCurrentIndex(3);  // "P  N  E  Z"
      frmSpecFormat->cmdImport->click();
    });
    const auto t0 = Clock::now();
    frmMain->mnuFileOpenClick(nullptr);
    const auto t1 = Clock::now();
    frmMain->cmdComputeClick(nullptr);
    const auto t2 = Clock::now();
    frmMain->mnuFileSaveasClick(nullptr);
    const auto t3 = Clock::now();
    dialogs.save = root + "/world.jpg";
    const auto e0 = Clock::now();
    frmMain->SaveFullGeoidSpectralImage(nullptr);
    const auto e1 = Clock::now();
    SetDialogService(previous);
    std::printf("JPEG export of the whole world: %.0f ms, %.1f MiB\n", Ms(e0, e1),
                fs::file_size(dialogs.save) / 1048576.0);
    std::printf(
        "1,000,000 records: import %.0f ms, Compute %.0f ms (%.2f us a record), "
        "Save as %.0f ms, together %.0f ms; peak %ld MiB\n",
        Ms(t0, t1), Ms(t1, t2), Ms(t1, t2) * 1000 / 1e6, Ms(t2, t3), Ms(t0, t3), PeakMiB());
    frmMain->Close();
  });
  poll.start();
  started = Clock::now();
  return RunProgramBlock();
}
