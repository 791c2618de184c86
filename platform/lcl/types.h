// Basic types of the widget layer: events, cursors, colours beyond the plain RGB ones.
#pragma once

#include <QColor>
#include <QCursor>
#include <QObject>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/core/color.h"

using TObject = QObject;

struct TPoint {
  int32_t X = 0;
  int32_t Y = 0;
  bool operator==(const TPoint&) const = default;
};

struct TRect {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;
  int32_t Width() const { return Right - Left; }
  int32_t Height() const { return Bottom - Top; }
  bool operator==(const TRect&) const = default;
};

inline TPoint Point(int32_t x, int32_t y) { return TPoint{x, y}; }
inline TRect Rect(int32_t l, int32_t t, int32_t r, int32_t b) { return TRect{l, t, r, b}; }

// System colours: resolved from the palette when drawn.
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;
constexpr TColor clBtnFace = static_cast<TColor>(0x8000000F);
constexpr TColor clWindowText = static_cast<TColor>(0x80000008);
constexpr TColor clWindow = static_cast<TColor>(0x80000005);
constexpr TColor clGrayText = static_cast<TColor>(0x80000011);
constexpr TColor cl3DLight = static_cast<TColor>(0x80000016);

// The Qt colour of a TColor; system colours come from the application palette, clDefault from
// `fallback`.
QColor ToQColor(TColor color, const QColor& fallback = Qt::white);

enum TCursor : int {
  crDefault = 0,
  crArrow = -2,
  crCross = -3,
  crHourGlass = -11,
  crHandPoint = -21,
};
QCursor ToQCursor(TCursor cursor);

enum TMouseButton { mbLeft, mbRight, mbMiddle, mbExtra1, mbExtra2 };

enum TShiftStateFlag : unsigned {
  ssShift = 1,
  ssAlt = 2,
  ssCtrl = 4,
  ssLeft = 8,
  ssRight = 16,
  ssMiddle = 32,
  ssMeta = 64,
};
using TShiftState = unsigned;

// The button and shift state of a Qt mouse event. Buttons beyond these five have no name here
// and reach no handler.
std::optional<TMouseButton> ToMouseButton(Qt::MouseButton button);
TShiftState ToShiftState(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);

enum TCloseAction { caNone, caHide, caFree, caMinimize };

using TNotifyEvent = std::function<void(TObject* Sender)>;
using TKeyPressEvent = std::function<void(TObject* Sender, char& Key)>;
using TMouseEvent =
    std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;
