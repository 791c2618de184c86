// Flat things drawn over the 3D picture: bitmap fonts, texts placed by fractions of the view,
// and the game menu.
#pragma once

#include <QFont>
#include <QImage>
#include <QRectF>
#include <string>
#include <vector>

#include "platform/glscene/materials.h"
#include "platform/glscene/scene.h"
#include "platform/lcl/graphics.h"

// A font whose glyphs are drawn from a system font; a font the system lacks is replaced by its
// nearest available twin.
class TGLWindowsBitmapFont {
 public:
  // Name, character height in pixels (Height) and style.
  TFont Font;

  QFont QtFont() const;
  // Width and height in pixels of a line of text.
  QSize TextSize(const std::string& text) const;
  // The text in white, its coverage in the alpha channel, TextSize big.
  QImage RenderText(const std::string& text) const;
};

// A line of text kept as a texture, redrawn when its text or font changes.
class TGLTextImage {
 public:
  // Draws `text` into `rect` (view pixels), tinted by `color`.
  void Draw(TGLRenderContext& rc, const TGLWindowsBitmapFont& font, const std::string& text,
            const QRectF& rect, const TColorVector& color);

 private:
  std::string key_;
  QImage image_;
  TGLHandle handle_;
  bool uploaded_ = false;
};

// A text placed by fractions of the view's size: Position.X of its width from the left,
// Position.Y of its height from the top, so it keeps its place at any view size.
class TGLResolutionIndependantHUDText : public TGLBaseSceneObject {
 public:
  TGLWindowsBitmapFont* BitmapFont = nullptr;
  std::string Text;
  TTextAlignment Alignment = taLeftJustify;
  TTextLayout Layout = tlTop;
  TVector3f Scale{1, 1, 1};
  TColorVector ModulateColor;

  // Where the text lands in a view of width x height pixels.
  QRectF TextRect(int width, int height) const;

  void DoRender(TGLRenderContext& rc) override;
  void PaintWithoutGL(QPainter& painter, int width, int height) override;

 private:
  TGLTextImage image_;
};

// A menu of text items over the view: a title bar drawn with a library material, then the
// items, one under the other, the selected one highlighted. Position.X and Position.Y are its
// centre in view pixels.
class TGLGameMenu : public TGLBaseSceneObject {
 public:
  TGLMaterialLibrary* MaterialLibrary = nullptr;
  std::string TitleMaterialName;
  int TitleHeight = 0;
  int TitleWidth = 0;
  TGLWindowsBitmapFont* Font = nullptr;
  std::vector<std::string> Items;
  // Pixels between the title and the items and between items.
  int Spacing = 0;
  // The highlighted item; -1 for none.
  int Selected = -1;
  int MarginHorz = 16;
  int MarginVert = 8;
  TColorVector InactiveColor{0.75f, 0.75f, 0.75f, 1};
  TColorVector ActiveColor{1, 1, 1, 1};

  // The menu's box in view pixels (right and bottom exclusive).
  TRect MenuBox() const;
  // Selects the item under the view point (X, Y); -1 when the point is outside the box. Each
  // item owns its row of the box, the first also the title above it and the last the margin
  // below it, so with one item any point inside the box selects it.
  void MouseMenuSelect(int X, int Y);

  void DoRender(TGLRenderContext& rc) override;
  void PaintWithoutGL(QPainter& painter, int width, int height) override;

 private:
  int ItemHeight() const;
  QRectF TitleRect() const;
  QRectF ItemRect(int index) const;
  std::vector<TGLTextImage> images_;
};
