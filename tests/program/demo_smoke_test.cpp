// The whole program on the demo resources that scripts/demo-data prepares (QUORVANE_DEMO_DATA):
// real EGM96 files, the EGM96 stand-in grid, Natural Earth coastlines and the globe's pictures.
#include <gtest/gtest.h>

#include <QImage>
#include <QTimer>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>

#include "about/about.h"
#include "app/main.h"
#include "app/velmor.h"
#include "models/egm2008_full_grid.h"
#include "models/f477.h"
#include "platform/core/numbers.h"
#include "tests/program/run_program.h"
#include "tests/support/bundle_fixture.h"
#include "tests/support/message_recorder.h"

namespace {

namespace fs = std::filesystem;
using testsupport::BundleFixture;
using testsupport::MessageRecorder;

constexpr char kGrid[] = "geoids/Und_min2.5x2.5_egm2008_WGS84_TideFree_reformatted";
constexpr char kDayTexture[] = "resources/land_ocean_ice_4096.jpg";
constexpr char kNightTexture[] = "resources/land_ocean_ice_lights_4096.jpg";
const char* const kDemoFiles[] = {"geoids/egm96",     "geoids/corrcoef", kGrid,
                                  "resources/wm.csv", kDayTexture,       kNightTexture};

class DemoProgram : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : kDemoFiles) {
      const std::string from = std::string(QUORVANE_DEMO_DATA) + "/" + name;
      ASSERT_TRUE(fs::is_regular_file(from))
          << from << " is missing: scripts/demo-data prepares it";
      const std::string to = bundle.ResourcesPath() + name;
      fs::create_directories(fs::path(to).parent_path());
      std::error_code linked;
      fs::create_hard_link(from, to, linked);
      if (linked) fs::copy_file(from, to);
    }
  }
  BundleFixture bundle;
  MessageRecorder messages;
};

TEST_F(DemoProgram, ShowsTheGeoidWithCoastlinesAndComputesATypedPointWithBothModels) {
  bool ran = false;
  const int status = testsupport::RunProgram([&] {
    ran = true;
    TfrmMain* f = frmMain;
    const TEGM2008FullGrid& g = *f->Egm2008Model;
    EXPECT_EQ(g.BorderCells, 10);
    EXPECT_EQ(g.LatRows, 4321);
    EXPECT_EQ(g.LonSteps, 8640);
    ASSERT_GT(f->WorldMapPolygons->size(), 1000u);

    // The clean map is the colour image where no coastline is drawn, and black where one is.
    const int b = g.BorderCells;
    std::set<TColor> colours;
    long black = 0, samples = 0;
    for (int y = 0; y < g.LatRows; y += 37) {
      for (int x = 0; x < g.LonSteps; x += 41) {
        const TColor pixel = f->CleanMapBmp->Canvas().Pixel(x, y);
        ++samples;
        if (pixel == 0) {
          ++black;
        } else {
          ASSERT_EQ(pixel, f->SpectralBmp->Canvas().Pixel(x + b, y + b)) << x << "," << y;
          colours.insert(pixel);
        }
      }
    }
    EXPECT_GT(colours.size(), 100u);  // the geoid's colours, not one flat colour
    EXPECT_GT(black, samples / 50);   // coastlines
    EXPECT_LT(black, samples / 2);
    // A coastline's first vertex lies under black.
    TPolygonArray* coast = f->WorldMapPolygons->front();
    const TPoint p = f->LogToScreen(FoldLongitude360(coast->Points[0].X), coast->Points[0].Y);
    EXPECT_EQ(f->CleanMapBmp->Canvas().Pixel(p.X, p.Y), TColor{0});
    f->grab().save(QString(QUORVANE_BUILD_DIR) + "/demo-main-window.png");

    // A typed point, with each model: the boxes show what the models give for it.
    TEGM96Undulation egm96;
    egm96.Latitude = 38.6281550;
    egm96.Longitude = 269.7791550;
    egm96.Compute();
    TEGM2008FullGrid grid;
    grid.Latitude = 38.6281550 * M_PI / 180;
    grid.Longitude = 269.7791550 * M_PI / 180;
    grid.UseBilinear = false;
    ASSERT_EQ(grid.Compute(), 0);
    // The published EGM96 height; the stand-in grid holds the same model, resampled.
    EXPECT_NEAR(egm96.GeoidUndulation, -31.629208, 1e-6);
    EXPECT_NEAR(grid.GeoidUndulation, egm96.GeoidUndulation, 0.05);

    f->txtLat->SetText("38.6281550");
    f->txtLong->SetText("269.7791550");
    f->txtEllHi->SetText("100");
    f->cmdCompute->click();
    EXPECT_EQ(f->txtVelmor->Text(), Format("%8.4f", grid.GeoidUndulation));
    EXPECT_EQ(f->txtMslHi->Text(), Format("%8.3f", 100 - grid.GeoidUndulation));
    f->cmbGeoidModel->setCurrentIndex(0);  // EGM96
    f->cmdCompute->click();
    EXPECT_EQ(f->txtVelmor->Text(), Format("%8.4f", egm96.GeoidUndulation));
    EXPECT_EQ(f->txtVelmor->Text(), "-31.6292");
    EXPECT_EQ(f->txtMslHi->Text(), Format("%8.3f", 100 - egm96.GeoidUndulation));
    f->Close();
  });
  EXPECT_TRUE(ran);
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(messages.Errors.empty());
  EXPECT_TRUE(messages.Messages.empty());
}

TEST_F(DemoProgram, TheAboutWindowOpensWithBothPicturesOnTheGlobe) {
  bool shown = false;
  int landPixels = 0;
  const int status = testsupport::RunProgram([&] {
    for (int k : {0, 1}) {
      const TGLTexture& t = FrmAbout->GLMaterialLibrary1->Materials(k)->Material.Texture;
      EXPECT_TRUE(t.HasPicture()) << k;
      EXPECT_EQ(t.Picture().size(), QSize(4096, 2048)) << k;
    }
    QTimer::singleShot(300, [&] {
      shown = FrmAbout->isVisible();
      const QImage frame =
          FrmAbout->GLSceneViewer1->GrabFrame().convertToFormat(QImage::Format_RGB32);
      frame.save(QString(QUORVANE_BUILD_DIR) + "/demo-about.png");
      // The globe in the middle shows land in its day picture's colours: reds and greens well
      // above the blue, which neither the white sphere without a picture nor the air gives.
      for (int y = frame.height() * 3 / 10; y < frame.height() * 7 / 10; ++y) {
        for (int x = frame.width() * 3 / 10; x < frame.width() * 7 / 10; ++x) {
          const QRgb c = frame.pixel(x, y);
          landPixels += qRed(c) > qBlue(c) + 30 && qGreen(c) > qBlue(c) + 10;
        }
      }
      FrmAbout->Close();
    });
    frmMain->mnuHelpAbout->trigger();
    frmMain->Close();
  });
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(shown);
  EXPECT_GT(landPixels, 500);
  EXPECT_TRUE(messages.Errors.empty());
}

}  // namespace
