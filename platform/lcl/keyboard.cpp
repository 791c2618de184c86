#include "platform/lcl/keyboard.h"

#include <QKeyEvent>
#include <QWidget>
#include <set>

namespace {
std::set<int> keysDown;
}

bool IsKeyDown(int key) { return keysDown.count(key) != 0; }

void TrackKeyState(const QObject* receiver, const QEvent* event) {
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
    case QEvent::Hide:
    case QEvent::WindowDeactivate:
      // Nor do those of a window that a press hid or that lost the keyboard: a quick tap that
      // closed a window must not leave its key held for the next window.
      if (receiver->isWidgetType()) {
        // Tool tips and popups come and go under a press: only real windows count.
        const Qt::WindowType type = static_cast<const QWidget*>(receiver)->windowType();
        if (type == Qt::Window || type == Qt::Dialog) keysDown.clear();
      }
      break;
    default:
      break;
  }
}
