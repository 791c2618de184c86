// The main window started the way the program starts it, on a bundle of fixture files: a small
// EGM2008 grid, EGM96 coefficient files and a world map.
#pragma once

#include <QApplication>
#include <memory>
#include <string>

#include "app/main.h"
#include "tests/support/bundle_fixture.h"
#include "tests/support/egm96_files.h"
#include "tests/support/grid_writer.h"
#include "tests/support/message_recorder.h"

namespace testsupport {

inline constexpr char kGridResource[] = "geoids/Und_min2.5x2.5_egm2008_WGS84_TideFree_reformatted";

// A 1-degree world grid with 10 border cells.
inline const GridHeader kOneDegreeGrid{10, 181, 360, 1.0, 1.0};

// Two short coastlines.
inline const char kSmallWorldMap[] = "10 20 0,11 21 0,12 20 0\n100 -30 0, 170 -35 0\n";

struct MainWindowOptions {
  GridFunction grid = [](double, double) { return 0.0; };
  GridHeader header = kOneDegreeGrid;
  bool realEgm96 = false;
  std::string worldMap = kSmallWorldMap;
};

class MainWindowFixture {
 public:
  explicit MainWindowFixture(const MainWindowOptions& options = {}) {
    WriteGridFile(bundle.ResourcesPath() + kGridResource, options.header, options.grid);
    if (options.realEgm96) {
      const std::string folder = ProjectEgm96Folder();
      bundle.CopyResource(folder + "/corrcoef", "geoids/corrcoef");
      bundle.CopyResource(folder + "/egm96", "geoids/egm96");
    } else {
      WriteEgm96Files(bundle, {}, {});
    }
    bundle.WriteResource("resources/wm.csv", options.worldMap);
    form = std::make_unique<TfrmMain>();
    MessageRecorder startup;
    form->DoCreate();
    form->Show();
    QApplication::processEvents();
    StartupErrors = startup.Errors;
  }
  ~MainWindowFixture() {
    form->Hide();
    form->DoDestroy();
  }
  MainWindowFixture(const MainWindowFixture&) = delete;
  MainWindowFixture& operator=(const MainWindowFixture&) = delete;

  BundleFixture bundle;
  std::unique_ptr<TfrmMain> form;
  std::vector<std::string> StartupErrors;
};

}  // namespace testsupport
