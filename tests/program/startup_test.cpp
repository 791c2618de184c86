/*
 * Starts the whole program on a bundle of test resources and checks start-up and shut-down: the
 * splash captions in order, map bitmaps sized from the grid, a clean map equal to the colour image
 * shifted by the border cells, and no windows left afterwards. The other tests leave out or spoil
 * one resource (the grid, an egm96 value, the world map) and check the single error reported and
 * the exit status. Resources must be written before Run, since the program reads them while it
 * starts, and a SplashWatcher must exist before Run to see the captions.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDynamicPropertyChangeEvent>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "about/about.h"
#include "app/importformat.h"
#include "app/inoutgrid.h"
#include "app/main.h"
#include "app/splash.h"
#include "app/velmor.h"
#include "models/appsettings.h"
#include "models/egm2008_full_grid.h"
#include "platform/lcl/application.h"
#include "tests/program/run_program.h"
#include "tests/support/bundle_fixture.h"
#include "tests/support/egm96_files.h"
#include "tests/support/grid_writer.h"
#include "tests/support/message_recorder.h"
#include "tests/support/temp_dir.h"

namespace {

using testsupport::BundleFixture;
using testsupport::MessageRecorder;

constexpr char kGrid[] = "geoids/Und_min2.5x2.5_egm2008_WGS84_TideFree_reformatted";
// A 2-degree world grid with 10 border cells: 91 rows from pole to pole, 180 steps around.
const testsupport::GridHeader kHeader{10, 91, 180, 2.0, 2.0};

// The value the written grid holds at each latitude and longitude; it changes along both, so the
// colour image is not one flat colour.
double Field(double lat, double lon) { return 80 * std::sin(lat / 40) + 20 * std::cos(lon / 30); }

// Records every caption the splash shows.
class SplashWatcher : public QObject {
 public:
  // Installed on the application, the filter sees events of every object, the splash's label
  // included; the destructor removes it so no filter outlives the test.
  SplashWatcher() { qApp->installEventFilter(this); }
  ~SplashWatcher() override { qApp->removeEventFilter(this); }
  // A caption set on StaticText2 arrives here as a DynamicPropertyChange event; frmSplash is
  // checked first because it is null before the splash exists and after it is freed.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::DynamicPropertyChange && frmSplash &&
        watched == frmSplash->StaticText2) {
      Texts.push_back(frmSplash->StaticText2->Caption());
    }
    // The filter only watches: every event goes on to its object.
    return false;
  }
  std::vector<std::string> Texts;
};

class Program : public testing::Test {
 protected:
  // By default every resource is written; passing false leaves out the grid or the world map. The
  // EGM96 files are always written, with no coefficient lines.
  void WriteResources(bool grid = true, bool worldMap = true) {
    if (grid) testsupport::WriteGridFile(bundle.ResourcesPath() + kGrid, kHeader, Field);
    testsupport::WriteEgm96Files(bundle, {}, {});
    // A coastline in the far east only, so the west shows the colour image untouched.
    if (worldMap) bundle.WriteResource("resources/wm.csv", "300 10 0,310 20 0,320 10 0\n");
  }
  int Run(const std::function<void()>& whileRunning) {
    return testsupport::RunProgram(whileRunning);
  }

  BundleFixture bundle;
  MessageRecorder messages;
};

TEST_F(Program, StartsShowsTheWorldAndShutsDown) {
  WriteResources();
  SplashWatcher splash;
  bool checked = false;
  const int status = Run([&] {
    checked = true;
    TfrmMain* f = frmMain;
    EXPECT_EQ(frmSplash, nullptr);  // closed and freed by the show handler
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->cmbGeoidModel->Text(), "EGM2008 2.5' x 2.5'");
    EXPECT_EQ(f->labModelInfo->Caption().substr(0, 41),
              "EGM2008 Geopotential Model to degree and ");
    const TEGM2008FullGrid& g = *f->Egm2008Model;
    EXPECT_EQ(f->SpectralBmp->Width(), g.ColCount);
    EXPECT_EQ(f->SpectralBmp->Height(), g.RowCount);
    EXPECT_EQ(f->WorkMapBmp->Width(), g.LonSteps);
    EXPECT_EQ(f->WorkMapBmp->Height(), g.LatRows);
    EXPECT_EQ(f->CleanMapBmp->Width(), g.LonSteps);
    EXPECT_EQ(f->CleanMapBmp->Height(), g.LatRows);
    EXPECT_FLOAT_EQ(f->MapAspect, static_cast<float>(double(g.RowCount) / g.ColCount));
    EXPECT_EQ(f->GeoidValues.Data(), g.Grid.Data());  // shared, never copied
    // Colours without the border cells: clean pixel (x, y) is colour pixel (x + b, y + b).
    const int b = g.BorderCells;
    // Every 7th row and every 3rd column of the first 130 columns only: this part of the map stays
    // clear of the coastline that WriteResources draws, so each sampled pixel must equal the
    // colour image exactly.
    for (int y = 0; y < g.LatRows; y += 7) {
      for (int x = 0; x < 130; x += 3) {
        ASSERT_EQ(f->CleanMapBmp->Canvas().Pixel(x, y),
                  f->SpectralBmp->Canvas().Pixel(x + b, y + b))
            << x << "," << y;
      }
    }
    EXPECT_EQ(f->PointGrid->Cells(1, 0), "Latitude");  // headers written
    f->grab().save(QString(QUORVANE_BUILD_DIR) + "/main-window.png");
    f->Close();
  });
  EXPECT_TRUE(checked);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(splash.Texts, (std::vector<std::string>{"Loading Earth Gravitation Model...",
                                                    "Drawing Earth Gravitation Model...",
                                                    "Drawing World map..."}));
  EXPECT_TRUE(messages.Errors.empty());
  EXPECT_EQ(frmMain, nullptr);
  EXPECT_TRUE(Application->Forms().empty());

  // The settings file is written when the configuration goes, after the windows.
  const std::string settings = vConfigurations->ConfigFileName;
  // The file is removed first so that the read below shows only what the delete writes; a new
  // TConfigurations is then made so the fixture still has one to delete.
  std::remove(settings.c_str());
  delete vConfigurations;
  vConfigurations = new TConfigurations;
  EXPECT_EQ(testsupport::ReadFile(settings),
            "[UNIX]\nResourcesPath=" + bundle.ResourcesPath() + "\n");
}

TEST_F(Program, WithoutTheGridItEndsAfterTheReport) {
  WriteResources(/*grid=*/false);
  // The event loop must never run: start-up stops at the error before the main window shows, and
  // the program block returns 1.
  const int status = Run([] { ADD_FAILURE() << "the event loop ran"; });
  EXPECT_EQ(status, 1);
  ASSERT_EQ(messages.Errors.size(), 1u);
  EXPECT_EQ(messages.Errors[0],
            "Unable to open file \"" + bundle.ResourcesPath() + "/" + kGrid + "\"");
  EXPECT_EQ(frmSplash, nullptr);
  EXPECT_TRUE(Application->Forms().empty());
}

TEST_F(Program, WithAnEgm96ValueThatDoesNotConvertItEndsAfterTheReport) {
  WriteResources();
  // The egm96 line carries "2.0" in the n column, which must be an integer, so loading fails with
  // the conversion message and start-up stops.
  bundle.WriteResource("geoids/egm96", "2.0\t0\t1\t0\t0\t0\n");
  const int status = Run([] { ADD_FAILURE() << "the event loop ran"; });
  EXPECT_EQ(status, 1);
  EXPECT_EQ(messages.Errors, std::vector<std::string>{"\"2.0\" is an invalid integer"});
}

TEST_F(Program, AMissingWorldMapIsReportedAndTheSplashStillCloses) {
  WriteResources(/*grid=*/true, /*worldMap=*/false);
  const int status = Run([&] {
    EXPECT_EQ(frmSplash, nullptr);
    EXPECT_EQ(frmMain->PointGrid->Cells(1, 0), "");  // the rest of the show handler did not run
    // The program works on: a Compute still gives a height.
    frmMain->txtLat->SetText("10");
    frmMain->txtLong->SetText("20");
    frmMain->cmdCompute->click();
    EXPECT_FALSE(frmMain->txtVelmor->Text().empty());
    frmMain->Close();
  });
  EXPECT_EQ(status, 0);
  // The missing world map gives exactly one error, yet the run goes on and ends with status 0.
  EXPECT_EQ(messages.Errors, std::vector<std::string>{"File not found"});
}

TEST_F(Program, HelpAboutShowsTheSameAboutWindowEachTime) {
  WriteResources();
  std::vector<TFrmAbout*> shown;
  const int status = Run([&] {
    for (int i = 0; i < 2; ++i) {
      // The timer is set before trigger because the about window runs its own loop until it is
      // closed: the timer fires inside that loop, records the window and closes it, so trigger
      // returns with the window hidden.
      QTimer::singleShot(200, [&] {
        shown.push_back(FrmAbout);
        EXPECT_TRUE(FrmAbout->isVisible());
        EXPECT_EQ(FrmAbout->AppVersion, "1.05");
        FrmAbout->Close();
      });
      frmMain->mnuHelpAbout->trigger();
      EXPECT_FALSE(FrmAbout->isVisible());
    }
    frmMain->Close();
  });
  EXPECT_EQ(status, 0);
  ASSERT_EQ(shown.size(), 2u);
  // The same object both times: Help > About shows one about window again rather than making a new
  // one.
  EXPECT_EQ(shown[0], shown[1]);
}

}  // namespace
