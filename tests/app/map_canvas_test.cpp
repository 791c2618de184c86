// Lines on the 24-bit bitmaps of the map take a faster road than Qt's own; they must set exactly
// the pixels Qt sets.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "platform/lcl/graphics.h"

namespace {

struct Line {
  int x0, y0, x1, y1, width;
  TPenStyle style;
};

// What Qt draws for the same pen on a 32-bit image, as 0xRRGGBB per pixel.
QImage QtReference(const Line& l, int w, int h, const QColor& background, const QColor& colour) {
  QImage ref(w, h, QImage::Format_RGB32);
  ref.fill(background);
  QPainter p(&ref);
  QPen pen(colour);
  pen.setWidth(l.width);
  pen.setCapStyle(Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  if (l.style == psDash) pen.setStyle(Qt::DashLine);
  p.setPen(pen);
  p.drawLine(l.x0, l.y0, l.x1, l.y1);
  return ref;
}

TEST(CanvasLines, OnA24BitBitmapTheyCoverThePixelsQtCovers) {
  const Line lines[] = {
      {-50, 100, 400, 100, 16, psSolid},  // a parallel of the graticule
      {150, -10, 150, 250, 30, psSolid},  // a meridian
      {40, 60, 240, 60, 3, psSolid},      // a cross arm
      {10, 10, 290, 190, 1, psSolid},     // hairlines, cosmetic in Qt
      {10, 190, 290, 12, 0, psSolid},    {-100, 50, 350, 170, 7, psSolid},  // through two edges
      {20, 180, 280, 30, 12, psDash},    {100, 100, 104, 97, 19, psSolid},  // short: Qt's own road
      {500, 10, 600, 10, 20, psSolid},                                      // wholly outside
  };
  const int w = 300, h = 200;
  for (const Line& l : lines) {
    SCOPED_TRACE(testing::Message()
                 << l.x0 << "," << l.y0 << " - " << l.x1 << "," << l.y1 << " width " << l.width);
    TBitmap bmp;
    bmp.SetSize(w, h);
    TCanvas& c = bmp.Canvas();
    c.Brush.Color = RGBToColor(10, 200, 30);
    c.FillRect(Rect(0, 0, w, h));
    c.Pen = TPen{pmCopy, l.style, l.width, RGBToColor(128, 0, 128)};
    c.MoveTo(l.x0, l.y0);
    c.LineTo(l.x1, l.y1);
    EXPECT_EQ(c.PenPos, Point(l.x1, l.y1));

    const QImage ref = QtReference(l, w, h, QColor(10, 200, 30), QColor(128, 0, 128));
    int differing = 0;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const QRgb q = ref.pixel(x, y);
        differing += c.Pixel(x, y) != RGBToColor(qRed(q), qGreen(q), qBlue(q));
      }
    }
    EXPECT_EQ(differing, 0);
  }
}

}  // namespace
