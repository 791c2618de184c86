/*
 * Checks the main window's Compute from end to end: reading the typed latitude, longitude and
 * height, then showing the geoid height and orthometric height, placing the map's cross, or
 * reporting bad input. Each test builds a window fixture over a grid function through Load, fills
 * the three text fields through Type, and clicks the Compute button. It then reads the result
 * fields, the cross, the cursor or the messages caught by a MessageRecorder. Fields are preset
 * with marker texts so that a test can see which ones a Compute left alone.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <cmath>
#include <memory>
#include <string>

#include "app/main.h"
#include "models/egm2008_full_grid.h"
#include "models/f477.h"
#include "platform/core/numbers.h"
#include "platform/lcl/application.h"
#include "tests/app/main_window_fixture.h"
#include "tests/support/bundle_fixture.h"
#include "tests/support/egm96_files.h"
#include "tests/support/grid_writer.h"
#include "tests/support/message_recorder.h"

namespace {

using testsupport::MessageRecorder;

// The main window started on fixture files, and its Compute.
class ComputeTest : public testing::Test {
 protected:
  // The grid function supplies every grid value of the fixture's model, and realEgm96 switches
  // that model to the project's real coefficient files. The ASSERT ends only Load, not the calling
  // test.
  void Load(const testsupport::GridFunction& grid, bool realEgm96 = false) {
    window.reset();  // one bundle at a time: each points the program at its own folder
    testsupport::MainWindowOptions options;
    options.grid = grid;
    options.realEgm96 = realEgm96;
    window = std::make_unique<testsupport::MainWindowFixture>(options);
    form = window->form.get();
    ASSERT_TRUE(window->StartupErrors.empty());
  }
  void Type(const std::string& lat, const std::string& lon, const std::string& h = "") {
    // Messages raised while setting the texts land in this recorder, not in one the test opens
    // later.
    MessageRecorder quiet;
    form->txtLat->SetText(lat);
    form->txtLong->SetText(lon);
    form->txtEllHi->SetText(h);
  }
  void Compute() { form->cmdCompute->click(); }

  std::unique_ptr<testsupport::MainWindowFixture> window;
  TfrmMain* form = nullptr;
};

// A typed latitude beyond a pole counts as invalid, with either model; a longitude of any size
// does not.
TEST_F(ComputeTest, InvalidTextsGiveOneMessageAndChangeNothing) {
  // Every case runs with both models (index 0 and 1). Each must give exactly its one message and
  // leave N, H, CrossPt and the cross's visibility untouched.
  Load([](double, double) { return 1.0; });
  const struct {
    std::string lat, lon, message;
  } cases[] = {
      {"", "", "Input latitude/longitufe is not valid."},
      {".", "10", "Input latitude is not valid."},
      {"10", ".", "Input longitude is not valid."},
      {"1-2", "abc", "Input latitude/longitufe is not valid."},
      {"95", "10", "Input latitude is not valid."},
      {"-90 0 0.1", "10", "Input latitude is not valid."},
      {"1" + std::string(308, '0'), "10", "Input latitude is not valid."},
      {"95", ".", "Input latitude/longitufe is not valid."},
  };
  for (const auto& c : cases) {
    for (const int model : {0, 1}) {
      form->cmbGeoidModel->setCurrentIndex(model);
      {
        MessageRecorder quiet;
        form->txtVelmor->SetText("old N");
        form->txtMslHi->SetText("old H");
      }
      Type(c.lat, c.lon, "100");
      // A cross point that no Compute would produce, so any move of the cross shows.
      form->CrossPt = Point(7, 7);
      MessageRecorder messages;
      Compute();
      SCOPED_TRACE(testing::Message() << c.lat.substr(0, 12) << "/" << c.lon << " model " << model);
      EXPECT_EQ(messages.Messages, std::vector<std::string>{c.message});
      EXPECT_EQ(form->txtVelmor->Text(), "old N");
      EXPECT_EQ(form->txtMslHi->Text(), "old H");
      EXPECT_EQ(form->CrossPt, Point(7, 7));
      EXPECT_FALSE(form->CrossVisible);
    }
  }
  // The poles themselves, and a longitude of any size, are computed.
  for (const std::string lat : {"90", "-90", "-89 59 60"}) {
    // The longitude is 1e300. With a constant grid of 1, N reads "  1.0000", padded to 8
    // characters with 4 decimals.
    Type(lat, "1" + std::string(300, '0'));
    MessageRecorder messages;
    Compute();
    EXPECT_TRUE(messages.Messages.empty()) << lat;
    EXPECT_EQ(form->txtVelmor->Text(), "  1.0000") << lat;
  }
}

TEST_F(ComputeTest, AConversionErrorEndsTheComputeThroughTheDefaultHandler) {
  // Conversion errors must reach the error handler, carrying the application's caption, not the
  // message list, and N must keep its old text.
  Load([](double, double) { return 1.0; });
  const struct {
    std::string lat, lon, h, error;
  } cases[] = {
      {"-", "10", "", "\"\" is an invalid float"},
      {"10", "20", "-", "\"\" is an invalid float"},
      {"12 .", "20", "", "\".\" is an invalid float"},
      {"1 2 3 4", "20", "", "Invalid input angle."},
      // Each part fits a double, their sum does not: nothing reaches a model.
      {"179" + std::string(306, '0') + " 17" + std::string(307, '0'), "20", "",
       "Invalid input angle."},
      {"10", "-179" + std::string(306, '0') + " 17" + std::string(307, '0'), "",
       "Invalid input angle."},
  };
  for (const auto& c : cases) {
    for (const int model : {0, 1}) {
      form->cmbGeoidModel->setCurrentIndex(model);
      Type(c.lat, c.lon, c.h);
      {
        MessageRecorder quiet;
        form->txtVelmor->SetText("old N");
      }
      MessageRecorder messages;
      Compute();
      EXPECT_TRUE(messages.Messages.empty()) << c.lat.substr(0, 8);
      EXPECT_EQ(messages.Errors, std::vector<std::string>{c.error}) << c.lat.substr(0, 8);
      EXPECT_EQ(messages.ErrorCaptions, std::vector<std::string>{"Quorvane v1.05"});
      EXPECT_EQ(form->txtVelmor->Text(), "old N");
      EXPECT_FALSE(form->CrossVisible);
    }
  }
}

// N is shown with %8.4f and the orthometric height h - N with %8.3f. For example, 100 - (-30.1234)
// = 130.1234 shows as " 130.123". "-108.2500" overflows the width of 8 and is not cut. With no
// height typed, H keeps its text.
TEST_F(ComputeTest, ResultsAreFormattedToFourAndThreeDecimals) {
  const struct {
    float value;
    std::string h, n, orthometric;
  } cases[] = {
      {5.5f, "", "  5.5000", "unchanged"},
      {-30.1234f, "100", "-30.1234", " 130.123"},
      {-108.25f, "0", "-108.2500", " 108.250"},
  };
  for (const auto& c : cases) {
    // A new window is built for each case, with that case's constant grid.
    Load([&](double, double) { return c.value; });
    {
      MessageRecorder quiet;
      form->txtMslHi->SetText("unchanged");
    }
    Type("12.5", "45.25", c.h);
    Compute();
    EXPECT_EQ(form->txtVelmor->Text(), c.n);
    EXPECT_EQ(form->txtMslHi->Text(), c.orthometric);
  }
}

TEST_F(ComputeTest, Egm2008AtANodeShowsTheNodeValue) {
  // A field with structure in both directions; nodes at whole degrees.
  auto f = [](double lat, double lon) {
    return 20 * std::sin(lat * 0.05) + 15 * std::cos(lon * 0.07) + 0.001 * lat * lon;
  };
  Load(f);
  const struct {
    std::string lat, lon;
    double latDeg, lonDeg;
  } nodes[] = {{"12", "100", 12, 100},
               {"-45", "-30", -45, 330},
               {"0 30", "359 30", 0.5, 359.5},
               {"90", "0", 90, 0}};
  for (const auto& c : nodes) {
    Type(c.lat, c.lon);
    Compute();
    // The grid holds single-precision values.
    const double expected = static_cast<float>(f(c.latDeg, std::fmod(c.lonDeg, 360.0)));
    if (std::floor(c.latDeg) == c.latDeg && std::floor(c.lonDeg) == c.lonDeg) {
      EXPECT_EQ(form->txtVelmor->Text(), Format("%8.4f", expected)) << c.lat << " " << c.lon;
    }
    EXPECT_FALSE(form->Egm2008Model->UseBilinear);
  }
}

TEST_F(ComputeTest, Egm96WithTheRealCoefficientsGivesTheReferenceHeight) {
  ASSERT_FALSE(testsupport::ProjectEgm96Folder().empty())
      << "the EGM96 files are missing from the project's data/";
  Load([](double, double) { return 0.0; }, /*realEgm96=*/true);
  form->cmbGeoidModel->setCurrentIndex(0);  // picked from the list
  EXPECT_EQ(form->labModelInfo->Caption().substr(0, 5), "EGM96");
  // 38.6281550, 269.7791550 in degrees, minutes and seconds; reference N -31.629208 m.
  Type("38 37 41.358", "269 46 44.958", "0");
  Compute();
  EXPECT_EQ(form->txtVelmor->Text(), "-31.6292");
  // With h = 0, H = 0 - (-31.6292) = 31.629.
  EXPECT_EQ(form->txtMslHi->Text(), "  31.629");
  Type("38.6281550", "-90.2208450");
  Compute();
  EXPECT_EQ(form->txtVelmor->Text(), "-31.6292");
}

TEST_F(ComputeTest, TheCrossGoesToTheLongitudeBroughtIntoZeroTo360) {
  Load([](double, double) { return 1.0; });
  const struct {
    std::string lon;
    float expectedLon;
  } cases[] = {{"-99 22 48.1421", 260.61996f}, {"450", 90.0f}, {"-720", 0.0f}, {"360", 360.0f}};
  for (const auto& c : cases) {
    Type("10", c.lon);
    Compute();
    EXPECT_TRUE(form->CrossVisible);
    EXPECT_EQ(form->CrossPt, form->LogToScreen(c.expectedLon, 10.0f)) << c.lon;
    // After each Compute the remembered cross equals the new one.
    EXPECT_EQ(form->OldCrossPt, form->CrossPt);
  }
  // 260.62 degrees of a 360-pixel-wide map.
  Type("10", "-99 22 48.1421");
  Compute();
  EXPECT_EQ(form->CrossPt.X, 261);
}

TEST_F(ComputeTest, WithoutTheWorldMapTheCrossStillErasesToTheColours) {
  testsupport::MainWindowOptions options;
  options.grid = [](double lat, double lon) { return lat + lon / 4; };
  options.worldMap = "ten 20 0,11 21 0\n";  // a number that does not convert
  window = std::make_unique<testsupport::MainWindowFixture>(options);
  form = window->form.get();
  // The unreadable world map gives exactly one startup error, yet the window still opens.
  ASSERT_EQ(window->StartupErrors.size(), 1u);
  Type("13", "27");
  Compute();
  const TPoint first = form->CrossPt;
  Type("-41", "133");
  Compute();
  // The second paint erased the first cross: its centre shows the colour image again.
  const int b = form->Egm2008Model->BorderCells;
  // The colour image carries a border of BorderCells on each side, so map pixel (x, y) matches
  // colour pixel (x + b, y + b).
  EXPECT_EQ(form->WorkMapBmp->Canvas().Pixel(first.X, first.Y),
            form->SpectralBmp->Canvas().Pixel(first.X + b, first.Y + b));
}

TEST_F(ComputeTest, HugeLongitudesNeitherHangNorCrash) {
  Load([](double, double) { return 3.0; });
  Type("10", "1" + std::string(300, '0'));
  Compute();
  EXPECT_EQ(form->txtVelmor->Text(), "  3.0000");
  // Both signs of a 1e300 longitude must finish and show the constant grid value.
  Type("10", "-1" + std::string(300, '0'));
  Compute();
  EXPECT_EQ(form->txtVelmor->Text(), "  3.0000");
}

TEST_F(ComputeTest, AnEgm2008ComputeResetsTheApplicationCursor) {
  Load([](double, double) { return 1.0; });
  // An EGM96 Compute must leave this cursor as it is. An EGM2008 Compute must end with the default
  // cursor.
  Screen->SetCursor(crHandPoint);  // what the Pan tool leaves
  form->cmbGeoidModel->setCurrentIndex(0);
  Type("10", "20");
  Compute();
  EXPECT_EQ(Screen->Cursor(), crHandPoint);  // EGM96 shows no hourglass
  form->cmbGeoidModel->setCurrentIndex(1);
  Compute();
  EXPECT_EQ(Screen->Cursor(), crDefault);
}

TEST_F(ComputeTest, PickingAModelChangesItsDescriptionOnly) {
  Load([](double, double) { return 2.0; });
  Type("10", "20");
  Compute();
  form->cmbGeoidModel->setCurrentIndex(0);
  EXPECT_EQ(form->labModelInfo->Caption(),
            "EGM96 Geopotential Model to degree and order 360. This model uses a 15-minute grid "
            "of point values in the tide-free system. This block calculates geoid heights to an "
            "accuracy of 0.01 m for this model.");
  // Picking the model changes only the caption; N keeps the result of the earlier Compute.
  EXPECT_EQ(form->txtVelmor->Text(), "  2.0000");
  form->cmbGeoidModel->setCurrentIndex(1);
  EXPECT_EQ(form->labModelInfo->Caption(),
            "EGM2008 Geopotential Model to degree and order 2159. This model uses a 2.5-minute "
            "grid of point values in the tide-free system. This block calculates geoid heights "
            "to an accuracy of 0.001 m for this model.");
  // Typing into the box's field picks no entry: Compute still uses EGM2008.
  form->cmbGeoidModel->lineEdit()->setText("EGM96");
  // The combo box's index stays at 1, so the result still comes from EGM2008.
  Compute();
  EXPECT_EQ(form->txtVelmor->Text(), "  2.0000");
}

}  // namespace
