#include "platform/lcl/dialogs.h"

#include <QFileDialog>
#include <QStringList>

#include "platform/lcl/application.h"

namespace {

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
