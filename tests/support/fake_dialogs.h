// A dialog service for tests: answers open and save dialogs at once and remembers them.
#pragma once

#include <string>

#include "platform/lcl/dialogs.h"

namespace testsupport {

class FakeDialogs : public TDialogService {
 public:
  FakeDialogs() { previous_ = SetDialogService(this); }
  ~FakeDialogs() override { SetDialogService(previous_); }

  bool ExecuteOpen(TOpenDialog& dialog) override {
    ++Opens;
    LastOpen = dialog;
    if (OpenFile.empty()) return false;  // the user cancels
    dialog.FileName = OpenFile;
    return true;
  }
  bool ExecuteSave(TSaveDialog& dialog) override {
    ++Saves;
    LastSave = dialog;
    if (SaveFile.empty()) return false;
    dialog.FileName = SaveFile;
    dialog.FilterIndex = SaveFilter;
    return true;
  }

  std::string OpenFile;  // empty: Cancel
  std::string SaveFile;  // empty: Cancel
  int SaveFilter = 1;
  int Opens = 0;
  int Saves = 0;
  TOpenDialog LastOpen;
  TSaveDialog LastSave;

 private:
  TDialogService* previous_ = nullptr;
};

}  // namespace testsupport
