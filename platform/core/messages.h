// The one way the program shows message boxes. The program installs a service that opens real
// boxes; without one the messages go to standard error; tests install a recorder.
#pragma once

#include <string>

enum TModalResult : int { mrNone = 0, mrOk = 1, mrCancel = 2 };

class TMessageService {
 public:
  virtual ~TMessageService() = default;
  // A plain information box with an OK button.
  virtual void ShowMessage(const std::string& text) = 0;
  // An error box captioned `caption` with OK and Cancel; returns mrOk or mrCancel.
  virtual TModalResult ErrorBox(const std::string& caption, const std::string& text) = 0;
};

// Writes every message to standard error; the error box answers OK.
class TStderrMessageService : public TMessageService {
 public:
  void ShowMessage(const std::string& text) override;
  TModalResult ErrorBox(const std::string& caption, const std::string& text) override;
};

// Installs a service (not owned); nullptr goes back to standard error. Returns the previous one.
TMessageService* SetMessageService(TMessageService* service);
TMessageService& MessageService();

void ShowMessage(const std::string& text);
