/*
 * Adapts Qt widgets to the program's controls. Free functions set bounds, colour, font, hint and
 * alignment on any widget, and each control class connects a Qt signal to its event field. Every
 * handler runs through FireEvent, which passes it to Application->SafeInvoke when an application
 * object exists. TEdit sends each typed or input-method-committed character through OnKeyPress, by
 * way of Filtered, before the line edit takes it. Each signal-driven event checks that its handler
 * is set before firing.
 */
#include "platform/lcl/controls.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QShortcut>
#include <QVBoxLayout>
#include <memory>

#include "platform/core/exceptions.h"
#include "platform/core/files.h"
#include "platform/lcl/application.h"

void SetBounds(QWidget* control, int left, int top, int width, int height) {
  control->setGeometry(left, top, width, height);
}

void SetColor(QWidget* control, TColor color) {
  QPalette p = control->palette();
  // A default or none colour falls back to the widget's current window colour.
  const QColor c = ToQColor(color, p.color(QPalette::Window));
  // One colour goes to the window, base and button roles alike, so entry fields and buttons show
  // it as well as plain widgets.
  p.setColor(QPalette::Window, c);
  p.setColor(QPalette::Base, c);
  p.setColor(QPalette::Button, c);
  control->setPalette(p);
  // Without auto-fill a plain widget would not paint its window role at all.
  control->setAutoFillBackground(true);
}

void SetFontOf(QWidget* control, const TFont& font) {
  control->setFont(font.ToQFont());
  // clWindowText and clDefault leave the widget's text roles as they already are.
  if (font.Color != clWindowText && font.Color != clDefault) {
    QPalette p = control->palette();
    const QColor c = ToQColor(font.Color);
    p.setColor(QPalette::WindowText, c);
    p.setColor(QPalette::Text, c);
    p.setColor(QPalette::ButtonText, c);
    control->setPalette(p);
  }
}

void SetHint(QWidget* control, const std::string& hint, bool showHint) {
  // With showHint false the tooltip is cleared, not kept hidden.
  control->setToolTip(showHint ? QString::fromStdString(hint) : QString());
}

namespace {

// Follows the parent's width for a top-aligned control.
class TTopAligner : public QObject {
 public:
  // The aligner is a child of the control, so it is destroyed with it. It needs a parent, which
  // SetAlign checks.
  explicit TTopAligner(QWidget* control) : QObject(control), control_(control) {
    control->parentWidget()->installEventFilter(this);
    Fit();
  }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Resize) Fit();
    // Returning false lets the resize reach the parent as usual.
    return false;
  }

 private:
  void Fit() { control_->setGeometry(0, 0, control_->parentWidget()->width(), control_->height()); }
  QWidget* control_;
};

}  // namespace

void SetAlign(QWidget* control, TAlign align) {
  // Without a parent nothing happens. Every call with alTop adds one more aligner, and other
  // values change nothing.
  if (align == alTop && control->parentWidget()) new TTopAligner(control);
}

void FireEvent(const std::function<void()>& handler) {
  if (Application) {
    Application->SafeInvoke(handler);
  } else {
    handler();
  }
}

TEdit::TEdit(QWidget* parent) : QLineEdit(parent) {
  setMouseTracking(true);
  // textChanged also fires for the program's own setText, so OnChange sees those changes too.
  connect(this, &QLineEdit::textChanged, this, [this] {
    if (OnChange) FireEvent([this] { OnChange(this); });
  });
}

int TEdit::SelStart() const { return hasSelectedText() ? selectionStart() : cursorPosition(); }

int TEdit::SelLength() const {
  // The length is counted in QString units, the same units that selectionStart uses.
  return hasSelectedText() ? static_cast<int>(selectedText().size()) : 0;
}

// The character a key filter judges: the typed one, or for a character beyond one byte a
// stand-in (its first UTF-8 byte) that no filter of digits and signs admits.
char FilterCharacter(QChar typed) {
  const char16_t u = typed.unicode();
  // Characters below 256 pass as their Latin-1 code.
  if (u < 256) return static_cast<char>(u);
  return static_cast<char>(QString(typed).toUtf8().at(0));
}

// Runs the key filter over typed text; returns what goes into the box.
QString TEdit::Filtered(const QString& text) {
  QString accepted;
  // Each character fires OnKeyPress on its own. The handler may set c to 0 to drop the character,
  // or to another byte to replace it.
  for (const QChar ch : text) {
    const char typed = FilterCharacter(ch);
    char c = typed;
    FireEvent([&] { OnKeyPress(this, c); });
    if (c == 0) continue;
    // An unchanged byte keeps the original QChar, so characters beyond one byte survive. A
    // replacement is taken as a Latin-1 code.
    accepted += c == typed ? ch : QChar(static_cast<unsigned char>(c));
  }
  return accepted;
}

void TEdit::keyPressEvent(QKeyEvent* event) {
  const QString text = event->text();
  const int key = event->key();
  // Text consisting only of character 127 counts as no character, like Delete.
  const bool noCharacter = text.isEmpty() || key == Qt::Key_Tab || key == Qt::Key_Backtab ||
                           key == Qt::Key_Delete || text == QString(QChar(127));
  const bool command = event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
  if (OnKeyPress && !noCharacter && !command) {
    const QString accepted = Filtered(text);
    // When the filter kept everything, the line edit handles the key in its normal way. Otherwise
    // only what survived is inserted. A fully rejected key is still accepted, so it goes nowhere.
    if (accepted == text) {
      QLineEdit::keyPressEvent(event);
    } else if (!accepted.isEmpty()) {
      insert(accepted);
    }
    event->accept();
    return;
  }
  QLineEdit::keyPressEvent(event);
}

void TEdit::inputMethodEvent(QInputMethodEvent* event) {
  // Text an input method commits (dead keys, compose) is typed text too.
  if (!OnKeyPress || event->commitString().isEmpty()) {
    QLineEdit::inputMethodEvent(event);
    return;
  }
  // The copy keeps the preedit text and attributes and only swaps in the filtered commit string,
  // keeping the original replacement range.
  QInputMethodEvent filtered(event->preeditString(), event->attributes());
  filtered.setCommitString(Filtered(event->commitString()), event->replacementStart(),
                           event->replacementLength());
  QLineEdit::inputMethodEvent(&filtered);
}

void TEdit::mouseMoveEvent(QMouseEvent* event) {
  QLineEdit::mouseMoveEvent(event);
  if (OnMouseMove) {
    const QPoint p = event->position().toPoint();
    // The shift state is always passed as 0.
    FireEvent([&] { OnMouseMove(this, 0, p.x(), p.y()); });
  }
}

TComboBox::TComboBox(QWidget* parent) : QComboBox(parent) {
  setEditable(true);
  // NoInsert keeps typed text out of the list, and without a completer typing never selects an
  // entry.
  setInsertPolicy(QComboBox::NoInsert);
  setCompleter(nullptr);
  // Qt would pick the entry whose text was typed once editing ends; here only a pick from the
  // list picks an entry.
  QObject::disconnect(lineEdit(), &QLineEdit::editingFinished, this, nullptr);
  QObject::disconnect(lineEdit(), &QLineEdit::returnPressed, this, nullptr);
  // currentIndexChanged also fires for the program's setCurrentIndex; the flag filters those out.
  connect(this, &QComboBox::currentIndexChanged, this, [this] {
    if (!settingByProgram_ && OnChange) FireEvent([this] { OnChange(this); });
  });
  connect(lineEdit(), &QLineEdit::textEdited, this, [this] {
    if (OnChange) FireEvent([this] { OnChange(this); });
  });
}

void TComboBox::SetItemIndex(int index) {
  // The flag holds only for the duration of setCurrentIndex, so the suppression relies on the
  // signal being emitted during that call.
  settingByProgram_ = true;
  setCurrentIndex(index);
  settingByProgram_ = false;
}

TLabel::TLabel(QWidget* parent, const std::string& caption)
    : QLabel(QString::fromStdString(caption), parent) {
  setWordWrap(false);
  // Text is laid from the top-left corner, never centred in a box taller than it.
  SetAlignment(taLeftJustify);
}

void TLabel::SetCaption(const std::string& s) {
  const QString text = QString::fromStdString(s);
  setText(text);
  // Setting the property is what lets watchers see a change even when the text shown stays the
  // same.
  setProperty("Caption", text);
}

void TLabel::SetAlignment(TTextAlignment alignment) {
  switch (alignment) {
    case taCenter:
      setAlignment(Qt::AlignHCenter | Qt::AlignTop);
      break;
    case taRightJustify:
      setAlignment(Qt::AlignRight | Qt::AlignTop);
      break;
    default:
      setAlignment(Qt::AlignLeft | Qt::AlignTop);
  }
}

TButton::TButton(QWidget* parent, const std::string& caption)
    : QPushButton(QString::fromStdString(caption), parent) {
  // With auto-default off, the button does not become a dialog's default button when it takes
  // focus.
  setAutoDefault(false);
  connect(this, &QPushButton::clicked, this, [this] {
    if (OnClick) FireEvent([this] { OnClick(this); });
  });
}

void TButton::SetCancel(bool cancel) {
  if (!cancel) return;
  // The shortcut belongs to the window the button is in at the time of the call. Calling with true
  // again adds a second shortcut.
  auto* shortcut = new QShortcut(QKeySequence(Qt::Key_Escape), window());
  shortcut->setContext(Qt::WindowShortcut);
  connect(shortcut, &QShortcut::activated, this, [this] {
    if (isEnabled()) click();
  });
}

TSpeedButton::TSpeedButton(QWidget* parent) : QToolButton(parent) {
  setAutoRaise(false);
  connect(this, &QToolButton::clicked, this, [this] {
    if (OnClick) FireEvent([this] { OnClick(this); });
  });
}

void TSpeedButton::SetCaption(const std::string& caption) {
  setText(QString::fromStdString(caption));
}

void TSpeedButton::SetGlyph(const QImage& glyph, bool glyphRight) {
  setIcon(QIcon(QPixmap::fromImage(glyph)));
  setIconSize(glyph.size());
  // Without a caption only the icon shows. The glyph goes to the right only when there is a
  // caption, by mirroring the layout. The caption therefore has to be set before the glyph.
  if (text().isEmpty()) {
    setToolButtonStyle(Qt::ToolButtonIconOnly);
  } else {
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    if (glyphRight) setLayoutDirection(Qt::RightToLeft);
  }
}

TPanel::TPanel(QWidget* parent) : QFrame(parent) {
  setFrameStyle(QFrame::Panel | QFrame::Raised);
  setLineWidth(1);
}

void TPanel::SetBevelOuter(TBevelCut bevel) {
  bevel_ = bevel;
  switch (bevel) {
    case bvNone:
      setFrameStyle(QFrame::NoFrame);
      break;
    case bvLowered:
      setFrameStyle(QFrame::Panel | QFrame::Sunken);
      break;
    case bvRaised:
      setFrameStyle(QFrame::Panel | QFrame::Raised);
      break;
  }
}

// The border width becomes an equal margin on all four sides.
void TPanel::SetBorderWidth(int width) { setContentsMargins(width, width, width, width); }

TGroupBox::TGroupBox(QWidget* parent, const std::string& caption)
    : QGroupBox(QString::fromStdString(caption), parent), client_(new QWidget(this)) {
  // The layout, with no margins, makes the client area fill the box below the caption.
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(client_);
}

TMemo::TMemo(QWidget* parent) : QPlainTextEdit(parent) {}

void TMemo::LoadFromFile(const std::string& fileName) {
  std::unique_ptr<TTextReader> opened;
  try {
    // Only a failure to open is turned into EFOpenError. A read error from ReadLn passes on
    // unchanged, and the old text stays because setPlainText runs last.
    opened = std::make_unique<TTextReader>(fileName);
  } catch (const EInOutError&) {
    throw EFOpenError("Unable to open file \"" + fileName + "\"");
  }
  TTextReader& reader = *opened;
  std::string all, line;
  bool first = true;
  while (!reader.Eof()) {
    reader.ReadLn(line);
    // Lines are joined with '\n' and no newline is added at the end; an empty file gives empty
    // text.
    if (!first) all += '\n';
    all += line;
    first = false;
  }
  reader.Close();
  setPlainText(QString::fromStdString(all));
}

TToolButton::TToolButton(QWidget* parent) : QToolButton(parent) {
  setAutoRaise(true);
  connect(this, &QToolButton::clicked, this, [this] {
    if (OnClick) FireEvent([this] { OnClick(this); });
  });
}

TToolBar::TToolBar(QWidget* parent, int buttonWidth, int buttonHeight)
    : QWidget(parent), buttonWidth_(buttonWidth), buttonHeight_(buttonHeight) {}

TToolButton* TToolBar::AddButton(const QImage& image, const std::string& hint) {
  auto* b = new TToolButton(this);
  b->setIcon(QIcon(QPixmap::fromImage(image)));
  b->setIconSize(image.size());
  b->setToolTip(QString::fromStdString(hint));
  // Buttons sit one pixel apart, starting one pixel in: with a width of 23, the buttons start at
  // 1, 25, 49, and so on.
  const int left = 1 + static_cast<int>(buttons_.size()) * (buttonWidth_ + 1);
  // The button is centred in the toolbar's height at the time it is added, never above 0. A later
  // resize does not move it.
  b->setGeometry(left, std::max(0, (height() - buttonHeight_) / 2), buttonWidth_, buttonHeight_);
  buttons_.push_back(b);
  return b;
}

TTimer::TTimer(QObject* parent) : QObject(parent) {
  connect(&timer_, &QTimer::timeout, this, [this] {
    if (OnTimer) FireEvent([this] { OnTimer(this); });
  });
}

void TTimer::SetInterval(int ms) { timer_.setInterval(ms); }

void TTimer::SetEnabled(bool enabled) {
  if (enabled) {
    // start restarts a running timer, counting from the current interval.
    timer_.start();
  } else {
    timer_.stop();
  }
}
