// The standard controls the windows are built from, over Qt widgets, with the events the
// program binds by name. Handlers run through Application->SafeInvoke.
#pragma once

#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <string>
#include <vector>

#include "platform/lcl/graphics.h"
#include "platform/lcl/types.h"

// Common settings of any control.
void SetBounds(QWidget* control, int left, int top, int width, int height);
void SetColor(QWidget* control, TColor color);
void SetFontOf(QWidget* control, const TFont& font);
void SetHint(QWidget* control, const std::string& hint, bool showHint = true);
enum TAlign { alNone, alTop };
// alTop keeps the control at the top of its parent, as wide as the parent, at its own height.
void SetAlign(QWidget* control, TAlign align);
// Runs a handler as an event of the application (see TApplication::SafeInvoke).
void FireEvent(const std::function<void()>& handler);

class TEdit : public QLineEdit {
 public:
  explicit TEdit(QWidget* parent);

  // Runs for every change of the text, the program's own included, but not for the same text.
  TNotifyEvent OnChange;
  // Sees every typed character before the box; setting Key to 0 discards it. Keys without a
  // character (Delete, arrows, Tab, ...) and Command/Ctrl combinations never reach it.
  TKeyPressEvent OnKeyPress;
  TMouseMoveEvent OnMouseMove;

  std::string Text() const { return text().toStdString(); }
  void SetText(const std::string& s) { setText(QString::fromStdString(s)); }
  // Start and length of the selection (the caret when nothing is selected).
  int SelStart() const;
  int SelLength() const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  QString Filtered(const QString& text);
};

class TComboBox : public QComboBox {
 public:
  explicit TComboBox(QWidget* parent);

  // Runs when the user picks an entry or types into the text field; not when the program sets
  // ItemIndex.
  TNotifyEvent OnChange;

  // The entry last picked (-1 when none); typing does not change it.
  int ItemIndex() const { return currentIndex(); }
  void SetItemIndex(int index);
  std::string Text() const { return currentText().toStdString(); }

 private:
  bool settingByProgram_ = false;
};

class TLabel : public QLabel {
 public:
  explicit TLabel(QWidget* parent, const std::string& caption = std::string());
  std::string Caption() const { return text().toStdString(); }
  // Sets the text; watchers see each new caption as a change of the dynamic property "Caption".
  void SetCaption(const std::string& s);
  void SetAlignment(TTextAlignment alignment);
};

// A static text: a label that may carry a background colour and wraps inside its box.
using TStaticText = TLabel;

class TButton : public QPushButton {
 public:
  explicit TButton(QWidget* parent, const std::string& caption = std::string());
  TNotifyEvent OnClick;
  // The window's cancel button: Escape presses it.
  void SetCancel(bool cancel);
};

class TSpeedButton : public QToolButton {
 public:
  explicit TSpeedButton(QWidget* parent);
  TNotifyEvent OnClick;
  void SetCaption(const std::string& caption);
  std::string Caption() const { return text().toStdString(); }
  // The glyph and its place: left of the caption or right of it.
  void SetGlyph(const QImage& glyph, bool glyphRight = false);
};

enum TBevelCut { bvNone, bvLowered, bvRaised };

class TPanel : public QFrame {
 public:
  explicit TPanel(QWidget* parent);
  void SetBevelOuter(TBevelCut bevel);
  void SetBorderWidth(int width);
  TBevelCut BevelOuter() const { return bevel_; }

 private:
  TBevelCut bevel_ = bvRaised;
};

class TGroupBox : public QGroupBox {
 public:
  TGroupBox(QWidget* parent, const std::string& caption);
  // Children are placed in the client area below the caption.
  QWidget* Client() const { return client_; }

 private:
  QWidget* client_;
};

class TMemo : public QPlainTextEdit {
 public:
  explicit TMemo(QWidget* parent);
  // Replaces the text by the whole text of the file; raises EFOpenError naming the file when it
  // cannot be opened (EInOutError for a read error), keeping the old text.
  void LoadFromFile(const std::string& fileName);
  std::string Text() const { return toPlainText().toStdString(); }
};

class TToolButton : public QToolButton {
 public:
  explicit TToolButton(QWidget* parent);
  TNotifyEvent OnClick;
};

// A row of tool buttons of one size, left to right.
class TToolBar : public QWidget {
 public:
  TToolBar(QWidget* parent, int buttonWidth, int buttonHeight);
  TToolButton* AddButton(const QImage& image, const std::string& hint);
  const std::vector<TToolButton*>& Buttons() const { return buttons_; }

 private:
  int buttonWidth_;
  int buttonHeight_;
  std::vector<TToolButton*> buttons_;
};

class TTimer : public QObject {
 public:
  explicit TTimer(QObject* parent = nullptr);
  TNotifyEvent OnTimer;
  void SetInterval(int ms);
  void SetEnabled(bool enabled);
  bool Enabled() const { return timer_.isActive(); }

 private:
  QTimer timer_;
};
