#include "platform/lcl/graphics.h"

#include <QFontDatabase>
#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "platform/core/bigmemory.h"
#include "platform/core/exceptions.h"
#include "platform/core/parallel.h"

std::string SubstituteFontName(const std::string& name) {
  static const std::map<std::string, std::string> twins = {
      {"Arial", "Liberation Sans"},
      {"Helvetica", "Liberation Sans"},
      {"Arial Narrow", "Liberation Sans Narrow"},
      // As wide as Arial: the model descriptions wrap in two lines, as designed.
      {"Microsoft Sans Serif", "Liberation Sans"},
      // Narrow enough that the about window's long yellow line fits its view.
      {"Colonna MT", "Liberation Serif"},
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

namespace {

// Sets `count` three-byte pixels to `pixel`.
void FillPixels24(uchar* dst, int count, const uchar pixel[3]) {
  if (count < 64) {
    for (int i = 0; i < count; ++i, dst += 3) {
      dst[0] = pixel[0];
      dst[1] = pixel[1];
      dst[2] = pixel[2];
    }
    return;
  }
  std::memcpy(dst, pixel, 3);
  // Doubling copies: a long run costs a handful of memcpy calls.
  size_t done = 3, total = 3 * size_t(count);
  while (done < total) {
    const size_t n = std::min(done, total - done);
    std::memcpy(dst + done, dst, n);
    done += n;
  }
}

// The pixels a line may touch, clamped to the image: half the pen, the round caps and Qt's
// aliasing offset stay within this reach of its ends.
struct LineBox {
  int64_t left, top, right, bottom;
  bool Empty() const { return left >= right || top >= bottom; }
  int64_t Pixels() const { return (right - left) * (bottom - top); }
  // Short lines are cheap either way; huge ones would need a huge scratch image. Both are drawn
  // on the image itself.
  bool OnScratch() const { return Pixels() >= (1 << 12) && Pixels() <= (1 << 22); }
};

LineBox BoxOfLine(const QImage& image, int penWidth, int x0, int y0, int x1, int y1) {
  const int64_t reach = std::max(penWidth, 1) / 2 + 2;
  return {std::max<int64_t>(std::min(x0, x1) - reach, 0),
          std::max<int64_t>(std::min(y0, y1) - reach, 0),
          std::min<int64_t>(int64_t(std::max(x0, x1)) + reach + 1, image.width()),
          std::min<int64_t>(int64_t(std::max(y0, y1)) + reach + 1, image.height())};
}

// Sets the pixels of a 24-bit row whose scratch pixels a line covered.
template <typename Scratch>
void SetCoveredPixels(const Scratch* covered, int count, uchar* row, const uchar pixel[3]) {
  for (int x = 0; x < count;) {
    if (covered[x] == 0) {
      // Coastlines cover little of a row: skip untouched scratch eight bytes at a time.
      uint64_t word;
      while (x + int(sizeof(word) / sizeof(Scratch)) <= count &&
             (std::memcpy(&word, covered + x, sizeof(word)), word == 0)) {
        x += sizeof(word) / sizeof(Scratch);
      }
      while (x < count && covered[x] == 0) ++x;
      continue;
    }
    int end = x + 1;
    while (end < count && covered[end] != 0) ++end;
    FillPixels24(row + 3 * x, end - x, pixel);
    x = end;
  }
}

// The pen's colour as the bytes of a 24-bit pixel.
struct Pixel24 {
  uchar bytes[3];
};

Pixel24 PenPixel(const TPen& pen) {
  const QColor c = ToQColor(pen.Color, Qt::black);
  return {
      {static_cast<uchar>(c.blue()), static_cast<uchar>(c.green()), static_cast<uchar>(c.red())}};
}

}  // namespace

// Qt paints three-byte pixels through a slow generic path that also hands large spans to its
// thread pool. A copy-mode line on a 24-bit image is therefore rasterised onto a 32-bit scratch
// image over the line's bounds, and the pixels it covers are set in the image: the same
// rasteriser gives the same pixels, at a fraction of the cost.
bool TCanvas::LineOn24Bit(QImage& image, int x0, int y0, int x1, int y1) {
  if (image.format() != QImage::Format_BGR888 || Pen.Mode != pmCopy || Pen.Style == psClear) {
    return false;
  }
  const LineBox box = BoxOfLine(image, Pen.Width, x0, y0, x1, y1);
  if (box.Empty()) return true;  // wholly outside the image
  if (!box.OnScratch()) return false;
  const int64_t left = box.left, top = box.top;
  const int w = static_cast<int>(box.right - left), h = static_cast<int>(box.bottom - top);
  if (scratch_.width() < w || scratch_.height() < h) {
    // Sized for this line alone, so a long horizontal and a long vertical line never make it
    // the size of the whole image.
    scratch_ = QImage(std::max(w, 64), std::max(h, 64), QImage::Format_ARGB32_Premultiplied);
    if (scratch_.isNull()) return false;
  }
  for (int y = 0; y < h; ++y) std::memset(scratch_.scanLine(y), 0, 4 * size_t(w));
  QPainter p(&scratch_);
  p.setClipRect(0, 0, w, h);
  ApplyPen(p);
  p.translate(-static_cast<int>(left), -static_cast<int>(top));
  p.drawLine(x0, y0, x1, y1);
  p.end();
  const Pixel24 pixel = PenPixel(Pen);
  const uchar* scratchBits = scratch_.constBits();
  const qsizetype scratchStride = scratch_.bytesPerLine();
  uchar* imageBits = image.bits();
  const qsizetype imageStride = image.bytesPerLine();
  for (int y = 0; y < h; ++y) {
    SetCoveredPixels(reinterpret_cast<const uint32_t*>(scratchBits + y * scratchStride), w,
                     imageBits + (top + y) * imageStride + 3 * left, pixel.bytes);
  }
  return true;
}

// Each band of rows is drawn on a scratch of its own, every line that reaches into the band
// clipped as LineOn24Bit clips it (or not at all where LineTo draws on the image itself), and the
// covered pixels are set in the band. Bands share no pixel, so they are drawn side by side.
bool TCanvas::LineSegmentsOn24Bit(QImage& image, const std::vector<TLineSegment>& segments) {
  // A one-pixel pen steps along the line from where the clip cuts it, so a band's edge would move
  // its pixels; a wider pen's outline is filled row by row wherever it is cut.
  if (image.format() != QImage::Format_BGR888 || Pen.Mode != pmCopy || Pen.Style != psSolid ||
      Pen.Width < 2) {
    return false;
  }
  constexpr int kBandRows = 128;
  const int width = image.width(), height = image.height();
  const int bands = (height + kBandRows - 1) / kBandRows;
  auto boxOf = [&](const TLineSegment& s) {
    return BoxOfLine(image, Pen.Width, s.From.X, s.From.Y, s.To.X, s.To.Y);
  };
  // The lines of each band, band after band: first the counts, then the lines.
  std::vector<uint32_t> bandStart(static_cast<size_t>(bands) + 1, 0);
  for (const TLineSegment& s : segments) {
    const LineBox box = boxOf(s);
    if (box.Empty()) continue;
    for (int64_t b = box.top / kBandRows; b <= (box.bottom - 1) / kBandRows; ++b)
      ++bandStart[b + 1];
  }
  for (int b = 0; b < bands; ++b) bandStart[b + 1] += bandStart[b];
  std::vector<uint32_t> inBand(bandStart[bands]);
  {
    std::vector<uint32_t> next(bandStart.begin(), bandStart.end() - 1);
    for (size_t i = 0; i < segments.size(); ++i) {
      const LineBox box = boxOf(segments[i]);
      if (box.Empty()) continue;
      for (int64_t b = box.top / kBandRows; b <= (box.bottom - 1) / kBandRows; ++b) {
        inBand[next[b]++] = static_cast<uint32_t>(i);
      }
    }
  }
  // One byte a pixel (only whether a line covers it counts), in one block that goes back to the
  // system when done; one scratch for each thread, whose count is taken once, here.
  const int workers = std::min(bands, BulkWorkers());
  const qsizetype stride = (width + 3) / 4 * 4;
  const size_t bandBytes = size_t(stride) * kBandRows;
  const TZeroedBlock block(bandBytes * workers);
  if (!block.Data()) return false;  // nothing drawn yet: line by line instead
  std::vector<QImage> scratch;
  for (int k = 0; k < workers; ++k) {
    scratch.emplace_back(block.Data() + k * bandBytes, width, kBandRows, stride,
                         QImage::Format_Alpha8);
  }
  const Pixel24 pixel = PenPixel(Pen);
  uchar* imageBits = image.bits();  // the image's own pixels, before any thread touches them
  const qsizetype imageStride = image.bytesPerLine();
  ParallelFor(bands, workers, [&](int band, int worker) {
    QImage& canvas = scratch[static_cast<size_t>(worker)];
    const int top = band * kBandRows, rows = std::min(kBandRows, height - top);
    uchar* bits = block.Data() + worker * bandBytes;
    for (int y = 0; y < rows; ++y) std::memset(bits + y * stride, 0, size_t(width));
    QPainter p(&canvas);
    ApplyPen(p);
    p.translate(0, -top);
    for (uint32_t k = bandStart[band]; k < bandStart[band + 1]; ++k) {
      const TLineSegment& s = segments[inBand[k]];
      const LineBox box = boxOf(s);
      if (box.OnScratch()) {
        p.setClipRect(QRect(static_cast<int>(box.left), static_cast<int>(box.top),
                            static_cast<int>(box.right - box.left),
                            static_cast<int>(box.bottom - box.top)));
      } else {
        p.setClipping(false);
      }
      p.drawLine(s.From.X, s.From.Y, s.To.X, s.To.Y);
    }
    p.end();
    for (int y = 0; y < rows; ++y) {
      SetCoveredPixels(bits + y * stride, width, imageBits + (top + y) * imageStride, pixel.bytes);
    }
  });
  return true;
}

void TCanvas::LineTo(int x, int y) {
  QImage* image = target_();
  if (image && !image->isNull() && LineOn24Bit(*image, PenPos.X, PenPos.Y, x, y)) {
    Changed();
    PenPos = Point(x, y);
    return;
  }
  QPainter p;
  if (BeginPainter(p)) {
    ApplyPen(p);
    p.drawLine(PenPos.X, PenPos.Y, x, y);
    p.end();
    Changed();
  }
  PenPos = Point(x, y);
}

void TCanvas::LineSegments(const std::vector<TLineSegment>& segments) {
  if (segments.empty()) return;
  // Below this many lines the bands would not pay.
  constexpr size_t kBulk = 256;
  QImage* image = target_();
  if (segments.size() >= kBulk && image && !image->isNull() &&
      LineSegmentsOn24Bit(*image, segments)) {
    PenPos = segments.back().To;
    Changed();
    return;
  }
  for (const TLineSegment& s : segments) {
    MoveTo(s.From.X, s.From.Y);
    LineTo(s.To.X, s.To.Y);
  }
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

int QtTextFlags(const TTextStyle& style) {
  int flags = style.SingleLine ? Qt::TextSingleLine : Qt::TextWordWrap;
  switch (style.Alignment) {
    case taRightJustify:
      flags |= Qt::AlignRight;
      break;
    case taCenter:
      flags |= Qt::AlignHCenter;
      break;
    default:
      flags |= Qt::AlignLeft;
  }
  switch (style.Layout) {
    case tlCenter:
      flags |= Qt::AlignVCenter;
      break;
    case tlBottom:
      flags |= Qt::AlignBottom;
      break;
    default:
      flags |= Qt::AlignTop;
  }
  if (!style.Clipping) flags |= Qt::TextDontClip;
  return flags;
}

void TCanvas::TextRect(const TRect& r, int x, int y, const std::string& text) {
  QPainter p;
  if (!BeginPainter(p)) return;
  p.setFont(Font.ToQFont());
  p.setPen(ToQColor(Font.Color, Qt::black));
  if (TextStyle.Clipping) p.setClipRect(QRect(r.Left, r.Top, r.Width(), r.Height()));
  const QString s = QString::fromStdString(text);
  const int flags = QtTextFlags(TextStyle);
  // Left-aligned text starts at (x, y); centred and right-aligned text use the whole width.
  QRect box(x, y, r.Right - x, r.Bottom - y);
  if (TextStyle.Alignment != taLeftJustify) box = QRect(r.Left, y, r.Width(), r.Bottom - y);
  if (TextStyle.Layout == tlCenter) {
    box.setTop(r.Top);
    box.setBottom(r.Bottom - 1);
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
    uchar* dbits = dst->bits();  // the target's own pixels, before any thread touches them
    const qsizetype dstride = dst->bytesPerLine();
    const int swidth = src->width(), sheight = src->height();
    auto copyRows = [&](int yBegin, int yEnd) {
      for (int y = yBegin; y < yEnd; ++y) {
        const int sy = srcRect.Top + (y - destRect.Top);
        uchar* drow = dbits + y * dstride;
        if (sy < 0 || sy >= sheight) {
          std::memset(drow + 3 * x0, 0, 3 * size_t(x1 - x0));
          continue;
        }
        const uchar* srow = src->constScanLine(sy);
        for (int x = x0; x < x1;) {
          const int sx = srcRect.Left + (x - destRect.Left);
          if (sx < 0 || sx >= swidth) {
            std::memset(drow + 3 * x, 0, 3);
            ++x;
            continue;
          }
          const int run = std::min(x1 - x, swidth - sx);
          std::memcpy(drow + 3 * x, srow + 3 * sx, 3 * size_t(run));
          x += run;
        }
      }
    };
    // A whole map is a hundred megabytes: its rows are copied by all cores at once.
    constexpr int kRowsPerPart = 64;
    if (int64_t(y1 - y0) * (x1 - x0) < (int64_t(1) << 20)) {
      copyRows(y0, y1);
    } else {
      ParallelFor((y1 - y0 + kRowsPerPart - 1) / kRowsPerPart, [&](int part) {
        const int begin = y0 + part * kRowsPerPart;
        copyRows(begin, std::min(y1, begin + kRowsPerPart));
      });
    }
    Changed();
    return;
  }

  // Nearest source pixel for the centre of each destination pixel; -1 where the source has none.
  std::vector<int> columns(size_t(x1 - x0), -1);
  if (!emptySource) {
    for (int x = x0; x < x1; ++x) {
      const int sx = srcRect.Left + static_cast<int>(((int64_t(x - destRect.Left) * 2 + 1) * sw) /
                                                     (2 * int64_t(dw)));
      if (sx >= 0 && sx < src->width()) columns[x - x0] = sx;
    }
  }
  const bool bgrToRgb32 = !emptySource && src->format() == QImage::Format_BGR888 &&
                          (dst->format() == QImage::Format_RGB32 ||
                           dst->format() == QImage::Format_ARGB32_Premultiplied ||
                           dst->format() == QImage::Format_ARGB32);
  for (int y = y0; y < y1; ++y) {
    const int sy = emptySource
                       ? -1
                       : srcRect.Top + static_cast<int>(((int64_t(y - destRect.Top) * 2 + 1) * sh) /
                                                        (2 * int64_t(dh)));
    const bool rowInside = sy >= 0 && !emptySource && sy < src->height();
    if (bgrToRgb32) {
      // The map box: 24-bit work bitmap onto the 32-bit backing image.
      auto* drow = reinterpret_cast<uint32_t*>(dst->scanLine(y));
      const uchar* srow = rowInside ? src->constScanLine(sy) : nullptr;
      for (int x = x0; x < x1; ++x) {
        const int sx = columns[x - x0];
        if (srow && sx >= 0) {
          const uchar* q = srow + 3 * sx;
          drow[x] = 0xFF000000u | (uint32_t(q[2]) << 16) | (uint32_t(q[1]) << 8) | q[0];
        } else {
          drow[x] = 0xFF000000u;
        }
      }
      continue;
    }
    for (int x = x0; x < x1; ++x) {
      const int sx = columns[x - x0];
      WritePixel(*dst, x, y, rowInside && sx >= 0 ? ReadPixel(*src, sx, sy) : 0);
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
  w = std::max(w, 0);
  h = std::max(h, 0);
  if (w == width_ && h == height_) return;
  if (w == 0 || h == 0) {
    // Width and height may be set one after the other: remember both, keep no pixels.
    image_ = QImage();
    width_ = w;
    height_ = h;
    return;
  }
  // Zero pages from the kernel (black pixels, in huge pages for a map-sized bitmap) instead of
  // Qt's memory cleared row by row.
  const qsizetype stride = (3 * qsizetype(w) + 3) / 4 * 4;
  const size_t bytes = size_t(stride) * size_t(h);
  auto block = std::make_unique<TZeroedBlock>(bytes);
  if (!block->Data()) throw EOutOfMemory("Out of memory");
  QImage next(
      block->Data(), w, h, stride, QImage::Format_BGR888,
      [](void* info) { delete static_cast<TZeroedBlock*>(info); }, block.get());
  if (next.isNull()) throw EOutOfMemory("Out of memory");
  block.release();  // the image frees it
  const int keepW = std::min(w, image_.width()), keepH = std::min(h, image_.height());
  for (int y = 0; y < keepH; ++y) {
    std::memcpy(next.scanLine(y), image_.constScanLine(y), 3 * size_t(keepW));
  }
  image_ = std::move(next);
  width_ = w;
  height_ = h;
}

void TBitmap::Assign(const TBitmap& other) {
  image_ = other.image_.copy();
  width_ = other.width_;
  height_ = other.height_;
  PixelFormat = other.PixelFormat;
}
