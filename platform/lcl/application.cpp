#include "platform/lcl/application.h"

#include <QMessageBox>
#include <QThread>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "platform/core/exceptions.h"
#include "platform/core/messages.h"
#include "platform/lcl/forms.h"
#include "platform/lcl/keyboard.h"

TApplication* Application = nullptr;
TScreen* Screen = nullptr;

namespace {
TScreen theScreen;
}

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
  Application = this;
  Screen = &theScreen;
  // Qt's start-up leaves the vector registers dirty (see ClearUpperVectorState).
  ClearUpperVectorState();
}

#if defined(__x86_64__) || defined(__i386__)
namespace {
__attribute__((target("avx"))) void ZeroUpper() { __builtin_ia32_vzeroupper(); }
}  // namespace
#endif

void ClearUpperVectorState() {
#if defined(__x86_64__) || defined(__i386__)
  static const bool hasAvx = __builtin_cpu_supports("avx");
  if (hasAvx) ZeroUpper();
#endif
}

TApplication::~TApplication() {
  DestroyForms();
  if (Application == this) Application = nullptr;
}

void TApplication::ProcessMessages() {
  NestedLoopScope scope(this);
  QCoreApplication::processEvents();
}

void TApplication::AdoptForm(TForm* form) {
  forms_.push_back(form);
  if (!MainForm) MainForm = form;
  form->DoCreate();
}

void TApplication::Run() {
  if (MainForm && !terminated_) MainForm->Show();
  if (!terminated_) {
    NestedLoopScope scope(this);
    exec();
  }
  DestroyForms();
}

void TApplication::Terminate() {
  terminated_ = true;
  quit();
}

void TApplication::DestroyForms() {
  // With its forms gone the application object can run the program afresh (tests do).
  terminated_ = false;
  while (!forms_.empty()) {
    TForm* form = forms_.back();
    forms_.pop_back();
    if (form == MainForm) MainForm = nullptr;
    form->DoDestroy();
    delete form;
  }
}

void TApplication::HandleException(const std::exception& e) {
  const TModalResult answer = MessageService().ErrorBox(Title, e.what());
  if (answer != mrCancel) return;
  // At once: a loader thread may still be reading its file, and the exit handlers would wait
  // for it, or free the settings and Qt's plugins under it. Only what registered for a quick
  // exit (the settings file) is written.
  std::fflush(stdout);
  std::fflush(stderr);
  std::quick_exit(kCancelExitStatus);
}

void TApplication::SafeInvoke(const std::function<void()>& handler) {
  if (!handler) return;
  if (handlerDepth_ > 0) {
    handler();
    return;
  }
  handlerDepth_ = 1;
  try {
    handler();
  } catch (const std::bad_alloc&) {
    handlerDepth_ = 0;
    HandleException(EOutOfMemory("Out of memory"));
    return;
  } catch (const std::exception& e) {
    handlerDepth_ = 0;
    HandleException(e);
    return;
  }
  handlerDepth_ = 0;
}

TApplication::NestedLoopScope::NestedLoopScope(TApplication* app)
    : app_(app), savedDepth_(app ? app->handlerDepth_ : 0) {
  if (app_) app_->handlerDepth_ = 0;
}

TApplication::NestedLoopScope::~NestedLoopScope() {
  if (app_) app_->handlerDepth_ = savedDepth_;
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
  // Handlers normally report their own exceptions through SafeInvoke; this is the net under
  // everything else that runs from the event loop.
  // An event delivered at once inside a running handler (a repaint, a show) is reported here
  // and the running handler goes on, still the outermost one.
  // Events Qt delivers on other threads (a plugin a loader moves to this thread) belong to no
  // handler: the bookkeeping and the error box are this thread's alone.
  if (QThread::currentThread() != thread()) return QApplication::notify(receiver, event);
  TrackKeyState(receiver, event);
  const int depth = handlerDepth_;
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::bad_alloc&) {
    handlerDepth_ = depth;
    HandleException(EOutOfMemory("Out of memory"));
  } catch (const std::exception& e) {
    handlerDepth_ = depth;
    HandleException(e);
  }
  return false;
}

void TScreen::SetCursor(TCursor cursor) {
  if (cursor == cursor_) return;
  if (cursor == crDefault) {
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
  } else if (QApplication::overrideCursor()) {
    QApplication::changeOverrideCursor(ToQCursor(cursor));
  } else if (qApp) {
    QApplication::setOverrideCursor(ToQCursor(cursor));
  }
  cursor_ = cursor;
}

namespace {

class QtMessageService : public TMessageService {
 public:
  void ShowMessage(const std::string& text) override {
    QMessageBox box(QMessageBox::NoIcon, Caption(), QString::fromStdString(text), QMessageBox::Ok);
    Run(box);
  }
  TModalResult ErrorBox(const std::string& caption, const std::string& text) override {
    QMessageBox box(QMessageBox::Critical, QString::fromStdString(caption),
                    QString::fromStdString(text), QMessageBox::Ok | QMessageBox::Cancel);
    box.setDefaultButton(QMessageBox::Ok);
    return Run(box) == QMessageBox::Cancel ? mrCancel : mrOk;
  }

 private:
  static QString Caption() {
    return QString::fromStdString(Application ? Application->Title : std::string());
  }
  static int Run(QMessageBox& box) {
    TApplication::NestedLoopScope scope(Application);
    // Message boxes are not for show under the hourglass.
    const bool busy = QApplication::overrideCursor() != nullptr;
    if (busy) QApplication::setOverrideCursor(Qt::ArrowCursor);
    const int r = box.exec();
    if (busy) QApplication::restoreOverrideCursor();
    return r;
  }
};

QtMessageService qtMessages;

}  // namespace

void InstallQtMessageService() { SetMessageService(&qtMessages); }

QColor ToQColor(TColor color, const QColor& fallback) {
  const QPalette palette = QApplication::palette();
  switch (color) {
    case clDefault:
    case clNone:
      return fallback;
    case clBtnFace:
      return palette.color(QPalette::Button);
    case clWindowText:
      return palette.color(QPalette::WindowText);
    case clWindow:
      return palette.color(QPalette::Base);
    case clGrayText:
      return palette.color(QPalette::Disabled, QPalette::Text);
    case cl3DLight:
      return palette.color(QPalette::Midlight);
    default:
      return QColor(Red(color), Green(color), Blue(color));
  }
}

QCursor ToQCursor(TCursor cursor) {
  switch (cursor) {
    case crCross:
      return QCursor(Qt::CrossCursor);
    case crHourGlass:
      return QCursor(Qt::WaitCursor);
    case crHandPoint:
      return QCursor(Qt::PointingHandCursor);
    default:
      return QCursor(Qt::ArrowCursor);
  }
}

std::optional<TMouseButton> ToMouseButton(Qt::MouseButton b) {
  switch (b) {
    case Qt::LeftButton:
      return mbLeft;
    case Qt::RightButton:
      return mbRight;
    case Qt::MiddleButton:
      return mbMiddle;
    case Qt::BackButton:
      return mbExtra1;
    case Qt::ForwardButton:
      return mbExtra2;
    default:
      return std::nullopt;
  }
}

TShiftState ToShiftState(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods) {
  TShiftState s = 0;
  if (mods & Qt::ShiftModifier) s |= ssShift;
  if (mods & Qt::AltModifier) s |= ssAlt;
  if (mods & Qt::ControlModifier) s |= ssCtrl;
  if (mods & Qt::MetaModifier) s |= ssMeta;
  if (buttons & Qt::LeftButton) s |= ssLeft;
  if (buttons & Qt::RightButton) s |= ssRight;
  if (buttons & Qt::MiddleButton) s |= ssMiddle;
  return s;
}
