/*
 * Implements TForm as a top-level Qt widget whose zero-margin vertical layout holds an optional
 * menu bar above a client widget. Size, border and position settings are stored and applied later:
 * ApplyClientSize fixes or seeds the client size, and PlaceOnScreen positions the window once, on
 * its first Show. Qt's show, hide, close and key events become the form's handlers, run through
 * Application->SafeInvoke when an application exists. ShowModal runs a nested loop that hideEvent
 * quits.
 */
#include "platform/lcl/forms.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenuBar>
#include <QScreen>
#include <QVBoxLayout>

#include "platform/lcl/application.h"

TForm::TForm() : QWidget(nullptr) {
  // A closed form is not deleted, so it can be shown again.
  setAttribute(Qt::WA_DeleteOnClose, false);
  layout_ = new QVBoxLayout(this);
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setSpacing(0);
  client_ = new QWidget(this);
  client_->setObjectName("Client");
  layout_->addWidget(client_);
}

TForm::~TForm() {
  if (KeyPreview && qApp) qApp->removeEventFilter(this);
}

void TForm::DoCreate() {
  // KeyPreview must already be set here; the filter sees every event in the application, and
  // eventFilter narrows it to keys for this form.
  if (KeyPreview && qApp) qApp->installEventFilter(this);
  if (Application) {
    Application->SafeInvoke([this] {
      if (OnCreate) OnCreate(this);
    });
  } else if (OnCreate) {
    OnCreate(this);
  }
}

void TForm::DoDestroy() {
  if (OnDestroy) OnDestroy(this);
}

void TForm::SetClientSize(int width, int height) {
  clientSize_ = QSize(width, height);
  ApplyClientSize();
}

void TForm::ApplyClientSize() {
  // Both SetClientSize and SetBorderStyle call this, so either setter may come first.
  if (!clientSize_.isValid()) return;
  if (borderStyle_ != bsSizeable) {
    client_->setFixedSize(clientSize_);
    layout_->setSizeConstraint(QLayout::SetFixedSize);
    adjustSize();
    return;
  }
  // The user may resize the window; the client follows it from its designed size.
  client_->setMinimumSize(0, 0);
  client_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  client_->resize(clientSize_);
  // The window is the client plus the menu bar's hinted height. Example: a 640x480 client with a
  // 22-pixel bar gives a 640x502 window.
  const int menu = menuBar_ ? menuBar_->sizeHint().height() : 0;
  resize(clientSize_.width(), clientSize_.height() + menu);
}

int TForm::ClientWidth() const { return client_->width(); }
int TForm::ClientHeight() const { return client_->height(); }

void TForm::SetCaption(const std::string& caption) {
  setWindowTitle(QString::fromStdString(caption));
}

std::string TForm::Caption() const { return windowTitle().toStdString(); }

void TForm::SetBorderStyle(TFormBorderStyle style) {
  borderStyle_ = style;
  if (style == bsNone) setWindowFlag(Qt::FramelessWindowHint, true);
  layout_->setSizeConstraint(style == bsSizeable ? QLayout::SetDefaultConstraint
                                                 : QLayout::SetFixedSize);
  ApplyClientSize();
}

void TForm::SetBorderIcons(unsigned icons) {
  setWindowFlag(Qt::CustomizeWindowHint, true);
  setWindowFlag(Qt::WindowTitleHint, true);
  setWindowFlag(Qt::WindowCloseButtonHint, icons & biSystemMenu);
  setWindowFlag(Qt::WindowMinimizeButtonHint, icons & biMinimize);
  setWindowFlag(Qt::WindowMaximizeButtonHint, icons & biMaximize);
}

void TForm::SetFormStyle(TFormStyle style) {
  setWindowFlag(Qt::WindowStaysOnTopHint, style == fsStayOnTop);
}

void TForm::SetPosition(TPosition position) { position_ = position; }

void TForm::SetDesignedPosition(int left, int top) { designed_ = QPoint(left, top); }

void TForm::SetMenuBar(QMenuBar* bar) {
  menuBar_ = bar;
  layout_->setMenuBar(bar);
}

void TForm::PlaceOnScreen() {
  if (placed_) return;
  placed_ = true;
  QRect area;
  if (QScreen* s = QGuiApplication::primaryScreen()) area = s->availableGeometry();
  QRect around = area;
  // The main form is used only when it is another, visible form; otherwise the screen's available
  // area.
  if (position_ == poMainFormCenter && Application && Application->MainForm &&
      Application->MainForm != this && Application->MainForm->isVisible()) {
    around = Application->MainForm->frameGeometry();
  }
  if (position_ == poDesigned) {
    // The default (-1, -1) leaves the window where Qt puts it.
    if (designed_.x() >= 0) move(designed_);
    return;
  }
  const QSize size = frameGeometry().size();
  // Example: an 800x600 frame on a 1920x1040 area moves to (560, 220).
  move(around.center() - QPoint(size.width() / 2, size.height() / 2));
}

void TForm::Show() {
  // A sizeable window keeps the size the user gave it.
  if (borderStyle_ != bsSizeable || !clientSize_.isValid()) adjustSize();
  PlaceOnScreen();
  show();
}

void TForm::Hide() { hide(); }

void TForm::Close() { close(); }

int TForm::ShowModal() {
  // Reset so a result from an earlier modal show is not returned again.
  ModalResult = 0;
  setWindowModality(Qt::ApplicationModal);
  Show();
  QEventLoop loop;
  modalLoop_ = &loop;
  {
    TApplication::NestedLoopScope scope(Application);
    // A form already hidden, for example by its OnShow, gets no hide event to quit the loop, so
    // the loop is skipped.
    if (isVisible()) loop.exec();
  }
  modalLoop_ = nullptr;
  setWindowModality(Qt::NonModal);
  if (ModalResult == 0) ModalResult = 2;  // closed without a result counts as Cancel
  return ModalResult;
}

void TForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Shows from the window system do not run OnShow.
  if (event->spontaneous()) return;
  if (Application) {
    Application->SafeInvoke([this] {
      if (OnShow) OnShow(this);
    });
  } else if (OnShow) {
    OnShow(this);
  }
}

void TForm::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // Any hide from code, including an accepted close, ends ShowModal's loop.
  if (modalLoop_ && !event->spontaneous()) modalLoop_->quit();
}

void TForm::closeEvent(QCloseEvent* event) {
  bool canClose = true;
  // OnClose may change this; caNone, like a false close query, keeps the window open.
  TCloseAction action = (Application && Application->MainForm == this) ? caFree : caHide;
  auto run = [&] {
    if (OnCloseQuery) OnCloseQuery(this, canClose);
    if (canClose && OnClose) OnClose(this, action);
  };
  if (Application) {
    Application->SafeInvoke(run);
  } else {
    run();
  }
  if (!canClose || action == caNone) {
    event->ignore();
    return;
  }
  event->accept();
  if (Application && Application->MainForm == this) Application->Terminate();
}

bool TForm::eventFilter(QObject* watched, QEvent* event) {
  if (KeyPreview && OnKeyPress && event->type() == QEvent::KeyPress && isVisible()) {
    // Key events travel up the parents one by one; judge each key once, where it arrives.
    QWidget* w = qobject_cast<QWidget*>(watched);
    // The filter sees the event at every widget it passes up through; only the focused widget, or
    // the form with no focus, handles it, and only inside this window.
    const QWidget* first = QApplication::focusWidget() ? QApplication::focusWidget() : this;
    if (w && w == first && w->window() == this) {
      auto* key = static_cast<QKeyEvent*>(event);
      const QString text = key->text();
      if (text.size() == 1 && !(key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))) {
        // Only one character below 256 without Ctrl or Meta reaches OnKeyPress.
        char c = static_cast<char>(text[0].unicode() < 256 ? text[0].unicode() : 0);
        if (c != 0) {
          Application->SafeInvoke([&] { OnKeyPress(this, c); });
          // The handler sets c to 0 to swallow the key, so the focused control never receives it.
          if (c == 0) return true;
        }
      }
    }
  }
  return QWidget::eventFilter(watched, event);
}
