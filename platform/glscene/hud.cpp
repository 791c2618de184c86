/*
 * Draws 2D overlay text and a game menu. TGLTextImage renders a string once with QPainter into an
 * image, uploads it as a texture and draws it as a tinted quad, caching by font and text. The HUD
 * text and menu items each compute a rectangle and either draw through that cache or, via
 * PaintWithoutGL, paint the same rectangle with QPainter. MenuBox sizes the menu around Position,
 * and TitleRect, ItemRect and MouseMenuSelect all place themselves from it.
 */
#include "platform/glscene/hud.h"

#include <QFontMetrics>
#include <QOpenGLFunctions_2_1>
#include <QPainter>
#include <algorithm>

namespace {

void DrawQuad(QOpenGLFunctions_2_1* gl, const QRectF& r) {
  gl->glBegin(GL_QUADS);
  // Texture row 0 is the image's top line, as the upload starts from the top row, so (0,0) goes to
  // the rect's top-left.
  gl->glTexCoord2f(0, 0);
  gl->glVertex2f(r.left(), r.top());
  gl->glTexCoord2f(0, 1);
  gl->glVertex2f(r.left(), r.bottom());
  gl->glTexCoord2f(1, 1);
  gl->glVertex2f(r.right(), r.bottom());
  gl->glTexCoord2f(1, 0);
  gl->glVertex2f(r.right(), r.top());
  gl->glEnd();
}

QColor ToQColor(const TColorVector& c) { return QColor::fromRgbF(c.R, c.G, c.B, c.A); }

// Text scaled into `rect` with QPainter.
void PaintText(QPainter& p, const TGLWindowsBitmapFont& font, const std::string& text,
               const QRectF& rect, const TColorVector& color) {
  const QSize size = font.TextSize(text);
  // An empty size would divide by zero in the scale below.
  if (size.isEmpty()) return;
  p.save();
  p.translate(rect.topLeft());
  p.scale(rect.width() / size.width(), rect.height() / size.height());
  p.setFont(font.QtFont());
  p.setPen(ToQColor(color));
  // drawText takes the baseline, so the ascent puts the top of the text at the rect's top.
  p.drawText(0, QFontMetrics(font.QtFont()).ascent(), QString::fromStdString(text));
  p.restore();
}

}  // namespace

// --- font ---

QFont TGLWindowsBitmapFont::QtFont() const { return Font.ToQFont(); }

QSize TGLWindowsBitmapFont::TextSize(const std::string& text) const {
  const QFontMetrics m(QtFont());
  return {m.horizontalAdvance(QString::fromStdString(text)), m.height()};
}

QImage TGLWindowsBitmapFont::RenderText(const std::string& text) const {
  // At least 1x1, so empty text still gives a usable image and texture.
  const QSize size = TextSize(text).expandedTo(QSize(1, 1));
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setFont(QtFont());
  p.setPen(Qt::white);
  p.drawText(0, QFontMetrics(QtFont()).ascent(), QString::fromStdString(text));
  p.end();
  // Straight alpha: white glyphs, coverage in alpha.
  return image.convertToFormat(QImage::Format_RGBA8888);
}

void TGLTextImage::Draw(TGLRenderContext& rc, const TGLWindowsBitmapFont& font,
                        const std::string& text, const QRectF& rect, const TColorVector& color) {
  if (text.empty()) return;
  auto* gl = rc.GL;
  // Font and text form the cache key; a change renders a new image that needs a new upload.
  const std::string key = font.QtFont().toString().toStdString() + '\n' + text;
  if (key != key_) {
    key_ = key;
    image_ = font.RenderText(text);
    uploaded_ = false;
  }
  // When the handle is not valid in this context a new texture name is made, and the image must be
  // uploaded into it.
  if (!handle_.ValidIn(rc)) {
    GLuint id = 0;
    gl->glGenTextures(1, &id);
    handle_ = {id, rc.Generation};
    uploaded_ = false;
  }
  gl->glActiveTexture(GL_TEXTURE0);
  gl->glBindTexture(GL_TEXTURE_2D, handle_.Id);
  if (!uploaded_) {
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image_.width(), image_.height(), 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, image_.constBits());
    uploaded_ = true;
  }
  gl->glEnable(GL_TEXTURE_2D);
  // Modulate multiplies the white glyphs by the colour, tinting the text and scaling its alpha.
  gl->glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  gl->glColor4f(color.R, color.G, color.B, color.A);
  DrawQuad(gl, rect);
  gl->glDisable(GL_TEXTURE_2D);
}

// --- HUD text ---

QRectF TGLResolutionIndependantHUDText::TextRect(int width, int height) const {
  if (!BitmapFont) return {};
  const QSize size = BitmapFont->TextSize(Text);
  // Position is a fraction of the view and Scale multiplies the text's pixel size: 100x20 text
  // centred at (0.5, 0.5) in an 800x600 view starts at (350, 290).
  const double w = size.width() * Scale.X;
  const double h = size.height() * Scale.Y;
  double left = Position.X * width;
  double top = Position.Y * height;
  if (Alignment == taCenter) left -= w / 2;
  if (Alignment == taRightJustify) left -= w;
  if (Layout == tlCenter) top -= h / 2;
  if (Layout == tlBottom) top -= h;
  return {left, top, w, h};
}

void TGLResolutionIndependantHUDText::DoRender(TGLRenderContext& rc) {
  if (!BitmapFont || Text.empty()) return;
  BeginOverlay(rc);
  image_.Draw(rc, *BitmapFont, Text, TextRect(rc.Width, rc.Height), ModulateColor);
  EndOverlay(rc);
}

void TGLResolutionIndependantHUDText::PaintWithoutGL(QPainter& painter, int width, int height) {
  if (!Visible || !BitmapFont || Text.empty()) return;
  PaintText(painter, *BitmapFont, Text, TextRect(width, height), ModulateColor);
}

// --- game menu ---

int TGLGameMenu::ItemHeight() const { return Font ? Font->TextSize("").height() : 0; }

TRect TGLGameMenu::MenuBox() const {
  int width = TitleWidth;
  for (const std::string& item : Items) {
    // As wide as the title or the widest item, plus a margin on each side.
    width = std::max(width, Font ? Font->TextSize(item).width() : 0);
  }
  width += 2 * MarginHorz;
  int rows = 0;
  int height = 2 * MarginVert;
  if (TitleHeight > 0) {
    height += TitleHeight;
    ++rows;
  }
  height += static_cast<int>(Items.size()) * ItemHeight();
  rows += static_cast<int>(Items.size());
  // Spacing goes only between rows: a 40-high title, three 20-high items, margins 10 and spacing 5
  // give 20 + 40 + 60 + 15 = 135.
  if (rows > 1) height += (rows - 1) * Spacing;
  const int left = static_cast<int>(Position.X) - width / 2;
  const int top = static_cast<int>(Position.Y) - height / 2;
  return Rect(left, top, left + width, top + height);
}

QRectF TGLGameMenu::TitleRect() const {
  const TRect box = MenuBox();
  return {Position.X - TitleWidth / 2.0, static_cast<double>(box.Top + MarginVert),
          static_cast<double>(TitleWidth), static_cast<double>(TitleHeight)};
}

QRectF TGLGameMenu::ItemRect(int index) const {
  const TRect box = MenuBox();
  // Items start under the top margin, and under the title and one spacing when there is a title;
  // each then steps by item height plus spacing.
  double top = box.Top + MarginVert + (TitleHeight > 0 ? TitleHeight + Spacing : 0);
  top += index * (ItemHeight() + Spacing);
  // index must lie within Items; each item is centred on Position.X at its own text size.
  const QSize size = Font ? Font->TextSize(Items[index]) : QSize();
  return {Position.X - size.width() / 2.0, top, static_cast<double>(size.width()),
          static_cast<double>(size.height())};
}

void TGLGameMenu::MouseMenuSelect(int X, int Y) {
  const TRect box = MenuBox();
  if (Items.empty() || X < box.Left || X >= box.Right || Y < box.Top || Y >= box.Bottom) {
    Selected = -1;
    return;
  }
  const int itemsTop = box.Top + MarginVert + (TitleHeight > 0 ? TitleHeight + Spacing : 0);
  // At least 1 so there is no division by zero with neither font nor spacing.
  const int row = std::max(ItemHeight() + Spacing, 1);
  // Clicks above the items, title included, pick the first; a click in the gap after an item picks
  // that item; the bottom margin falls to the last item.
  const int index = Y < itemsTop ? 0 : (Y - itemsTop) / row;
  Selected = std::min(index, static_cast<int>(Items.size()) - 1);
}

void TGLGameMenu::DoRender(TGLRenderContext& rc) {
  auto* gl = rc.GL;
  BeginOverlay(rc);
  TGLLibMaterial* title =
      MaterialLibrary ? MaterialLibrary->LibMaterialByName(TitleMaterialName) : nullptr;
  if (title && TitleHeight > 0 && TitleWidth > 0) {
    title->Apply(rc);
    gl->glDisable(GL_LIGHTING);
    DrawQuad(gl, TitleRect());
    title->UnApply(rc);
    // Sets blending and depth writes for the text that follows, whatever state the material left.
    gl->glEnable(GL_BLEND);
    gl->glDepthMask(GL_FALSE);
  }
  if (Font) {
    // One cached image per item, kept across frames so unchanged items are not rendered again.
    images_.resize(Items.size());
    for (size_t i = 0; i < Items.size(); ++i) {
      const int index = static_cast<int>(i);
      images_[i].Draw(rc, *Font, Items[i], ItemRect(index),
                      index == Selected ? ActiveColor : InactiveColor);
    }
  }
  EndOverlay(rc);
}

void TGLGameMenu::PaintWithoutGL(QPainter& painter, int, int) {
  if (!Visible) return;
  TGLLibMaterial* title =
      MaterialLibrary ? MaterialLibrary->LibMaterialByName(TitleMaterialName) : nullptr;
  if (title && TitleHeight > 0 && TitleWidth > 0) {
    // Without GL the title shows as a rectangle of its material's front diffuse colour.
    painter.fillRect(TitleRect(), ToQColor(title->Material.FrontProperties.Diffuse));
  }
  if (!Font) return;
  for (size_t i = 0; i < Items.size(); ++i) {
    const int index = static_cast<int>(i);
    PaintText(painter, *Font, Items[i], ItemRect(index),
              index == Selected ? ActiveColor : InactiveColor);
  }
}
