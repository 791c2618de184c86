#include "platform/lcl/keyboard.h"

#include <QKeyEvent>
#include <set>

namespace {
std::set<int> keysDown;
}

bool IsKeyDown(int key) { return keysDown.count(key) != 0; }

void TrackKeyState(const QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
      keysDown.insert(static_cast<const QKeyEvent*>(event)->key());
      break;
    case QEvent::KeyRelease: {
      const auto* key = static_cast<const QKeyEvent*>(event);
      if (!key->isAutoRepeat()) keysDown.erase(key->key());
      break;
    }
    case QEvent::ApplicationDeactivate:
      // Releases that happen while another program has the keyboard never arrive.
      keysDown.clear();
      break;
    default:
      break;
  }
}
