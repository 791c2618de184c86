#include "platform/lcl/dialogs.h"

#include <ftw.h>

#include <QFileDialog>
#include <QSettings>
#include <QStringList>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/lcl/application.h"

namespace {

// Qt's file dialog keeps its history, last folder and view in Qt's own user settings
// (QtProject.conf in the configuration folder) and reads them back the next time. The program
// keeps nothing between runs but its own settings file, so Qt's settings live in a folder of
// this run only, which goes when the program ends, also by a quick exit. (Removed with plain
// system calls: Qt may be gone by then.)
std::string runQtSettingsFolder;

void RemoveRunQtSettingsFolder() {
  if (runQtSettingsFolder.empty()) return;
  ::nftw(
      runQtSettingsFolder.c_str(),
      [](const char* path, const struct stat*, int, struct FTW*) {
        ::remove(path);
        return 0;
      },
      16, FTW_DEPTH | FTW_PHYS);
  runQtSettingsFolder.clear();
}

class RunOnlyQtSettings {
 public:
  RunOnlyQtSettings() {
    const char* tmp = std::getenv("TMPDIR");
    std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/quorvane-qt-XXXXXX";
    if (::mkdtemp(folder.data())) {
      runQtSettingsFolder = folder;
      std::at_quick_exit(RemoveRunQtSettingsFolder);
    } else {
      folder = "/dev/null";  // nowhere: Qt's writes fail quietly and nothing is kept
    }
    for (const auto format : {QSettings::NativeFormat, QSettings::IniFormat}) {
      QSettings::setPath(format, QSettings::UserScope, QString::fromStdString(folder));
    }
  }
  ~RunOnlyQtSettings() { RemoveRunQtSettingsFolder(); }
  RunOnlyQtSettings(const RunOnlyQtSettings&) = delete;
  RunOnlyQtSettings& operator=(const RunOnlyQtSettings&) = delete;
};

// "a|*.x;*.X|b|*.y" becomes the Qt filters "a (*.x *.X)" and "b (*.y)".
QStringList QtFilters(const std::string& filter) {
  const QStringList parts = QString::fromStdString(filter).split('|');
  QStringList result;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QString patterns = parts[i + 1];
    patterns.replace(';', ' ');
    QString description = parts[i];
    const int paren = description.indexOf('(');
    if (paren >= 0) description = description.left(paren).trimmed();
    result << description + " (" + patterns + ")";
  }
  return result;
}

bool RunQtDialog(TFileDialog& d, bool save) {
  static const RunOnlyQtSettings qtSettings;
  QFileDialog dialog(nullptr, QString::fromStdString(d.Title));
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  const QStringList filters = QtFilters(d.Filter);
  dialog.setNameFilters(filters);
  if (d.FilterIndex >= 1 && d.FilterIndex <= filters.size()) {
    dialog.selectNameFilter(filters[d.FilterIndex - 1]);
  }
  if (!d.DefaultExt.empty()) {
    QString ext = QString::fromStdString(d.DefaultExt);
    if (ext.startsWith('.')) ext.remove(0, 1);
    dialog.setDefaultSuffix(ext);
  }
  dialog.setOption(QFileDialog::DontConfirmOverwrite, !(d.Options & ofOverwritePrompt));
  if (!d.FileName.empty()) dialog.selectFile(QString::fromStdString(d.FileName));
  TApplication::NestedLoopScope scope(Application);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  d.FileName = dialog.selectedFiles().first().toStdString();
  const int index = filters.indexOf(dialog.selectedNameFilter());
  d.FilterIndex = index >= 0 ? index + 1 : 1;
  return true;
}

class QtDialogService : public TDialogService {
 public:
  bool ExecuteOpen(TOpenDialog& dialog) override { return RunQtDialog(dialog, false); }
  bool ExecuteSave(TSaveDialog& dialog) override { return RunQtDialog(dialog, true); }
};

QtDialogService qtDialogs;
TDialogService* current = nullptr;

TDialogService& Service() { return current ? *current : qtDialogs; }

}  // namespace

bool TOpenDialog::Execute() { return Service().ExecuteOpen(*this); }

bool TSaveDialog::Execute() { return Service().ExecuteSave(*this); }

TDialogService* SetDialogService(TDialogService* service) {
  TDialogService* previous = current;
  current = service;
  return previous;
}
