// The JPEG export of the whole world map, from the map's right-click menu.
#include <gtest/gtest.h>

#include <QImage>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/main.h"
#include "models/egm2008_full_grid.h"
#include "tests/app/main_window_fixture.h"
#include "tests/support/fake_dialogs.h"
#include "tests/support/message_recorder.h"
#include "tests/support/process_limits.h"
#include "tests/support/special_files.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testsupport::MainWindowFixture;
using testsupport::ReadFile;

// A quarter-degree world grid: 1440 × 721 nodes.
const testsupport::GridHeader kQuarterDegree{10, 721, 1440, 0.25, 0.25};

// A checkerboard of 6° cells, 0 m and 80 m: two colours that are neither blue nor black.
double Checker(double lat, double lon) {
  const int cell = static_cast<int>(std::floor(lon / 6) + std::floor((lat + 90) / 6));
  return cell % 2 == 0 ? 0.0 : 80.0;
}

// The segments of a JPEG stream up to the start of the scan: marker and contents.
struct Segment {
  int marker;
  std::string data;
};
std::vector<Segment> Segments(const std::string& jpeg) {
  std::vector<Segment> out;
  size_t i = 2;
  while (i + 4 <= jpeg.size() && uint8_t(jpeg[i]) == 0xFF) {
    const int marker = uint8_t(jpeg[i + 1]);
    const size_t length = uint8_t(jpeg[i + 2]) << 8 | uint8_t(jpeg[i + 3]);
    out.push_back({marker, jpeg.substr(i + 4, length - 2)});
    if (marker == 0xDA) break;
    i += 2 + length;
  }
  return out;
}

class MapExport : public testing::Test {
 protected:
  void SetUp() override {
    testsupport::MainWindowOptions options;
    options.header = kQuarterDegree;
    options.grid = Checker;
    options.worldMap = "30 -33 0,40 -33 0\n";  // one coastline along 33° south
    window = std::make_unique<MainWindowFixture>(options);
    ASSERT_TRUE(window->StartupErrors.empty());
    form = window->form.get();
  }

  // Chooses the command of the right-click menu with the dialog answering `name` ("" cancels).
  void Export(const std::string& name) {
    dialogs.SaveFile = name;
    form->mnuPopSaveAs->trigger();
  }

  TColor Colour(int x, int y) {  // of the colour image without its border cells
    const int b = kQuarterDegree.borderCells;
    return form->SpectralBmp->Canvas().Pixel(x + b, y + b);
  }

  testsupport::TempDir folder;
  testsupport::FakeDialogs dialogs;
  std::unique_ptr<MainWindowFixture> window;
  TfrmMain* form = nullptr;
};

TEST_F(MapExport, WritesTheSameWholeWorldBaselineJpegWhateverTheView) {
  const struct {
    const char* view;
    std::function<void()> set;
  } views[] = {
      {"home", [] {}},
      {"zoomed in and panned",
       [&] {
         form->tbtZoomin->click();
         form->tbtZoomin->click();
         form->PanMap(100, 100, 300, 150);
       }},
      {"zoom window",
       [&] {
         form->DoMouseDown(form->imggeoid, mbLeft, 0, 300, 30);
         form->DoMouseMove(form->imggeoid, 0, 400, 83);
         form->DoMouseUp(form->imggeoid, mbLeft, 0, 400, 83);
       }},
  };
  std::string first;
  for (const auto& v : views) {
    SCOPED_TRACE(v.view);
    v.set();
    const std::string name = folder.File(std::string(v.view) + ".jpg");
    Export(name);
    const std::string jpeg = ReadFile(name);
    ASSERT_GT(jpeg.size(), 4u);
    if (first.empty()) first = jpeg;
    EXPECT_TRUE(jpeg == first);

    QImage image;
    ASSERT_TRUE(image.load(QString::fromStdString(name), "JPEG"));
    EXPECT_EQ(image.width(), 1440);
    EXPECT_EQ(image.height(), 721);
  }

  // Quality 75, baseline, libjpeg's standard Huffman tables (not optimised), chroma 4:2:0.
  bool baseline = false, progressive = false, qualityTable = false, standardHuffman = false;
  for (const Segment& s : Segments(first)) {
    if (s.marker == 0xC0) {
      baseline = true;
      ASSERT_EQ(s.data.size(), 15u);
      EXPECT_EQ(s.data[5], 3);               // colour
      EXPECT_EQ(uint8_t(s.data[7]), 0x22);   // luminance two by two
      EXPECT_EQ(uint8_t(s.data[10]), 0x11);  // each chroma component once
      EXPECT_EQ(uint8_t(s.data[13]), 0x11);
    }
    if (s.marker == 0xC2) progressive = true;
    if (s.marker == 0xDB && s.data[0] == 0) {
      qualityTable = s.data.substr(1, 6) == std::string("\x08\x06\x06\x07\x06\x05", 6);
    }
    if (s.marker == 0xC4 && s.data[0] == 0) {
      standardHuffman = s.data.substr(1, 16) == std::string("\0\1\5\1\1\1\1\1\1\0\0\0\0\0\0\0", 16);
    }
  }
  EXPECT_TRUE(baseline);
  EXPECT_FALSE(progressive);
  EXPECT_TRUE(qualityTable);
  EXPECT_TRUE(standardHuffman);
}

TEST_F(MapExport, ColoursGraticuleAndCoastlinesAreInRegisterAndNoCrossIsDrawn) {
  // A cross on the map at 33° N 33° E, a cell's middle between graticule lines.
  form->CrossVisible = true;
  form->CrossPt = form->LogToScreen(33, 33);
  form->imggeoid->Refresh();
  const std::string name = folder.File("map.jpg");
  Export(name);

  // The drawing in the work bitmap: the colour image, a 15° graticule two pixels wide, the
  // coastline three pixels wide, no cross.
  TCanvas& work = form->WorkMapBmp->Canvas();
  // Within `margin` pixels of a meridian or parallel every 15 degrees, or of the coastline.
  const auto nearLine = [](double degrees, double perDegree, double margin) {
    return std::abs(degrees - 15 * std::round(degrees / 15)) * perDegree < margin;
  };
  const auto nearDrawing = [&](int x, int y, double margin) {
    return nearLine(x / 4.0, 4, margin) || nearLine((721 - y) * 180.0 / 721, 721 / 180.0, margin) ||
           (x > 120 - margin && x < 160 + margin && std::abs(y - 493) < margin + 1);
  };
  for (int y = 0; y < 721; ++y) {
    for (int x = 0; x < 1440; ++x) {
      if (nearDrawing(x, y, 2.5)) continue;
      ASSERT_EQ(work.Pixel(x, y), Colour(x, y)) << x << ", " << y;
    }
  }
  EXPECT_EQ(work.Pixel(60, 100), clBlue);    // 15° E
  EXPECT_EQ(work.Pixel(100, 300), clBlue);   // 15° N: row 720 - 105 × 4
  EXPECT_EQ(work.Pixel(140, 493), clBlack);  // 35° E 33° S

  // The file holds that drawing: close on average away from the lines (whose thin blue JPEG's
  // halved chroma resolution greys), and on both sides of every cell edge the colour of its
  // own cell, one degree in.
  QImage image;
  ASSERT_TRUE(image.load(QString::fromStdString(name), "JPEG"));
  image = image.convertToFormat(QImage::Format_RGB32);
  const auto channels = [](QRgb c) { return std::array<int, 3>{qRed(c), qGreen(c), qBlue(c)}; };
  const auto distance = [&](QRgb a, TColor b) {
    const auto p = channels(a);
    return std::abs(p[0] - int(b & 0xFF)) + std::abs(p[1] - int(b >> 8 & 0xFF)) +
           std::abs(p[2] - int(b >> 16 & 0xFF));
  };
  double total = 0, pixels = 0;
  for (int y = 0; y < 721; ++y) {
    for (int x = 0; x < 1440; ++x) {
      if (nearDrawing(x, y, 8)) continue;
      total += distance(image.pixel(x, y), work.Pixel(x, y));
      ++pixels;
    }
  }
  // About 20 at quality 75 over the cells' sharp edges; a shift by the border cells gives 100s.
  EXPECT_LT(total / pixels, 32);
  const TColor zero = Colour(2 * 24 + 12, 720 - 12), eighty = Colour(24 + 12, 720 - 12);
  ASSERT_NE(zero, eighty);
  std::vector<TPoint> samples;
  for (int edge = 6; edge < 360; edge += 6) {
    if (edge % 15 == 0) continue;
    // Cell edges fall between columns 4 e - 1 and 4 e, and between rows 720 - 4 e and the next.
    for (const int side : {-4, 3}) samples.push_back(Point(4 * edge + side, 200));  // 40° N
    if (edge < 180) {
      for (const int side : {-3, 4}) samples.push_back(Point(200, 720 - 4 * edge + side));  // 50° E
    }
  }
  for (const TPoint p : samples) {
    const TColor own = Colour(p.X, p.Y), other = own == zero ? eighty : zero;
    ASSERT_LT(distance(image.pixel(p.X, p.Y), own), distance(image.pixel(p.X, p.Y), other))
        << p.X << ", " << p.Y;
  }
  // Where the cross shows on the map, the file shows the cell.
  const TPoint cross = form->CrossPt;
  EXPECT_LT(distance(image.pixel(cross.X, cross.Y), Colour(cross.X, cross.Y)), 24);
}

// The dialog asks before an existing file is replaced, as Save as does; once the user agrees,
// the file is replaced.
TEST_F(MapExport, ANameIsUsedExactlyAndAnExistingFileIsReplacedOnlyAfterTheQuestion) {
  const std::string name = folder.File("world map");
  std::ofstream(name) << "an older file";
  Export(name);
  EXPECT_EQ(dialogs.LastSave.Filter, "Jpeg (*.jpg)|*.jpg;*.JPG");
  EXPECT_EQ(dialogs.LastSave.DefaultExt, "");
  EXPECT_NE(dialogs.LastSave.Options & ofOverwritePrompt, 0u);
  EXPECT_EQ(ReadFile(name).substr(0, 3), "\xFF\xD8\xFF");
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator{}), 1);
}

TEST_F(MapExport, CancelWritesNothingAndLeavesTheMapAsItWas) {
  form->tbtZoomin->click();
  const QImage before = form->WorkMapBmp->Image().copy();
  const TransformationParams view = form->ViewParams;
  testsupport::MessageRecorder messages;
  Export("");
  EXPECT_EQ(dialogs.Saves, 1);
  EXPECT_TRUE(form->WorkMapBmp->Image() == before);
  EXPECT_EQ(form->ViewParams.ScaleX, view.ScaleX);
  EXPECT_TRUE(fs::is_empty(folder.Path()));
  EXPECT_TRUE(messages.Messages.empty());
  EXPECT_TRUE(messages.Errors.empty());
}

TEST_F(MapExport, AFileThatCannotBeWrittenIsReportedByTheDefaultHandler) {
  testsupport::MakeSpecialFile(folder.File("fifo"), testsupport::SpecialFile::Fifo);
  const struct {
    std::string name, error;
  } cases[] = {
      {folder.Path() + "/no such folder/map.jpg", "Unable to create file \"" + folder.Path() +
                                                      "/no such folder/map.jpg\": No such file "
                                                      "or directory"},
      // Not a file to replace (and a FIFO without a reader would wait for ever).
      {folder.File("fifo"),
       "Unable to create file \"" + folder.File("fifo") + "\": Permission denied"},
  };
  for (const auto& c : cases) {
    testsupport::MessageRecorder messages;
    Export(c.name);
    EXPECT_EQ(messages.Errors, std::vector<std::string>{c.error});
    EXPECT_EQ(messages.ErrorCaptions, std::vector<std::string>{"Quorvane v1.05"});
  }
}

// An image that cannot be written whole (here the file-size limit, as a full disk) is reported
// and leaves the old file byte for byte, with no temporary file beside it.
TEST_F(MapExport, AFailedWriteKeepsTheOldFileWhole) {
  const std::string name = folder.File("map.jpg");
  const std::string old(3000, 'o');
  testsupport::WriteFile(name, old);
  testsupport::MessageRecorder messages;
  {
    testsupport::ScopedFileSizeLimit limit(4096);
    Export(name);
  }
  EXPECT_EQ(messages.Errors,
            std::vector<std::string>{"Unable to write file \"" + name + "\": File too large"});
  EXPECT_TRUE(ReadFile(name) == old) << "the old file changed";
  EXPECT_EQ(testsupport::FolderNames(folder.Path()), std::vector<std::string>{"map.jpg"});
}

}  // namespace
