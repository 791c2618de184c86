/*
 * Implements the drawing controls on Qt widgets. The paint box and status bar each keep a backing
 * image sized to the widget; their canvases draw into it, and each paint event copies it to the
 * screen. In the paint box, the canvas change callback, Refresh, Invalidate and paintEvent share
 * three flags that decide whether a paint runs OnPaint or only shows what was drawn. Mouse, panel
 * and menu handlers run through FireEvent.
 */
#include "platform/lcl/extctrls.h"

#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>

#include "platform/lcl/controls.h"

namespace {

// Keeps a backing image the size of its widget, keeping what fits.
void Resize(QImage& backing, const QSize& size) {
  // A new image starts black and the old pixels are copied at the top left, so shrinking crops and
  // growing pads with black.
  if (backing.size() == size || size.isEmpty()) return;
  QImage next(size, QImage::Format_RGB32);
  next.fill(Qt::black);
  QPainter p(&next);
  if (!backing.isNull()) p.drawImage(0, 0, backing);
  backing = std::move(next);
}

}  // namespace

TPaintBox::TPaintBox(QWidget* parent)
    : QWidget(parent),
      canvas_(std::make_unique<TCanvas>([this] { return &backing_; },
                                        [this] {
                                          // Drawing during OnPaint is shown by the running paint.
                                          // Otherwise, unless an Invalidate is still pending, the
                                          // next paint only copies the backing image and skips
                                          // OnPaint, so it does not paint over the drawing.
                                          if (painting_) return;
                                          if (!repaintPending_) showDrawingOnly_ = true;
                                          update();
                                        })) {
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void TPaintBox::Refresh() {
  showDrawingOnly_ = false;
  repaint();
}

void TPaintBox::SetCursor(TCursor cursor) {
  cursor_ = cursor;
  setCursor(ToQCursor(cursor));
}

void TPaintBox::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Resize(backing_, event->size());
}

void TPaintBox::paintEvent(QPaintEvent*) {
  Resize(backing_, size());
  // Read and cleared before OnPaint runs, so drawing inside the handler cannot leave the flag set
  // for the next paint.
  const bool showOnly = showDrawingOnly_;
  showDrawingOnly_ = false;
  repaintPending_ = false;
  if (OnPaint && !showOnly) {
    // Reset also when the handler's exception travels on to an outer handler.
    struct Painting {
      bool& flag;
      ~Painting() { flag = false; }
    } painting{painting_};
    // While set, the canvas callback neither schedules another update nor touches
    // showDrawingOnly_.
    painting_ = true;
    FireEvent([this] { OnPaint(this); });
  }
  QPainter p(this);
  p.drawImage(0, 0, backing_);
}

void TPaintBox::mousePressEvent(QMouseEvent* event) {
  const std::optional<TMouseButton> button = ToMouseButton(event->button());
  if (!OnMouseDown || !button) return;
  const QPoint pos = event->position().toPoint();
  FireEvent([&] {
    OnMouseDown(this, *button, ToShiftState(event->buttons(), event->modifiers()), pos.x(),
                pos.y());
  });
}

void TPaintBox::mouseMoveEvent(QMouseEvent* event) {
  if (!OnMouseMove) return;
  const QPoint pos = event->position().toPoint();
  FireEvent([&] {
    OnMouseMove(this, ToShiftState(event->buttons(), event->modifiers()), pos.x(), pos.y());
  });
}

void TPaintBox::mouseReleaseEvent(QMouseEvent* event) {
  const std::optional<TMouseButton> button = ToMouseButton(event->button());
  if (!OnMouseUp || !button) return;
  const QPoint pos = event->position().toPoint();
  FireEvent([&] {
    OnMouseUp(this, *button, ToShiftState(event->buttons(), event->modifiers()), pos.x(), pos.y());
  });
}

TImage::TImage(QWidget* parent) : QWidget(parent) {}

void TImage::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (!picture_.Image().isNull()) p.drawImage(0, 0, picture_.Image());
}

TStatusBar::TStatusBar(QWidget* parent)
    : QWidget(parent), canvas_(std::make_unique<TCanvas>([this] { return &backing_; })) {
  setAttribute(Qt::WA_OpaquePaintEvent);
}

// The returned reference points into the vector, so a later AddPanel may invalidate it.
TStatusPanel& TStatusBar::AddPanel(int width) {
  TStatusPanel panel;
  panel.Index = static_cast<int>(panels_.size());
  panel.Width = width;
  panels_.push_back(panel);
  return panels_.back();
}

TRect TStatusBar::PanelRect(int index) const {
  int left = 0;
  // Panels sit left to right with no gap. Example: widths 100 and 50 give panel 1 the span
  // 100..150, full height.
  for (int i = 0; i < index; ++i) left += panels_[i].Width;
  return Rect(left, 0, left + panels_.at(index).Width, height());
}

void TStatusBar::SetPanelText(int index, const std::string& text) {
  TStatusPanel& panel = panels_.at(index);
  if (panel.Text == text) return;
  panel.Text = text;
  const TRect r = PanelRect(index);
  // Only this panel's rectangle is invalidated; paintEvent redraws just the panels meeting that
  // region, and the others keep their backing pixels.
  update(QRect(r.Left, r.Top, r.Width(), r.Height()));
}

void TStatusBar::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Resize(backing_, event->size());
}

void TStatusBar::paintEvent(QPaintEvent* event) {
  Resize(backing_, size());
  for (TStatusPanel& panel : panels_) {
    const TRect r = PanelRect(panel.Index);
    const QRect qr(r.Left, r.Top, r.Width(), r.Height());
    if (!event->region().intersects(qr) || !OnDrawPanel) continue;
    FireEvent([&] { OnDrawPanel(this, panel, r); });
  }
  QPainter p(this);
  p.drawImage(0, 0, backing_);
}

TMenuItem::TMenuItem(QObject* parent, const std::string& caption)
    : QAction(QString::fromStdString(caption), parent) {
  if (caption == "-") {
    // A separator is a line only: a style would draw a separator's text beside it.
    setText(QString());
    setSeparator(true);
  }
  // OnClick is read when the action fires, so it may be set after construction.
  connect(this, &QAction::triggered, this, [this] {
    if (OnClick) FireEvent([this] { OnClick(this); });
  });
}
