// The state of the keyboard as the application has seen it: which keys are held down now.
#pragma once

#include <Qt>

class QEvent;
class QObject;

constexpr int VK_ESCAPE = Qt::Key_Escape;

// Whether the key (a Qt key code, or a VK_ name above) is down at this moment.
bool IsKeyDown(int key);

// Notes presses and releases; the application object calls it for every event before the
// event is delivered, so a handler of that very press already sees the key down.
void TrackKeyState(const QObject* receiver, const QEvent* event);
