#include "platform/lcl/graphics.h"

#include <QFontDatabase>
#include <algorithm>
#include <cstring>
#include <map>

#include "platform/core/exceptions.h"

std::string SubstituteFontName(const std::string& name) {
  static const std::map<std::string, std::string> twins = {
      {"Arial", "Liberation Sans"},
      {"Helvetica", "Liberation Sans"},
      {"Arial Narrow", "Liberation Sans Narrow"},
      {"Microsoft Sans Serif", "DejaVu Sans"},
      {"Colonna MT", "DejaVu Serif"},
  };
  const auto it = twins.find(name);
  return it == twins.end() ? name : it->second;
}

QFont TFont::ToQFont() const {
  QFont f;
  if (Name != "default") f.setFamily(QString::fromStdString(SubstituteFontName(Name)));
  const int pixels = Height != 0 ? std::abs(Height) : Size;
  if (pixels > 0) f.setPixelSize(pixels);
  f.setBold(Style & fsBold);
  f.setItalic(Style & fsItalic);
  f.setUnderline(Style & fsUnderline);
  f.setStrikeOut(Style & fsStrikeOut);
  return f;
}

TCanvas::TCanvas(std::function<QImage*()> target, std::function<void()> changed)
    : target_(std::move(target)), changed_(std::move(changed)) {}

bool TCanvas::BeginPainter(QPainter& p) const {
  QImage* image = target_();
  if (!image || image->isNull()) return false;
  p.begin(image);
  return p.isActive();
}

void TCanvas::ApplyPen(QPainter& p) const {
  if (Pen.Style == psClear) {
    p.setPen(Qt::NoPen);
  } else {
    QPen pen(ToQColor(Pen.Color, Qt::black));
    pen.setWidth(Pen.Width);  // width 0 and 1 both draw one pixel wide
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    switch (Pen.Style) {
      case psDash:
        pen.setStyle(Qt::DashLine);
        break;
      case psDot:
        pen.setStyle(Qt::DotLine);
        break;
      case psDashDot:
        pen.setStyle(Qt::DashDotLine);
        break;
      case psDashDotDot:
        pen.setStyle(Qt::DashDotDotLine);
        break;
      default:
        pen.setStyle(Qt::SolidLine);
    }
    p.setPen(pen);
  }
  if (Pen.Mode == pmNotXor) {
    // Raster operations need a 32-bit target; other targets draw in copy mode.
    const QImage::Format f =
        p.device() ? static_cast<QImage*>(p.device())->format() : QImage::Format_Invalid;
    if (f == QImage::Format_RGB32 || f == QImage::Format_ARGB32_Premultiplied) {
      p.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
    }
  }
}

void TCanvas::Changed() const {
  if (changed_) changed_();
}

void TCanvas::MoveTo(int x, int y) { PenPos = Point(x, y); }

void TCanvas::LineTo(int x, int y) {
  QPainter p;
  if (BeginPainter(p)) {
    ApplyPen(p);
    p.drawLine(PenPos.X, PenPos.Y, x, y);
    p.end();
    Changed();
  }
  PenPos = Point(x, y);
}

void TCanvas::Rectangle(int x1, int y1, int x2, int y2) {
  QPainter p;
  if (!BeginPainter(p)) return;
  ApplyPen(p);
  if (Brush.Style == bsClear) {
    p.setBrush(Qt::NoBrush);
  } else {
    p.setBrush(ToQColor(Brush.Color));
  }
  const int l = std::min(x1, x2), t = std::min(y1, y2);
  const int w = std::abs(x2 - x1), h = std::abs(y2 - y1);
  p.drawRect(l, t, std::max(w - 1, 0), std::max(h - 1, 0));
  p.end();
  Changed();
}

void TCanvas::FillRect(const TRect& r) {
  QPainter p;
  if (!BeginPainter(p)) return;
  if (Brush.Style != bsClear)
    p.fillRect(r.Left, r.Top, r.Width(), r.Height(), ToQColor(Brush.Color));
  p.end();
  Changed();
}

void TCanvas::TextOut(int x, int y, const std::string& text) {
  QPainter p;
  if (!BeginPainter(p)) return;
  p.setFont(Font.ToQFont());
  p.setPen(ToQColor(Font.Color, Qt::black));
  const QFontMetrics m(p.font());
  p.drawText(x, y + m.ascent(), QString::fromStdString(text));
  p.end();
  Changed();
}

void TCanvas::TextRect(const TRect& r, int x, int y, const std::string& text) {
  QPainter p;
  if (!BeginPainter(p)) return;
  p.setFont(Font.ToQFont());
  p.setPen(ToQColor(Font.Color, Qt::black));
  const QRect clip(r.Left, r.Top, r.Width(), r.Height());
  if (TextStyle.Clipping) p.setClipRect(clip);
  const QString s = QString::fromStdString(text);
  int flags = Qt::TextSingleLine;
  QRect box(x, y, r.Right - x, r.Bottom - y);
  switch (TextStyle.Alignment) {
    case taRightJustify:
      flags |= Qt::AlignRight;
      box = QRect(r.Left, y, r.Width(), r.Bottom - y);
      break;
    case taCenter:
      flags |= Qt::AlignHCenter;
      box = QRect(r.Left, y, r.Width(), r.Bottom - y);
      break;
    default:
      flags |= Qt::AlignLeft;
  }
  switch (TextStyle.Layout) {
    case tlCenter:
      flags |= Qt::AlignVCenter;
      box.setTop(r.Top);
      box.setBottom(r.Bottom - 1);
      break;
    case tlBottom:
      flags |= Qt::AlignBottom;
      break;
    default:
      flags |= Qt::AlignTop;
  }
  p.drawText(box, flags, s);
  p.end();
  Changed();
}

namespace {

// Reads and writes pixels of the formats the layer uses, as 0xRRGGBB.
inline uint32_t ReadPixel(const QImage& img, int x, int y) {
  const uchar* line = img.constScanLine(y);
  if (img.format() == QImage::Format_BGR888) {
    const uchar* q = line + 3 * x;
    return (uint32_t(q[2]) << 16) | (uint32_t(q[1]) << 8) | q[0];
  }
  if (img.format() == QImage::Format_RGB888) {
    const uchar* q = line + 3 * x;
    return (uint32_t(q[0]) << 16) | (uint32_t(q[1]) << 8) | q[2];
  }
  if (img.depth() == 32) return reinterpret_cast<const uint32_t*>(line)[x] & 0xFFFFFF;
  return img.pixel(x, y) & 0xFFFFFF;
}

inline void WritePixel(QImage& img, int x, int y, uint32_t rgb) {
  uchar* line = img.scanLine(y);
  if (img.format() == QImage::Format_BGR888) {
    uchar* q = line + 3 * x;
    q[0] = rgb & 0xFF;
    q[1] = (rgb >> 8) & 0xFF;
    q[2] = (rgb >> 16) & 0xFF;
  } else if (img.format() == QImage::Format_RGB888) {
    uchar* q = line + 3 * x;
    q[0] = (rgb >> 16) & 0xFF;
    q[1] = (rgb >> 8) & 0xFF;
    q[2] = rgb & 0xFF;
  } else if (img.depth() == 32) {
    reinterpret_cast<uint32_t*>(line)[x] = 0xFF000000u | rgb;
  } else {
    img.setPixel(x, y, 0xFF000000u | rgb);
  }
}

}  // namespace

void TCanvas::CopyRect(const TRect& destRect, const TCanvas& source, const TRect& srcRect) {
  QImage* dst = target_();
  const QImage* src = source.target_();
  if (!dst || dst->isNull()) return;
  const int dw = destRect.Width(), dh = destRect.Height();
  if (dw <= 0 || dh <= 0) return;
  const int sw = srcRect.Width(), sh = srcRect.Height();
  const bool emptySource = !src || src->isNull() || sw <= 0 || sh <= 0;
  const int x0 = std::max(destRect.Left, 0), x1 = std::min(destRect.Right, dst->width());
  const int y0 = std::max(destRect.Top, 0), y1 = std::min(destRect.Bottom, dst->height());
  if (x0 >= x1 || y0 >= y1) return;

  // Same size and same pixel layout: plain row copies where both images have the pixels.
  if (!emptySource && sw == dw && sh == dh && src->format() == dst->format() &&
      src->depth() == 24 && src != dst) {
    for (int y = y0; y < y1; ++y) {
      const int sy = srcRect.Top + (y - destRect.Top);
      uchar* drow = dst->scanLine(y);
      if (sy < 0 || sy >= src->height()) {
        std::memset(drow + 3 * x0, 0, 3 * size_t(x1 - x0));
        continue;
      }
      const uchar* srow = src->constScanLine(sy);
      for (int x = x0; x < x1;) {
        const int sx = srcRect.Left + (x - destRect.Left);
        if (sx < 0 || sx >= src->width()) {
          std::memset(drow + 3 * x, 0, 3);
          ++x;
          continue;
        }
        const int run = std::min(x1 - x, src->width() - sx);
        std::memcpy(drow + 3 * x, srow + 3 * sx, 3 * size_t(run));
        x += run;
      }
    }
    Changed();
    return;
  }

  for (int y = y0; y < y1; ++y) {
    // Nearest source row for the centre of the destination row.
    const int sy = emptySource
                       ? -1
                       : srcRect.Top + static_cast<int>(((int64_t(y - destRect.Top) * 2 + 1) * sh) /
                                                        (2 * int64_t(dh)));
    for (int x = x0; x < x1; ++x) {
      uint32_t rgb = 0;
      if (!emptySource && sy >= 0 && sy < src->height()) {
        const int sx = srcRect.Left + static_cast<int>(((int64_t(x - destRect.Left) * 2 + 1) * sw) /
                                                       (2 * int64_t(dw)));
        if (sx >= 0 && sx < src->width()) rgb = ReadPixel(*src, sx, sy);
      }
      WritePixel(*dst, x, y, rgb);
    }
  }
  Changed();
}

void TCanvas::Draw(int x, int y, const QImage& image) {
  QImage* dst = target_();
  if (!dst || dst->isNull() || image.isNull()) return;
  TCanvas source([&image] { return const_cast<QImage*>(&image); });
  CopyRect(Rect(x, y, x + image.width(), y + image.height()), source,
           Rect(0, 0, image.width(), image.height()));
}

TColor TCanvas::Pixel(int x, int y) const {
  const QImage* img = target_();
  if (!img || x < 0 || y < 0 || x >= img->width() || y >= img->height()) return clNone;
  const uint32_t rgb = ReadPixel(*img, x, y);
  return RGBToColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

void TCanvas::SetPixel(int x, int y, TColor color) {
  QImage* img = target_();
  if (!img || x < 0 || y < 0 || x >= img->width() || y >= img->height()) return;
  WritePixel(*img, x, y,
             (uint32_t(Red(color)) << 16) | (uint32_t(Green(color)) << 8) | Blue(color));
  Changed();
}

TBitmap::TBitmap() : canvas_(std::make_unique<TCanvas>([this] { return &image_; })) {}

void TBitmap::SetSize(int w, int h) {
  if (w == Width() && h == Height()) return;
  if (w <= 0 || h <= 0) {
    image_ = QImage();
    return;
  }
  QImage next(w, h, QImage::Format_BGR888);
  if (next.isNull()) throw EOutOfMemory("Out of memory");
  const int keepW = std::min(w, Width()), keepH = std::min(h, Height());
  for (int y = 0; y < h; ++y) {
    uchar* row = next.scanLine(y);
    std::memset(row, 0, next.bytesPerLine());
    if (y < keepH) std::memcpy(row, image_.constScanLine(y), 3 * size_t(keepW));
  }
  image_ = std::move(next);
}

void TBitmap::Assign(const TBitmap& other) {
  image_ = other.image_.copy();
  PixelFormat = other.PixelFormat;
}
