// Runs the program block in a test: `whileRunning` runs once the main window is up and the event
// loop runs (the splash lets the queue run once before that), and must end the program.
#pragma once

#include <QTimer>
#include <functional>

#include "app/main.h"
#include "app/velmor.h"

namespace testsupport {

inline int RunProgram(const std::function<void()>& whileRunning) {
  QTimer poll;
  poll.setInterval(10);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (!frmMain || !frmMain->isVisible()) return;
    poll.stop();
    whileRunning();
  });
  poll.start();
  return RunProgramBlock();
}

}  // namespace testsupport
