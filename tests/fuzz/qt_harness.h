// The main window for the harnesses of its parsers: one application object on the offscreen
// platform and one window, made once, never shown.
#pragma once

#include <cstdlib>

#include "app/main.h"
#include "platform/lcl/application.h"

inline TfrmMain& HarnessWindow(int* argc, char*** argv) {
  static TfrmMain* form = [&] {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static TApplication app(*argc, *argv);
    return new TfrmMain();
  }();
  return *form;
}
