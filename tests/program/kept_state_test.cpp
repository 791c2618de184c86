// What outlives a run: only the settings file. Qt's own file dialog would keep its history and
// last folder in the configuration folder; a run that used both dialogs must leave no trace of
// them there, nor anything in the temporary folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QProcess>
#include <QTimer>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "app/importformat.h"
#include "app/main.h"
#include "tests/program/run_program.h"
#include "tests/support/bundle_fixture.h"
#include "tests/support/egm96_files.h"
#include "tests/support/grid_writer.h"
#include "tests/support/message_recorder.h"
#include "tests/support/temp_dir.h"

namespace {

using Names = std::vector<std::string>;

constexpr char kGrid[] = "geoids/Und_min2.5x2.5_egm2008_WGS84_TideFree_reformatted";

// Run by the test below in a process of its own, with a configuration and a temporary folder
// of their own: opens a file and saves the results through Qt's real dialogs, then File > Exit.
// The bundle keeps the given configuration folder, where Qt would write its settings.
TEST(KeptState, DISABLED_ARunThroughBothFileDialogs) {
  testsupport::BundleFixture bundle(testsupport::BundleFixture::ConfigFolder::kGiven);
  testsupport::WriteGridFile(bundle.ResourcesPath() + kGrid, {10, 91, 180, 2.0, 2.0},
                             [](double lat, double) { return std::sin(lat / 40); });
  testsupport::WriteEgm96Files(bundle, {}, {});
  bundle.WriteResource("resources/wm.csv", "300 10 0,310 20 0\n");
  testsupport::MessageRecorder messages;
  testsupport::TempDir dir;
  const std::string points = dir.File("points.txt");
  const std::string results = dir.File("results.csv");
  testsupport::WriteFile(points, "1,2\n3,4\n");

  // Answers each dialog as it comes: the file dialogs with a file, the import with Import.
  QTimer answer;
  answer.setInterval(20);
  QObject::connect(&answer, &QTimer::timeout, [&] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* d = qobject_cast<QFileDialog*>(w);
      if (!d || !d->isVisible()) continue;
      // Typed as a user types it: the dialog takes no selection while its name box has focus.
      auto* name = d->findChild<QLineEdit*>("fileNameEdit");
      if (!name) continue;
      const bool open = d->acceptMode() == QFileDialog::AcceptOpen;
      name->setText(QString::fromStdString(open ? points : results));
      static_cast<QDialog*>(d)->accept();  // as the Open or Save button does
      return;
    }
    if (frmSpecFormat && frmSpecFormat->isVisible()) frmSpecFormat->cmdImport->click();
  });
  const int status = testsupport::RunProgram([&] {
    answer.start();
    frmMain->mnuFileOpen->trigger();
    frmMain->mnuFileSaveas->trigger();
    answer.stop();
    frmMain->mnuFileExit->trigger();
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(messages.Messages, Names{"File : " + results + " has been saved successfully."});
  EXPECT_EQ(testsupport::ReadFile(results), "1,2\n3,4\n");
}

TEST(KeptState, OnlyTheSettingsFileOutlivesARun) {
  testsupport::TempDir config, temporary;
  QProcess run;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("XDG_CONFIG_HOME", QString::fromStdString(config.Path()));
  environment.insert("TMPDIR", QString::fromStdString(temporary.Path()));
  run.setProcessEnvironment(environment);
  run.setProcessChannelMode(QProcess::ForwardedChannels);
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
  run.start(QString::fromStdString(self.string()),
            {"--gtest_filter=KeptState.DISABLED_ARunThroughBothFileDialogs",
             "--gtest_also_run_disabled_tests"});
  ASSERT_TRUE(run.waitForFinished(120'000));
  EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(run.exitCode(), 0);
  // Settings files only: no state of Qt's own.
  const Names kept = testsupport::FolderNames(config.Path());
  EXPECT_FALSE(kept.empty());
  for (const std::string& name : kept) {
    EXPECT_TRUE(name.ends_with(".cfg.conf")) << name << " outlived the run";
  }
  EXPECT_EQ(testsupport::FolderNames(temporary.Path()), Names{});
}

}  // namespace
