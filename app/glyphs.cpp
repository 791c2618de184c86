/*
 * Draws each glyph with QPainter onto a fresh transparent square image of the size the header
 * gives, from fixed outlines and colours. Small helpers are shared by the two arrows and by the
 * magnifier variants. No files are read; every call paints a new image.
 */
#include "app/glyphs.h"

#include <QPainter>
#include <QPainterPath>

namespace glyphs {

namespace {

// Premultiplied ARGB filled transparent, so anything left unpainted stays see-through.
QImage Blank(int size) {
  QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  return img;
}

QImage Arrow(bool right) {
  QImage img = Blank(32);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath path;
  // The two outlines are mirror images about x = 16: each left x is 32 minus the right one, 6
  // becoming 26 and 29 becoming 3.
  if (right) {
    path.moveTo(6, 11);
    path.lineTo(17, 11);
    path.lineTo(17, 4);
    path.lineTo(29, 16);
    path.lineTo(17, 28);
    path.lineTo(17, 21);
    path.lineTo(6, 21);
  } else {
    path.moveTo(26, 11);
    path.lineTo(15, 11);
    path.lineTo(15, 4);
    path.lineTo(3, 16);
    path.lineTo(15, 28);
    path.lineTo(15, 21);
    path.lineTo(26, 21);
  }
  // Closing joins the tail back to its start, giving a filled seven-point arrow.
  path.closeSubpath();
  p.setPen(QPen(QColor(0, 70, 0), 1.5));
  p.setBrush(QColor(40, 160, 60));
  p.drawPath(path);
  return img;
}

// sign picks the mark in the lens: 0 none, negative a minus, positive a minus plus a vertical bar,
// which makes a plus.
QImage Magnifier(int sign) {
  QImage img = Blank(16);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::black, 1.5));
  p.setBrush(QColor(220, 235, 255));
  p.drawEllipse(QRectF(1.5, 1.5, 9, 9));
  // A thicker round-capped pen draws the handle from the lens edge to the corner.
  p.setPen(QPen(Qt::black, 2.5, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(9.5, 9.5), QPointF(14.5, 14.5));
  p.setPen(QPen(Qt::black, 1.5));
  if (sign != 0) p.drawLine(QPointF(4, 6), QPointF(8, 6));
  if (sign > 0) p.drawLine(QPointF(6, 4), QPointF(6, 8));
  return img;
}

}  // namespace

QImage PreviousArrow() { return Arrow(false); }
QImage NextArrow() { return Arrow(true); }

QImage Compute() {
  QImage img = Blank(32);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  // A globe with its geoid bulge: an ellipse over a circle.
  p.setPen(QPen(QColor(20, 60, 140), 1.5));
  p.setBrush(QColor(90, 160, 230));
  p.drawEllipse(QRectF(4, 4, 24, 24));
  p.setBrush(Qt::NoBrush);
  // A narrower ellipse and a horizontal line sketch a meridian and the equator on the globe.
  p.drawEllipse(QRectF(10, 4, 12, 24));
  p.drawLine(QPointF(4, 16), QPointF(28, 16));
  p.setPen(QPen(QColor(200, 40, 40), 2));
  // Wider than tall and past the globe's edges, the red ellipse shows the bulge.
  p.drawEllipse(QRectF(2, 8, 28, 16));
  return img;
}

QImage OpenFile() {
  QImage img = Blank(24);
  QPainter p(&img);
  p.setPen(QPen(QColor(120, 80, 0), 1));
  p.setBrush(QColor(240, 200, 80));
  p.drawRect(2, 6, 19, 14);
  p.drawRect(2, 4, 8, 3);
  p.setBrush(QColor(255, 225, 120));
  // The lighter flap is a slanted quadrilateral over the folder body.
  const QPointF flap[] = {{5, 10}, {23, 10}, {20, 20}, {2, 20}};
  p.drawPolygon(flap, 4);
  return img;
}

QImage SaveFile() {
  QImage img = Blank(24);
  QPainter p(&img);
  p.setPen(QPen(QColor(20, 30, 90), 1));
  p.setBrush(QColor(60, 90, 190));
  p.drawRect(2, 2, 19, 19);
  p.setBrush(Qt::white);
  p.drawRect(6, 3, 11, 7);
  p.setBrush(QColor(200, 200, 210));
  p.drawRect(6, 14, 11, 7);
  return img;
}

QImage ZoomIn() { return Magnifier(1); }
QImage ZoomOut() { return Magnifier(-1); }

QImage ZoomWindow() {
  // Starts from the bare magnifier and adds a dashed red square inside the lens.
  QImage img = Magnifier(0);
  QPainter p(&img);
  p.setPen(QPen(Qt::red, 1, Qt::DashLine));
  p.drawRect(3, 3, 6, 6);
  return img;
}

QImage Pan() {
  QImage img = Blank(16);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::black, 1.5, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(8, 1), QPointF(8, 15));
  p.drawLine(QPointF(1, 8), QPointF(15, 8));
  // One triangle per end of the cross, in the order top, bottom, left, right, each tip on the
  // image edge.
  const QPointF heads[][3] = {{{8, 0}, {5.5, 3.5}, {10.5, 3.5}},
                              {{8, 16}, {5.5, 12.5}, {10.5, 12.5}},
                              {{0, 8}, {3.5, 5.5}, {3.5, 10.5}},
                              {{16, 8}, {12.5, 5.5}, {12.5, 10.5}}};
  p.setBrush(Qt::black);
  for (const auto& h : heads) p.drawPolygon(h, 3);
  return img;
}

QImage ZoomExtent() {
  QImage img = Blank(16);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(20, 60, 140), 1));
  p.setBrush(QColor(90, 160, 230));
  p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QRectF(5, 1.5, 6, 13));
  p.drawLine(QPointF(1.5, 8), QPointF(14.5, 8));
  return img;
}

QImage SplashIcon() {
  QImage img = Blank(64);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  // The gradient's centre lies up and left of the disc's centre (32, 32), giving a highlight
  // there.
  QRadialGradient g(QPointF(24, 22), 40);
  g.setColorAt(0, QColor(140, 200, 255));
  g.setColorAt(1, QColor(20, 60, 150));
  p.setPen(Qt::NoPen);
  p.setBrush(g);
  p.drawEllipse(QRectF(4, 4, 56, 56));
  p.setPen(QPen(QColor(230, 60, 40), 3));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QRectF(1, 16, 62, 32));
  return img;
}

}  // namespace glyphs
