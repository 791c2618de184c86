// Fonts, pens, brushes, canvases and 24-bit bitmaps. A canvas draws into an image: a bitmap's
// own pixels, or the backing image of a paint box, image control or status bar, so it can be
// drawn on at any time, not only inside a paint event.
#pragma once

#include <QFont>
#include <QImage>
#include <QPainter>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/lcl/types.h"

enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = unsigned;

// The fonts the layout names are replaced by their nearest metric twins on this system.
std::string SubstituteFontName(const std::string& name);

struct TFont {
  std::string Name = "default";
  // Character height in pixels; 0 takes Size instead.
  int Height = 0;
  // Points, counted as pixels: the layout was designed on a 72 dpi screen.
  int Size = 0;
  TColor Color = clWindowText;
  TFontStyles Style = 0;

  QFont ToQFont() const;
};

enum TPenMode { pmCopy, pmNotXor };
enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear };
enum TBrushStyle { bsSolid, bsClear };

struct TPen {
  TPenMode Mode = pmCopy;
  TPenStyle Style = psSolid;
  int Width = 1;
  TColor Color = clBlack;
};

struct TBrush {
  TBrushStyle Style = bsSolid;
  TColor Color = clWhite;
};

enum TTextAlignment { taLeftJustify, taRightJustify, taCenter };
enum TTextLayout { tlTop, tlCenter, tlBottom };

struct TTextStyle {
  TTextAlignment Alignment = taLeftJustify;
  TTextLayout Layout = tlTop;
  bool SingleLine = true;
  bool Clipping = true;
};

// The Qt alignment and text flags of a text style.
int QtTextFlags(const TTextStyle& style);

class TCanvas {
 public:
  // `target` gives the image to draw into (it may change size between calls); `changed` runs
  // after every drawing operation (a widget schedules its repaint).
  TCanvas(std::function<QImage*()> target, std::function<void()> changed = {});

  TPen Pen;
  TBrush Brush;
  TFont Font;
  TTextStyle TextStyle;
  TPoint PenPos;

  QImage* Image() const { return target_(); }

  void MoveTo(int x, int y);
  void LineTo(int x, int y);
  struct TLineSegment {
    TPoint From, To;
  };
  // Draws every segment as MoveTo(From) and LineTo(To) would, one after the other, and leaves
  // the pen at the last one's end. Solid copy-mode lines on a 24-bit image cover the same pixels
  // in any order, so many of them are drawn band by band of rows, the bands spread over the
  // cores.
  void LineSegments(const std::vector<TLineSegment>& segments);
  // Outline with the pen, inside with the brush (unless bsClear); right and bottom exclusive.
  void Rectangle(int x1, int y1, int x2, int y2);
  void FillRect(const TRect& r);
  void TextOut(int x, int y, const std::string& text);
  // Text at (x, y), clipped to r.
  void TextRect(const TRect& r, int x, int y, const std::string& text);
  // Stretches `srcRect` of `source` over `destRect`: nearest pixel; parts of the source outside
  // its image, and an empty source rectangle, give black.
  void CopyRect(const TRect& destRect, const TCanvas& source, const TRect& srcRect);
  // Copies an image pixel for pixel with its top-left corner at (x, y).
  void Draw(int x, int y, const QImage& image);

  TColor Pixel(int x, int y) const;
  void SetPixel(int x, int y, TColor color);

 private:
  bool BeginPainter(QPainter& p) const;
  void ApplyPen(QPainter& p) const;
  void Changed() const;
  bool LineOn24Bit(QImage& image, int x0, int y0, int x1, int y1);
  bool LineSegmentsOn24Bit(QImage& image, const std::vector<TLineSegment>& segments);
  std::function<QImage*()> target_;
  std::function<void()> changed_;
  // Where lines for 24-bit images are rasterised (kept between lines).
  QImage scratch_;
};

enum TPixelFormat { pfDevice, pf24bit, pf32bit };

// A bitmap: 24-bit pixels in memory order blue, green, red, rows from the top, each row
// starting on a 4-byte boundary.
class TBitmap {
 public:
  TBitmap();
  TBitmap(const TBitmap&) = delete;
  TBitmap& operator=(const TBitmap&) = delete;

  TPixelFormat PixelFormat = pf24bit;
  // The size asked for; the pixels exist once both are above 0.
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetWidth(int w) { SetSize(w, Height()); }
  void SetHeight(int h) { SetSize(Width(), h); }
  // Resizes; the pixels kept are those that still fit, new ones are black. Raises EOutOfMemory
  // when the pixels cannot be allocated.
  void SetSize(int w, int h);
  // The first byte of row y.
  uint8_t* ScanLine(int y) { return image_.scanLine(y); }
  void Assign(const TBitmap& other);

  TCanvas& Canvas() { return *canvas_; }
  QImage& Image() { return image_; }
  const QImage& Image() const { return image_; }

 private:
  QImage image_;
  int width_ = 0;
  int height_ = 0;
  std::unique_ptr<TCanvas> canvas_;
};
