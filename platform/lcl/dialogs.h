// Open and save dialogs through a replaceable service: the program shows Qt's file dialogs,
// tests answer at once.
#pragma once

#include <string>

enum TOpenOption : unsigned {
  ofOverwritePrompt = 1,
  ofEnableSizing = 2,
  ofViewDetail = 4,
};

struct TFileDialog {
  std::string Title;
  // "description|pattern;pattern|description|pattern..."
  std::string Filter;
  // 1-based, as the user left it.
  int FilterIndex = 1;
  std::string DefaultExt;
  std::string FileName;
  unsigned Options = 0;
};

struct TOpenDialog : TFileDialog {
  bool Execute();
};

struct TSaveDialog : TFileDialog {
  bool Execute();
};

class TDialogService {
 public:
  virtual ~TDialogService() = default;
  // Fill FileName (and FilterIndex); false when the user cancels.
  virtual bool ExecuteOpen(TOpenDialog& dialog) = 0;
  virtual bool ExecuteSave(TSaveDialog& dialog) = 0;
};

// Installs a service (not owned); nullptr goes back to Qt's dialogs. Returns the previous one.
TDialogService* SetDialogService(TDialogService* service);
