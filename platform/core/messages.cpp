/*
 * Sends messages to the installed service, or to a file-local standard error service while none is
 * installed; SetMessageService swaps the pointer and returns the previous one.
 */
#include "platform/core/messages.h"

#include <cstdio>

namespace {
TStderrMessageService stderrService;
TMessageService* current = nullptr;
}  // namespace

void TStderrMessageService::ShowMessage(const std::string& text) {
  std::fprintf(stderr, "%s\n", text.c_str());
}

TModalResult TStderrMessageService::ErrorBox(const std::string& caption, const std::string& text) {
  std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
  // Standard error takes no answer, so the box counts as accepted.
  return mrOk;
}

TMessageService* SetMessageService(TMessageService* service) {
  TMessageService* previous = current;
  current = service;
  return previous;
}

TMessageService& MessageService() { return current ? *current : stderrService; }

void ShowMessage(const std::string& text) { MessageService().ShowMessage(text); }
