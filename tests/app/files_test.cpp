#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "app/importformat.h"
#include "app/inoutgrid.h"
#include "app/main.h"
#include "app/records.h"
#include "models/egm2008_full_grid.h"
#include "platform/core/delimited.h"
#include "platform/core/numbers.h"
#include "platform/core/parallel.h"
#include "platform/core/strings.h"
#include "tests/app/main_window_fixture.h"
#include "tests/support/fake_dialogs.h"
#include "tests/support/message_recorder.h"
#include "tests/support/process_limits.h"
#include "tests/support/special_files.h"
#include "tests/support/temp_dir.h"

namespace {

using testsupport::AllSpecialFiles;
using testsupport::FakeDialogs;
using testsupport::MakeSpecialFile;
using testsupport::MessageRecorder;
using testsupport::ReadFile;
using testsupport::SpecialFile;
using testsupport::TempDir;
using testsupport::WriteFile;
using Records = std::vector<std::string>;

// Entries of the import dialog, by column order.
int EntryOf(TFileFormat f) {
  switch (f) {
    case fmNE:
      return 0;
    case fmNEZ:
      return 1;
    case fmPNE:
      return 2;
    case fmPNEZ:
      return 3;
  }
  return 0;
}

// A smooth field whose spline and bilinear values differ between nodes.
double Field(double lat, double lon) {
  return 30 * std::sin(lat * 0.1) * std::cos(lon * 0.05) + 0.01 * lat * lon;
}

class FileRoad : public testing::Test {
 protected:
  void SetUp() override {
    testsupport::MainWindowOptions options;
    options.grid = Field;
    window = std::make_unique<testsupport::MainWindowFixture>(options);
    form = window->form.get();
    frmSpecFormat = new TfrmSpecFormat();
    frmSpecFormat->DoCreate();
  }
  void TearDown() override {
    delete frmSpecFormat;
    frmSpecFormat = nullptr;
  }

  // Opens `content` as a coordinate file, answering the import dialog with `order` and Import
  // (or Cancel).
  std::string Open(const std::string& content, TFileFormat order, bool import = true) {
    const std::string path = dir.File("points" + std::to_string(++files) + ".txt");
    WriteFile(path, content);
    OpenPath(path, order, import);
    return path;
  }
  void OpenPath(const std::string& path, TFileFormat order, bool import = true) {
    FakeDialogs dialogs;
    dialogs.OpenFile = path;
    QTimer::singleShot(0, frmSpecFormat, [=] {
      frmSpecFormat->cmbDataOrder->setCurrentIndex(EntryOf(order));
      (import ? frmSpecFormat->cmdImport : frmSpecFormat->cmdCancel)->click();
    });
    form->mnuFileOpen->trigger();
  }
  std::string Save(int filter) {
    const std::string path = dir.File("result" + std::to_string(++files) + ".csv");
    FakeDialogs dialogs;
    dialogs.SaveFile = path;
    dialogs.SaveFilter = filter;
    form->mnuFileSaveas->trigger();
    return path;
  }
  void Compute() { form->cmdCompute->click(); }
  const Records& List() const { return *form->PointList; }
  std::string Cell(int col, int row) const { return form->PointGrid->Cells(col, row); }

  TempDir dir;
  int files = 0;
  std::unique_ptr<testsupport::MainWindowFixture> window;
  TfrmMain* form = nullptr;
  MessageRecorder messages;  // the change test reports texts such as 1.5e-1
};

TEST_F(FileRoad, LinesBecomeRecordsByTheirColumnOrder) {
  const struct {
    const char* name;
    std::string content;
    TFileFormat order;
    Records records;
  } cases[] = {
      {"commas, blanks, tabs and a mix",
       "12.5,100.25\n  12.5   100.25 \n12.5 , 100.25\n12.5\t100.25\n",
       fmNE,
       {"12.5,100.25", "12.5,100.25", "12.5,100.25", "12.5,100.25"}},
      {"header line skipped", "Lat,Lon\n1,2\n1,2\n", fmNE, {"1,2", "1,2"}},
      {"empty middle field", "12.5,,100.25\n13,101,5\n", fmNEZ, {"13,101,5"}},
      {"wrong field count", "12.5,,100.25\n1,2\n", fmNE, {"1,2"}},
      {"empty point id", ",45.5,10.25\n", fmPNE, {",45.5,10.25"}},
      {"degrees, minutes, seconds", "12 30 15.5, 100 20 10\n1.5,2.5\n", fmNE, {"1.5,2.5"}},
      {"no range, signs and exponents kept",
       "123,-400\n+12.50,1e1\n1.5e-1,.5\n-1.,2E+2\n",
       fmNE,
       {"123,-400", "+12.50,1e1", "1.5e-1,.5", "-1.,2E+2"}},
      {"not numbers", "1..2,3\n1e,2\ninf,2\nnan,3\n1e999,2\n0x10,2\n1,2a\n1,2\n", fmNE, {"1,2"}},
      {"point ids are never tested",
       "P1,1,2,3\nabc,1,2,x\n\"A 1\",1,2,3\n",
       fmPNEZ,
       {"P1,1,2,3", "\"A 1\",1,2,3"}},
      {"ids with commas and quotes stay quoted",
       "\"a,b\",1,2\n\"\"\"q\"\"\",3,4\n",
       fmPNE,
       {"\"a,b\",1,2", "\"\"\"q\"\"\",3,4"}},
      {"CR line ends, trailing empty line", "1,2\r3,4\r\n5,6\n\n", fmNE, {"1,2", "3,4", "5,6"}},
      {"quote without an end", "1,2\n\"open,1,2\n", fmNE, {"1,2"}},
  };
  for (const auto& c : cases) {
    Open(c.content, c.order);
    EXPECT_EQ(List(), c.records) << c.name;
    EXPECT_EQ(form->DataLoaded, !c.records.empty()) << c.name;
  }
}

// Spreadsheets, Python and R write small numbers with a negative exponent, which the import
// takes but the angle boxes do not: such a field is shown in plain decimal form, same value.
TEST(PlainDecimal, WritesANegativeExponentOutAndLeavesEverythingElse) {
  const struct {
    std::string field, shown;
  } cases[] = {
      {"1.2e-05", "0.000012"}, {"-1.2e-05", "-0.000012"},
      {"+1.5E-1", "+0.15"},    {".5e-1", "0.05"},
      {"125e-1", "12.5"},      {"001200e-2", "12.00"},
      {"100.e-0", "100"},      {"0.00e-3", "0"},
      {"-0e-5", "-0"},         {"1e-400", "0." + std::string(399, '0') + "1"},
      {"1e-401", "0"},         {"5e-99999999999999999999", "0"},
      {"12.5", "12.5"},        {"1e1", "1e1"},
      {"-2E+2", "-2E+2"},      {"1e-", "1e-"},
      {"abc-e-1", "abc-e-1"},
  };
  for (const auto& c : cases) {
    const std::string shown = PlainDecimal(c.field);
    EXPECT_EQ(shown, c.shown) << c.field;
    double a, b;
    if (TryStrToFloat(c.field, a)) {
      ASSERT_TRUE(TryStrToFloat(shown, b)) << c.field;
      EXPECT_EQ(a, b) << c.field;
      if (c.field.find("e-") != std::string::npos || c.field.find("E-") != std::string::npos) {
        EXPECT_EQ(shown.find_first_of("eE"), std::string::npos) << c.field;
        EXPECT_EQ(shown.find('-', 1), std::string::npos) << c.field;
      }
    }
  }
}

TEST_F(FileRoad, ARecordWithANegativeExponentShowsAndComputes) {
  Open("1.2e-05,-3.5E-1\n2,3\n", fmNE);
  EXPECT_EQ(List(), (Records{"1.2e-05,-3.5E-1", "2,3"}));
  EXPECT_EQ(form->txtLat->Text(), "0.000012");
  EXPECT_EQ(form->txtLong->Text(), "-0.35");
  EXPECT_EQ(form->CrossPt, form->LogToScreen(359.65f, 0.000012f));
  Compute();
  EXPECT_TRUE(messages.Messages.empty()) << messages.Messages[0];
  const Records f = SplitDelimited(List()[0], ',', '"');
  ASSERT_EQ(f.size(), 3u);
  EXPECT_EQ(f[0] + "," + f[1], "1.2e-05,-3.5E-1");
  EXPECT_EQ(Trim(f[2]), Trim(Format("%8.4f", Field(0.000012, -0.35))));
  EXPECT_EQ(form->txtVelmor->Text(), f[2]);
  // Back from the next record, the same.
  form->cmdNext->click();
  form->cmdPrev->click();
  EXPECT_EQ(form->txtLat->Text(), "0.000012");
  EXPECT_TRUE(messages.Messages.empty());
}

TEST_F(FileRoad, ATakenImportShowsTheFirstRecord) {
  const std::string path = Open("P1,45.5,-75,100\nP2,-10,20,5\n", fmPNEZ);
  EXPECT_EQ(form->DataMode, dmFile);
  EXPECT_EQ(form->FileFormat, fmPNEZ);
  EXPECT_EQ(form->CurrentIndex, 0);
  EXPECT_TRUE(form->cmdPrev->isEnabled());
  EXPECT_TRUE(form->cmdNext->isEnabled());
  EXPECT_EQ(form->txtLat->Text(), "45.5");
  EXPECT_EQ(form->txtLong->Text(), "-75");
  EXPECT_TRUE(form->CrossVisible);
  EXPECT_EQ(form->CrossPt, form->LogToScreen(285.0f, 45.5f));  // -75 shows at 285
  EXPECT_EQ(form->stbMain->Panel(1).Text, "Opened file : " + path);
  // The table: point ids in column 0, one row per record.
  EXPECT_EQ(form->PointGrid->RowCount(), 4);
  EXPECT_EQ(Cell(0, 2), "P1");
  EXPECT_EQ(Cell(2, 2), "-75");
  EXPECT_EQ(Cell(3, 3), "5");
  EXPECT_EQ(Cell(4, 2), "");
  // The dialog as the user sees it.
  EXPECT_EQ(frmSpecFormat->Memo1->Text().substr(0, 15), "P1,45.5,-75,100");
}

TEST_F(FileRoad, LongitudesFoldForTheCross) {
  Open("10,400\n10,-1e30\n1e300,-1e300\n", fmNE);
  EXPECT_EQ(form->CrossPt, form->LogToScreen(40.0f, 10.0f));
  form->cmdNext->click();  // a huge longitude neither hangs nor crashes
  EXPECT_EQ(form->CurrentIndex, 1);
  // Beyond the single range the position saturates; it never overflows.
  const TPoint2D p = form->FillLatLong(fmNE, 2);
  EXPECT_EQ(p.X, -std::numeric_limits<float>::max());
  EXPECT_EQ(p.Y, std::numeric_limits<float>::max());
  form->cmdNext->click();
  EXPECT_EQ(form->CurrentIndex, 2);
}

TEST_F(FileRoad, RefusedAndCancelledImportsKeepTheRest) {
  Open("1,2\n3,4\n", fmNE);
  Compute();
  const Records computed = List();
  // Cancel at the open dialog changes nothing: the computed records are still stepped through
  // and saved.
  {
    FakeDialogs cancel;
    form->mnuFileOpen->trigger();
    EXPECT_EQ(cancel.Opens, 1);
  }
  EXPECT_EQ(List(), computed);
  EXPECT_TRUE(form->DataLoaded);
  form->cmdNext->click();
  EXPECT_EQ(form->CurrentIndex, 1);
  EXPECT_EQ(form->txtLat->Text(), "3");
  EXPECT_EQ(ReadFile(Save(1)), computed[0] + "\n" + computed[1] + "\n");
  EXPECT_EQ(messages.Messages.size(), 1u);  // saved successfully
  messages.Messages.clear();
  // A file with no fitting line is refused: the table is emptied, nothing else changes.
  Open("a,b\n\n1,2,3\n", fmNE);
  EXPECT_FALSE(form->DataLoaded);
  EXPECT_TRUE(List().empty());
  EXPECT_EQ(Cell(1, 2), "");
  EXPECT_EQ(form->DataMode, dmFile);
  EXPECT_TRUE(form->cmdNext->isEnabled());
  EXPECT_TRUE(messages.Messages.empty());
  // Cancel in the import dialog: table and list emptied; mode, order and buttons stay.
  Open("5,6\n", fmPNE, /*import=*/false);
  EXPECT_TRUE(List().empty());
  EXPECT_EQ(Cell(1, 2), "");
  EXPECT_EQ(form->FileFormat, fmNE);
  EXPECT_EQ(form->DataMode, dmFile);
  // Nothing to save now.
  FakeDialogs dialogs;
  dialogs.SaveFile = dir.File("never.csv");
  form->mnuFileSaveas->trigger();
  EXPECT_EQ(dialogs.Saves, 0);
}

TEST_F(FileRoad, AFileThatCannotBeReadIsReportedAndChangesNothing) {
  Open("1,2\n", fmNE);
  MessageRecorder errors;
  FakeDialogs dialogs;
  dialogs.OpenFile = dir.File("missing.txt");
  form->mnuFileOpen->trigger();
  ASSERT_EQ(errors.Errors.size(), 1u);
  EXPECT_NE(errors.Errors[0].find("missing.txt"), std::string::npos);
  EXPECT_TRUE(List().empty());
  EXPECT_FALSE(form->DataLoaded);
  EXPECT_EQ(Cell(1, 2), "1");  // the table is as it was
}

// A device, FIFO or socket as the coordinate file is reported at once by the preview, which
// names the file; nothing is read and the loaded records stay.
TEST_F(FileRoad, OnlyARegularFileIsOpened) {
  Open("1,2\n", fmNE);
  for (const SpecialFile kind : AllSpecialFiles()) {
    const std::string path = dir.File("special" + std::to_string(static_cast<int>(kind)));
    MakeSpecialFile(path, kind);
    MessageRecorder errors;
    FakeDialogs dialogs;
    dialogs.OpenFile = path;
    form->mnuFileOpen->trigger();
    EXPECT_EQ(errors.Errors, Records{"Unable to open file \"" + path + "\""}) << Name(kind);
    EXPECT_FALSE(form->DataLoaded);
    EXPECT_EQ(Cell(1, 2), "1");
  }
}

// A spreadsheet's "CSV UTF-8" begins with a byte-order mark: such a file imports exactly the
// records it imports without one, in every column order, and the preview does not show it.
TEST_F(FileRoad, AByteOrderMarkChangesNothingThatIsImported) {
  const struct {
    TFileFormat order;
    std::string lines;
  } cases[] = {
      {fmNE, "12.5,100.25\n-3,4\n"},
      {fmNEZ, "12.5 100.25 10\n"},
      {fmPNE, "A1,12.5,100.25\n"},
      {fmPNEZ, "7,1,2,3\n"},
  };
  for (const auto& c : cases) {
    Open(c.lines, c.order);
    const Records plain = List();
    const std::string preview = frmSpecFormat->Memo1->Text();
    ASSERT_FALSE(plain.empty()) << c.lines;
    Open("\xEF\xBB\xBF" + c.lines, c.order);
    EXPECT_EQ(List(), plain) << c.lines;
    EXPECT_TRUE(form->DataLoaded) << c.lines;
    EXPECT_EQ(frmSpecFormat->Memo1->Text(), preview) << c.lines;
  }
}

// A file that breaks off while it is read (a read error; no memory left for a huge file) is
// reported and counts as refused: nothing of it stays for Save as, and the table is emptied.
TEST_F(FileRoad, AFileThatBreaksOffWhileReadIsRefusedWhole) {
  Open("1,2\n3,4\n", fmNE);
  // The preview reads the file; the import then meets a read error at once.
  const std::string link = dir.File("swapped.txt");
  WriteFile(dir.File("good.txt"), "5,6\n");
  std::filesystem::create_symlink(dir.File("good.txt"), link);
  {
    MessageRecorder errors;
    FakeDialogs dialogs;
    dialogs.OpenFile = link;
    QTimer::singleShot(0, frmSpecFormat, [&] {
      std::filesystem::remove(link);
      std::filesystem::create_symlink("/proc/self/mem", link);
      frmSpecFormat->cmdImport->click();
    });
    form->mnuFileOpen->trigger();
    EXPECT_EQ(errors.Errors, Records{"Disk read error"});
  }
  EXPECT_FALSE(form->DataLoaded);
  EXPECT_TRUE(List().empty());
  EXPECT_EQ(Cell(1, 2), "");
  EXPECT_EQ(form->FileFormat, fmNE);
#if !QUORVANE_UNDER_ASAN
  // Out of memory part-way through a file of two million points.
  Open("1,2\n3,4\n", fmNE);
  std::string big;
  for (int i = 0; i < 2'000'000; ++i) big += "1,2\n";
  const std::string bigPath = dir.File("big.txt");
  WriteFile(bigPath, big);
  big = std::string();
  const auto run = testsupport::RunInChild([&] {
    testsupport::LimitAddressSpaceGrowth(64 << 20);
    MessageRecorder errors;
    OpenPath(bigPath, fmNE);
    if (errors.Errors != Records{"Out of memory"}) return 1;
    if (form->DataLoaded || !List().empty()) return 2;
    return Cell(1, 2).empty() ? 0 : 3;
  });
  EXPECT_EQ(run.status, 0);
#endif
}

TEST_F(FileRoad, NextAndPreviousStopAtTheEnds) {
  Open("1,10\n2,20\n3,30\n", fmNE);
  form->cmdPrevClick(nullptr);
  EXPECT_EQ(form->CurrentIndex, 0);
  form->cmdNext->click();
  EXPECT_EQ(form->CurrentIndex, 1);
  EXPECT_EQ(form->PointGrid->Row(), 3);
  EXPECT_EQ(form->txtLat->Text(), "2");
  EXPECT_EQ(form->CrossPt, form->LogToScreen(20.0f, 2.0f));
  form->cmdNext->click();
  form->cmdNext->click();
  EXPECT_EQ(form->CurrentIndex, 2);
  form->cmdPrev->click();
  EXPECT_EQ(form->txtLong->Text(), "20");
  Open("7,8\n", fmNE);
  form->cmdNext->click();
  form->cmdPrev->click();
  EXPECT_EQ(form->CurrentIndex, 0);
  EXPECT_EQ(form->txtLat->Text(), "7");
}

TEST_F(FileRoad, SavedFilesHoldTheRecordsByteForByte) {
  Open("13.75 100.5 10.0\n\"A 1\",x\n-20,30.25,0\n", fmNEZ);
  EXPECT_EQ(ReadFile(Save(1)), "13.75,100.5,10.0\n-20,30.25,0\n");
  const std::string tabs = Save(2);
  EXPECT_EQ(ReadFile(tabs), "13.75\t100.5\t10.0\n-20\t30.25\t0\n");
  EXPECT_EQ(messages.Messages.back(), "File : " + tabs + " has been saved successfully.");
  EXPECT_EQ(form->stbMain->Panel(1).Text, messages.Messages.back());
  Compute();
  const std::string once = ReadFile(Save(1));
  Compute();
  EXPECT_EQ(ReadFile(Save(1)), once);  // a second Compute replaces the results
  // Each line: the input fields, N with four decimals, H with three, leading blanks kept.
  EXPECT_EQ(once, List()[0] + "\n" + List()[1] + "\n");
  const double n = form->ComputeGeoHeight(13.75, 100.5);
  EXPECT_EQ(List()[0], "13.75,100.5,10.0," + Format("%8.4f", n) + "," + Format("%8.3f", 10.0 - n));
}

TEST_F(FileRoad, TabsReplaceOnlyTheSeparators) {
  Open("\"id, with comma\",1,2\n\"plain id\",3,4\n", fmPNE);
  EXPECT_EQ(ReadFile(Save(2)), "\"id, with comma\"\t1\t2\n\"plain id\"\t3\t4\n");
  // The quoted ids split back into the same fields: the table and the boxes are right.
  EXPECT_EQ(Cell(0, 2), "id, with comma");
  EXPECT_EQ(Cell(1, 2), "1");
  EXPECT_EQ(form->txtLat->Text(), "1");
  Compute();
  EXPECT_EQ(Cell(0, 2), "id, with comma");
  EXPECT_EQ(List()[0].substr(0, 21), "\"id, with comma\",1,2,");
}

// An empty point id survives Save as with either filter: between TABs it is written as two
// quotes, which read back as the empty field. Every other line stays as it was.
TEST_F(FileRoad, AnEmptyPointIdSurvivesSaveAsWithEitherFilter) {
  const Records records{",45.5,10.25", "P2,1,2", ",-3,4"};
  Open(",45.5,10.25\nP2,1,2\n\"\",-3,4\n", fmPNE);
  ASSERT_EQ(List(), records);
  const std::string commas = Save(1);
  const std::string tabs = Save(2);
  EXPECT_EQ(ReadFile(commas), ",45.5,10.25\nP2,1,2\n,-3,4\n");
  EXPECT_EQ(ReadFile(tabs), "\"\"\t45.5\t10.25\nP2\t1\t2\n\"\"\t-3\t4\n");
  for (const std::string& path : {commas, tabs}) {
    OpenPath(path, fmPNE);
    EXPECT_EQ(List(), records) << path;
  }
  // With results, every saved line still splits into the fields of its record.
  Compute();
  const std::string saved = ReadFile(Save(2));
  size_t start = 0;
  for (const std::string& record : List()) {
    const size_t end = saved.find('\n', start);
    ASSERT_NE(end, std::string::npos);
    EXPECT_EQ(SplitDelimited(saved.substr(start, end - start), ',', '"'),
              SplitDelimited(record, ',', '"'));
    start = end + 1;
  }
  EXPECT_EQ(start, saved.size());
}

TEST_F(FileRoad, ASaveThatFailsSaysSoAndKeepsTheRecords) {
  Open("1,2\n", fmNE);
  const std::string panel = form->stbMain->Panel(1).Text;
  FakeDialogs dialogs;
  dialogs.SaveFile = dir.File("no/such/folder/out.csv");
  messages.Messages.clear();
  form->mnuFileSaveas->trigger();
  EXPECT_EQ(messages.Messages,
            Records{"File handling error occurred. Details: EInOutError/Path not found"});
  EXPECT_EQ(form->stbMain->Panel(1).Text, panel);
  EXPECT_EQ(List(), Records{"1,2"});
  EXPECT_TRUE(form->DataLoaded);
}

// A save that cannot be written whole (here the file-size limit, as a full disk) says so and
// leaves the old file byte for byte, with no temporary file beside it.
TEST_F(FileRoad, AFailedSaveKeepsTheOldFileWhole) {
  std::string lines;
  for (int i = 0; i < 2000; ++i) lines += std::to_string(i % 90) + ".125,100.25\n";
  Open(lines, fmNE);
  TempDir target;
  const std::string name = target.File("results.csv");
  const std::string old = "earlier results,1,2\n";
  WriteFile(name, old);
  for (const int filter : {1, 2}) {
    const auto run = testsupport::RunInChild(
        [&] {
          FakeDialogs dialogs;
          dialogs.SaveFile = name;
          dialogs.SaveFilter = filter;
          messages.Messages.clear();
          form->mnuFileSaveas->trigger();
          return messages.Messages ==
                         Records{
                             "File handling error occurred. Details: EInOutError/Disk write "
                             "error"}
                     ? 0
                     : 1;
        },
        4096);
    EXPECT_EQ(run.status, 0) << filter;
    EXPECT_EQ(ReadFile(name), old) << filter;
    EXPECT_EQ(testsupport::FolderNames(target.Path()), Records{"results.csv"}) << filter;
  }
}

// Save as through a link to a file not made yet makes that file and leaves the link; in a
// folder where no file may be made, an existing results file is written in place.
TEST_F(FileRoad, SaveAsFollowsLinksAndWritesInPlaceWhereNoFileMayBeMade) {
  Open("1,2\n", fmNE);
  TempDir target;
  std::filesystem::create_directory(target.File("results"));
  std::filesystem::create_symlink("results/new.csv", target.File("link.csv"));
  {
    FakeDialogs dialogs;
    dialogs.SaveFile = target.File("link.csv");
    form->mnuFileSaveas->trigger();
  }
  EXPECT_EQ(ReadFile(target.File("results/new.csv")), "1,2\n");
  EXPECT_TRUE(std::filesystem::is_symlink(target.File("link.csv")));

  const std::string locked = target.File("locked");
  WriteFile(locked + "/out.csv", "earlier results,1,2\n");
  std::filesystem::permissions(locked + "/out.csv", std::filesystem::perms(0666));
  std::filesystem::permissions(target.Path(), std::filesystem::perms(0755));
  std::filesystem::permissions(locked, std::filesystem::perms(0555));
  const auto run = testsupport::RunInChildWithoutRoot([&] {
    if (!testsupport::ChildSees(locked + "/out.csv")) return testsupport::kChildFailed;
    FakeDialogs dialogs;
    dialogs.SaveFile = locked + "/out.csv";
    messages.Messages.clear();
    form->mnuFileSaveas->trigger();
    return messages.Messages ==
                   Records{"File : " + locked + "/out.csv has been saved successfully."}
               ? 0
               : 1;
  });
  std::filesystem::permissions(locked, std::filesystem::perms(0755));
  EXPECT_EQ(run.status, 0) << run.failure;
  EXPECT_EQ(ReadFile(locked + "/out.csv"), "1,2\n");
  EXPECT_EQ(testsupport::FolderNames(locked), Records{"out.csv"});
}

TEST_F(FileRoad, ComputeInFileModeComputesEveryRecordWithTheSplineWindow) {
  Open("1.5,2.5\n-33.3,150.7\n10.25,-20.75\n", fmNE);
  form->cmbGeoidModel->setCurrentIndex(0);  // EGM96 for the typed point
  form->Egm2008Model->UseBilinear = true;   // as a mouse move over the map leaves it
  form->cmdNext->click();
  form->cmdNext->click();  // the third record
  {
    MessageRecorder quiet;
    form->txtEllHi->SetText("");
  }
  Compute();
  // Records: EGM2008 by the spline window, whatever the model box shows.
  for (size_t i = 0; i < List().size(); ++i) {
    const Records f = SplitDelimited(List()[i], ',', '"');
    ASSERT_EQ(f.size(), 3u);
    const double lat = StrToFloat(f[0]), lon = StrToFloat(f[1]);
    form->Egm2008Model->Latitude = lat * 0.017453292519943295;
    form->Egm2008Model->Longitude = lon * 0.017453292519943295;
    form->Egm2008Model->UseBilinear = false;
    form->Egm2008Model->Compute();
    const double spline = form->Egm2008Model->GeoidUndulation;
    form->Egm2008Model->UseBilinear = true;
    form->Egm2008Model->Compute();
    EXPECT_NE(Format("%8.4f", spline), Format("%8.4f", form->Egm2008Model->GeoidUndulation));
    EXPECT_EQ(f[2], Trim(Format("%8.4f", spline))) << List()[i];
  }
  // The boxes show the third record with its result; row and cross stay on it.
  EXPECT_EQ(form->txtLat->Text(), "10.25");
  EXPECT_EQ(form->txtVelmor->Text(), SplitDelimited(List()[2], ',', '"')[2]);
  EXPECT_EQ(form->PointGrid->Row(), 4);
  EXPECT_EQ(form->CurrentIndex, 2);
  EXPECT_EQ(Cell(4, 4), form->txtVelmor->Text());
  form->cmdNext->click();
  EXPECT_EQ(form->CurrentIndex, 2);
}

// Only a typed point beyond a pole is refused: a file whose current record lies beyond one is
// computed without a word, whichever model the box shows. That record gets N = 0 and H = h,
// and the boxes show it with its results, as the table does.
TEST_F(FileRoad, AFileIsComputedWhileItsCurrentRecordLiesBeyondAPole) {
  for (const int model : {0, 1}) {
    SCOPED_TRACE(model == 0 ? "EGM96" : "EGM2008");
    Open("95,10,100\n10.25,-20.75,50\n", fmNEZ);
    form->cmbGeoidModel->setCurrentIndex(model);
    messages.Messages.clear();
    Compute();
    EXPECT_EQ(messages.Messages, Records{});
    ASSERT_EQ(List().size(), 2u);
    EXPECT_EQ(List()[0], "95,10,100,  0.0000, 100.000");
    const Records second = SplitDelimited(List()[1], ',', '"');
    ASSERT_EQ(second.size(), 5u) << List()[1];
    EXPECT_EQ(second[3], Trim(Format("%8.4f", form->ComputeGeoHeight(10.25, -20.75))));
    EXPECT_EQ(form->txtLat->Text(), "95");
    EXPECT_EQ(form->txtVelmor->Text(), Cell(4, 2));
    EXPECT_EQ(form->txtMslHi->Text(), Cell(5, 2));
    EXPECT_EQ(Cell(4, 2) + "," + Cell(5, 2), "0.0000,100.000");
  }
}

// Enough records for many blocks, with quoted ids, points beyond the poles (N = 0) and
// longitudes far outside 0..360. The first record, which the boxes show, lies beyond a pole.
std::string ManyRecords(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    const double lat = i % 997 == 0 ? 95.5 : -89.9 + (i * 37 % 17980) * 0.01;
    const double lon = i % 1009 == 0 ? 1e6 + i : -180 + (i * 53 % 54000) * 0.01;
    text += (i % 7 == 0 ? "\"P " + std::to_string(i) + "\"" : "P" + std::to_string(i)) + "  " +
            Format("%8.4f", lat) + "  " + Format("%8.4f", lon) + "  " + std::to_string(i % 500) +
            "\n";
  }
  return text;
}

TEST_F(FileRoad, AFileIsComputedAlikeOnAnyNumberOfThreads) {
  const int count = 30000;
  Open(ManyRecords(count), fmPNEZ);
  form->Egm2008Model->UseBilinear = true;
  SetBulkWorkersForTesting(1);
  Compute();
  const Records one = List();
  const std::string shown = form->txtVelmor->Text();
  // Record by record through the model, as the computation of one record is described.
  for (int i = 0; i < count; i += 101) {
    const Records f = SplitDelimited(one[i], ',', '"');
    ASSERT_EQ(f.size(), 6u) << one[i];
    const double n = form->ComputeGeoHeight(StrToFloat(f[1]), StrToFloat(f[2]));
    EXPECT_EQ(f[4], Trim(Format("%8.4f", n))) << one[i];
    EXPECT_EQ(f[5], Trim(Format("%8.3f", StrToFloat(f[3]) - n))) << one[i];
  }
  // A record beyond a pole is computed all the same, the current one too: N = 0, H = h.
  EXPECT_EQ(one[997], "P997,95.5000,348.4100,497,  0.0000, 497.000");
  EXPECT_EQ(one[0], "\"P 0\",95.5000,1000000.0000,0,  0.0000,   0.000");
  EXPECT_EQ(shown, "0.0000");
  for (int workers : {8, 3}) {
    SetBulkWorkersForTesting(workers);
    form->Egm2008Model->UseBilinear = true;
    Compute();
    ASSERT_EQ(List(), one) << workers << " threads";
    EXPECT_EQ(form->txtVelmor->Text(), shown);
    EXPECT_EQ(Cell(4, count + 1), SplitDelimited(one.back(), ',', '"')[4]);
    // The model is left as the last record leaves it.
    const Records last = SplitDelimited(one.back(), ',', '"');
    EXPECT_FALSE(form->Egm2008Model->UseBilinear);
    EXPECT_EQ(form->Egm2008Model->Latitude, StrToFloat(last[1]) * 0.017453292519943295);
    EXPECT_EQ(form->Egm2008Model->Longitude, StrToFloat(last[2]) * 0.017453292519943295);
    EXPECT_EQ(Format("%8.4f", form->Egm2008Model->GeoidUndulation),
              Format("%8.4f", StrToFloat(last[4])));
  }
  SetBulkWorkersForTesting(0);
}

TEST_F(FileRoad, ARecordThatDoesNotConvertEndsTheComputationThere) {
  const int count = 20000, bad = 13000;
  Open(ManyRecords(count), fmPNEZ);
  const Records before = List();
  const std::string cell = Cell(2, 3);
  for (int workers : {1, 8}) {
    SetBulkWorkersForTesting(workers);
    (*form->PointList) = before;
    (*form->PointList)[bad] = "P,12,x,5";
    (*form->PointList)[bad + 4000] = "P,1";  // a later fault is never reached
    MessageRecorder messages;
    Compute();
    EXPECT_EQ(messages.Errors, std::vector<std::string>{"\"x\" is an invalid float"});
    for (int i = 0; i < count; i += 97) {
      const Records f = SplitDelimited(List()[i], ',', '"');
      if (i < bad) {
        EXPECT_EQ(f.size(), 6u) << i;  // rewritten with N and H
      } else if (i != bad && i != bad + 4000) {
        EXPECT_EQ(List()[i], before[i]) << i;  // untouched
      }
    }
    EXPECT_EQ(Cell(2, 3), cell);  // the table is not refilled
  }
  SetBulkWorkersForTesting(0);
}

TEST_F(FileRoad, FileModeWithoutRecordsComputesTheTypedPointOnly) {
  Open("1,2\n", fmNE);
  Open("x,y\n", fmNE);  // refused: no record left
  {
    MessageRecorder quiet;
    form->txtLat->SetText("5");
    form->txtLong->SetText("6");
  }
  Compute();
  EXPECT_EQ(form->txtLat->Text(), "5");
  EXPECT_FALSE(form->txtVelmor->Text().empty());
  form->cmdNext->click();
  form->cmdPrev->click();
  EXPECT_EQ(form->txtLat->Text(), "5");
}

TEST_F(FileRoad, RecordsWithHeightsShowTheirResultsOnlyAfterACompute) {
  Open("40,100,50\n41,101,60\n", fmNEZ);
  {
    MessageRecorder quiet;
    form->txtVelmor->SetText("before");
  }
  form->cmdNext->click();
  EXPECT_EQ(form->txtVelmor->Text(), "before");
  Compute();
  const Records f = SplitDelimited(List()[1], ',', '"');
  ASSERT_EQ(f.size(), 5u);
  EXPECT_EQ(form->txtVelmor->Text(), f[3]);
  EXPECT_EQ(form->txtEllHi->Text(), "60");
  EXPECT_EQ(form->txtMslHi->Text(), f[4]);
  EXPECT_EQ(Cell(5, 3), f[4]);
}

#if !QUORVANE_UNDER_ASAN
// An absurd line costs memory in proportion to the file's size, not a string for each of its
// fields: the reading counts the fields and keeps only those a record takes.
TEST_F(FileRoad, ALongLineCostsAtMostThreeTimesTheFile) {
  const std::string path = dir.File("commas.txt");
  const std::string file = "\"a\"" + std::string(16 << 20, ',') + "\n1,2\n";
  WriteFile(path, file);
  const long long growth = testsupport::PeakMemoryGrowth([&] { OpenPath(path, fmNE); });
  EXPECT_EQ(List(), Records{"1,2"});
  EXPECT_LE(growth, 3 * static_cast<long long>(file.size()))
      << growth / (1 << 20) << " MiB for a file of 16 MiB";
}
#endif

TEST_F(FileRoad, BinaryAndHugeLinesAreReadWithoutTrouble) {
  std::string binary;
  for (int i = 0; i < 4096; ++i) binary += static_cast<char>(i * 37 % 256);
  Open(binary + "\n1,2\n", fmNE);
  EXPECT_EQ(List().back(), "1,2");
  Open(std::string(5'000'000, '7') + "\n", fmNE);
  EXPECT_TRUE(List().empty());
}

}  // namespace
