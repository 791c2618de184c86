// A message service for tests: records every box and answers at once.
#pragma once

#include <string>
#include <vector>

#include "platform/core/messages.h"

namespace testsupport {

class MessageRecorder : public TMessageService {
 public:
  // Installs itself as the message service and puts the previous one back on destruction, so
  // recorders that overlap must be destroyed in reverse order.
  MessageRecorder() { previous_ = SetMessageService(this); }
  ~MessageRecorder() override { SetMessageService(previous_); }

  void ShowMessage(const std::string& text) override { Messages.push_back(text); }
  TModalResult ErrorBox(const std::string& caption, const std::string& text) override {
    ErrorCaptions.push_back(caption);
    Errors.push_back(text);
    // Every error box answers with ErrorAnswer, which a test sets to choose the button pressed.
    return ErrorAnswer;
  }

  std::vector<std::string> Messages;
  std::vector<std::string> ErrorCaptions;
  std::vector<std::string> Errors;
  TModalResult ErrorAnswer = mrOk;

 private:
  TMessageService* previous_ = nullptr;
};

}  // namespace testsupport
