// The whole program driven as a user drives it: menus, buttons and Qt's own dialogs.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "app/importformat.h"
#include "app/main.h"
#include "platform/core/delimited.h"
#include "platform/core/numbers.h"
#include "platform/core/strings.h"
#include "tests/program/run_program.h"
#include "tests/support/bundle_fixture.h"
#include "tests/support/egm96_files.h"
#include "tests/support/fake_dialogs.h"
#include "tests/support/grid_writer.h"
#include "tests/support/message_recorder.h"
#include "tests/support/temp_dir.h"

namespace {

using Texts = std::vector<std::string>;

constexpr char kGrid[] = "geoids/Und_min2.5x2.5_egm2008_WGS84_TideFree_reformatted";

class ByHand : public testing::Test {
 protected:
  void SetUp() override {
    testsupport::WriteGridFile(bundle.ResourcesPath() + kGrid, {10, 91, 180, 2.0, 2.0},
                               [](double lat, double lon) { return lat / 4 + lon / 20; });
    testsupport::WriteEgm96Files(bundle, {}, {});
    bundle.WriteResource("resources/wm.csv", "300 10 0,310 20 0\n");
  }
  // Runs the program; `whileRunning` ends it.
  void Run(const std::function<void()>& whileRunning) {
    bool ran = false;
    const int status = testsupport::RunProgram([&] {
      ran = true;
      whileRunning();
    });
    EXPECT_TRUE(ran);
    EXPECT_EQ(status, 0);
  }
  // File > Open of `path` through the dialog service, with Import in the import dialog for the
  // column order `entry` (0 is "N  E").
  void OpenFile(testsupport::FakeDialogs& dialogs, const std::string& path, int entry = 0) {
    dialogs.OpenFile = path;
    QTimer::singleShot(0, frmSpecFormat, [=] {
      frmSpecFormat->cmbDataOrder->setCurrentIndex(entry);
      frmSpecFormat->cmdImport->click();
    });
    frmMain->mnuFileOpen->trigger();
  }

  testsupport::BundleFixture bundle;
  testsupport::MessageRecorder messages;
  testsupport::TempDir dir;
};

// Opening another file and thinking better of it at the open dialog loses nothing: the
// computed records are still stepped through and saved.
TEST_F(ByHand, CancelAtTheOpenDialogKeepsTheResultsForSaveAs) {
  const std::string points = dir.File("points.txt"), results = dir.File("results.csv");
  testsupport::WriteFile(points, "10,20\n30,40\n");
  Texts computed;
  Run([&] {
    testsupport::FakeDialogs dialogs;
    OpenFile(dialogs, points);
    frmMain->cmdCompute->click();
    computed = *frmMain->PointList;
    dialogs.OpenFile.clear();  // Cancel
    frmMain->tbtOpenFile->click();
    EXPECT_EQ(dialogs.Opens, 2);
    frmMain->cmdNext->click();
    EXPECT_EQ(frmMain->txtLat->Text(), "30");
    dialogs.SaveFile = results;
    frmMain->mnuFileSaveas->trigger();
    frmMain->mnuFileExit->trigger();
  });
  ASSERT_EQ(computed.size(), 2u);
  EXPECT_EQ(SplitDelimited(computed[1], ',', '"').size(), 3u) << computed[1];
  EXPECT_EQ(testsupport::ReadFile(results), computed[0] + "\n" + computed[1] + "\n");
  EXPECT_EQ(messages.Messages, Texts{"File : " + results + " has been saved successfully."});
}

// A file from a spreadsheet with a tiny latitude written as 1.2e-05 imports, shows and
// computes without a word.
TEST_F(ByHand, ARecordWithANegativeExponentIsComputedWithoutAComplaint) {
  const std::string points = dir.File("points.csv");
  testsupport::WriteFile(points, "P1,1.2e-05,-3.5E-1,100\r\nP2,4,6,50\r\n");
  Texts records;
  std::string lat, shown, expected;
  Run([&] {
    testsupport::FakeDialogs dialogs;
    OpenFile(dialogs, points, 3);  // P N E Z
    lat = frmMain->txtLat->Text();
    frmMain->cmdCompute->click();
    records = *frmMain->PointList;
    shown = frmMain->txtVelmor->Text();
    expected = Trim(Format("%8.4f", frmMain->ComputeGeoHeight(1.2e-05, -0.35)));
    frmMain->mnuFileExit->trigger();
  });
  EXPECT_EQ(messages.Messages, Texts{});
  EXPECT_EQ(lat, "0.000012");
  ASSERT_EQ(records.size(), 2u);
  const Texts fields = SplitDelimited(records[0], ',', '"');
  ASSERT_EQ(fields.size(), 6u) << records[0];
  EXPECT_EQ(fields[1] + "," + fields[2], "1.2e-05,-3.5E-1");
  EXPECT_EQ(fields[4], expected);
  EXPECT_EQ(shown, expected);
}

// A file that starts with a point beyond the pole is computed at the first Compute, without a
// word: that point gets N = 0, the others their heights.
TEST_F(ByHand, AFileThatStartsBeyondThePoleIsComputed) {
  const std::string points = dir.File("points.txt");
  testsupport::WriteFile(points, "95,10\n30,40\n");
  Texts records;
  std::string shown, expected;
  Run([&] {
    testsupport::FakeDialogs dialogs;
    OpenFile(dialogs, points);
    frmMain->cmdCompute->click();
    records = *frmMain->PointList;
    shown = frmMain->txtVelmor->Text();
    expected = Format("%8.4f", frmMain->ComputeGeoHeight(30, 40));
    frmMain->mnuFileExit->trigger();
  });
  EXPECT_EQ(messages.Messages, Texts{});
  EXPECT_EQ(records, (Texts{"95,10,  0.0000", "30,40," + expected}));
  EXPECT_EQ(shown, "0.0000");
}

// The JPEG export asks before it replaces a file, and No leaves the file as it was.
TEST_F(ByHand, TheJpegExportAsksBeforeItReplacesAFile) {
  const std::string picked = dir.File("points.txt");
  const std::string old = "10,20\n30,40\n";
  for (const bool replace : {false, true}) {
    SCOPED_TRACE(replace ? "Yes" : "No");
    testsupport::WriteFile(picked, old);
    Texts questions;
    bool answered = false;
    // Qt's own save dialog, answered as a user answers it: the name typed, Save, then the
    // question; after No the dialog is still there, and is cancelled.
    QTimer answer;
    answer.setInterval(20);
    QObject::connect(&answer, &QTimer::timeout, [&] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
          questions.push_back(box->text().toStdString());
          box->button(replace ? QMessageBox::Yes : QMessageBox::No)->click();
          answered = true;
          return;
        }
      }
      for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* d = qobject_cast<QFileDialog*>(w);
        if (!d || !d->isVisible()) continue;
        if (answered) {
          d->reject();
          return;
        }
        auto* name = d->findChild<QLineEdit*>("fileNameEdit");
        if (!name) return;
        name->setText(QString::fromStdString(picked));
        // Later, from the event loop: the question it asks runs a loop of its own.
        QMetaObject::invokeMethod(d, "accept", Qt::QueuedConnection);
        return;
      }
    });
    Run([&] {
      answer.start();
      frmMain->mnuPopSaveAs->trigger();
      answer.stop();
      frmMain->mnuFileExit->trigger();
    });
    EXPECT_EQ(questions, Texts{"points.txt already exists.\nDo you want to replace it?"});
    const std::string now = testsupport::ReadFile(picked);
    if (replace) {
      EXPECT_EQ(now.substr(0, 3), "\xFF\xD8\xFF");
    } else {
      EXPECT_TRUE(now == old) << "the file was replaced";
    }
  }
  EXPECT_EQ(messages.Messages, Texts{});
}

}  // namespace
