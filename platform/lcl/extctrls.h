// Controls that draw: the paint box, the image control and the owner-drawn status bar. Each
// keeps a backing image its canvas draws into, so it can be drawn on at any time.
#pragma once

#include <QImage>
#include <QMenu>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "platform/lcl/graphics.h"
#include "platform/lcl/types.h"

class TPaintBox : public QWidget {
 public:
  explicit TPaintBox(QWidget* parent);

  TNotifyEvent OnPaint;
  TMouseEvent OnMouseDown;
  TMouseMoveEvent OnMouseMove;
  TMouseEvent OnMouseUp;

  TCanvas& Canvas() { return *canvas_; }
  // Repaints at once (the paint event runs before Refresh returns).
  void Refresh();
  // Schedules a repaint.
  void Invalidate() {
    showDrawingOnly_ = false;
    repaintPending_ = true;
    update();
  }
  void SetCursor(TCursor cursor);
  TCursor Cursor() const { return cursor_; }
  // What the box shows (for tests and screenshots).
  const QImage& Backing() const { return backing_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QImage backing_;
  std::unique_ptr<TCanvas> canvas_;
  TCursor cursor_ = crDefault;
  // Drawing from the paint handler is shown by that same paint; it must not ask for another.
  bool painting_ = false;
  // Drawing on the canvas outside a paint is shown as it is, without a paint event (which would
  // paint over it), until something asks the box to repaint itself.
  bool showDrawingOnly_ = false;
  // A repaint asked for and not yet done: drawing in between must not cancel it.
  bool repaintPending_ = false;
};

// An image control showing a picture; its canvas draws into the picture.
class TImage : public QWidget {
 public:
  explicit TImage(QWidget* parent);
  TBitmap& Picture() { return picture_; }
  TCanvas& Canvas() { return picture_.Canvas(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  TBitmap picture_;
};

struct TStatusPanel {
  int Index = 0;
  int Width = 0;
  std::string Text;
};

class TStatusBar : public QWidget {
 public:
  explicit TStatusBar(QWidget* parent);

  // Draws one panel: the bar, the panel and its rectangle on the bar.
  std::function<void(TStatusBar* StatusBar, TStatusPanel& Panel, const TRect& Rect)> OnDrawPanel;

  TStatusPanel& AddPanel(int width);
  int PanelCount() const { return static_cast<int>(panels_.size()); }
  const TStatusPanel& Panel(int index) const { return panels_.at(index); }
  // Setting a different text repaints that panel; the same text again does nothing.
  void SetPanelText(int index, const std::string& text);
  TRect PanelRect(int index) const;
  TCanvas& Canvas() { return *canvas_; }
  const QImage& Backing() const { return backing_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  std::vector<TStatusPanel> panels_;
  QImage backing_;
  std::unique_ptr<TCanvas> canvas_;
};

// A menu item: a Qt action with a click event.
class TMenuItem : public QAction {
 public:
  TMenuItem(QObject* parent, const std::string& caption);
  TNotifyEvent OnClick;
};

class TPopupMenu : public QMenu {
 public:
  explicit TPopupMenu(QWidget* parent) : QMenu(parent) {}
  // Shows the menu at a screen position.
  void Popup(int x, int y) { popup(QPoint(x, y)); }
};
