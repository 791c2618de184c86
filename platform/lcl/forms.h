// Forms: top-level windows with create, show, close and destroy events and modal showing.
#pragma once

#include <QEventLoop>
#include <QWidget>
#include <string>

#include "platform/lcl/types.h"

class QMenuBar;
class QVBoxLayout;

enum TFormBorderStyle { bsNone, bsSingle, bsSizeable };
enum TPosition { poDesigned, poDesktopCenter, poMainFormCenter, poScreenCenter };
enum TFormStyle { fsNormal, fsStayOnTop };
enum TBorderIcon : unsigned { biSystemMenu = 1, biMinimize = 2, biMaximize = 4 };

class TForm : public QWidget {
 public:
  TForm();
  ~TForm() override;

  // Events. The create event runs when the application (or whoever made the form) calls
  // DoCreate, once the derived class is complete; the destroy event when it calls DoDestroy.
  TNotifyEvent OnCreate;
  TNotifyEvent OnShow;
  TNotifyEvent OnDestroy;
  TCloseEvent OnClose;
  TCloseQueryEvent OnCloseQuery;
  TKeyPressEvent OnKeyPress;
  // With KeyPreview the form sees typed characters before the focused control does.
  bool KeyPreview = false;

  void DoCreate();
  void DoDestroy();

  // The client area: the window below its menu bar. Components are its children.
  QWidget* Client() const { return client_; }
  void SetClientSize(int width, int height);
  int ClientWidth() const;
  int ClientHeight() const;

  void SetCaption(const std::string& caption);
  std::string Caption() const;
  void SetBorderStyle(TFormBorderStyle style);
  void SetBorderIcons(unsigned icons);
  void SetFormStyle(TFormStyle style);
  void SetPosition(TPosition position);
  void SetDesignedPosition(int left, int top);
  void SetMenuBar(QMenuBar* bar);

  void Show();
  void Hide();
  // Asks the close query, runs the close event and hides (or, for the main form, ends the
  // application's loop).
  void Close();
  // Shows the form and runs a nested event loop until it is hidden; returns the modal result.
  int ShowModal();
  int ModalResult = 0;
  bool Modal() const { return modalLoop_ != nullptr; }

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void PlaceOnScreen();
  // Fixes the client at its size, or, for a sizeable window, starts it there.
  void ApplyClientSize();
  QVBoxLayout* layout_ = nullptr;
  QWidget* client_ = nullptr;
  QMenuBar* menuBar_ = nullptr;
  TFormBorderStyle borderStyle_ = bsSizeable;
  QSize clientSize_;
  TPosition position_ = poDesigned;
  QPoint designed_{-1, -1};
  bool placed_ = false;
  bool closing_ = false;
  QEventLoop* modalLoop_ = nullptr;
};
