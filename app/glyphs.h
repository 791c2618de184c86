// The program's own small pictures: button glyphs and tool-bar images, drawn in code.
#pragma once

#include <QImage>

namespace glyphs {

QImage PreviousArrow();  // 32 x 32
QImage NextArrow();      // 32 x 32
QImage Compute();        // 32 x 32
QImage OpenFile();       // 24 x 24
QImage SaveFile();       // 24 x 24
QImage ZoomIn();         // 16 x 16
QImage ZoomOut();        // 16 x 16
QImage ZoomWindow();     // 16 x 16
QImage Pan();            // 16 x 16
QImage ZoomExtent();     // 16 x 16
QImage SplashIcon();     // 64 x 64

}  // namespace glyphs
