// The application object, the default exception handler and the application-wide cursor.
#pragma once

#include <QApplication>
#include <functional>
#include <string>
#include <vector>

#include "platform/lcl/types.h"

class TForm;

class TApplication : public QApplication {
 public:
  TApplication(int& argc, char** argv);
  ~TApplication() override;

  std::string Title;
  TForm* MainForm = nullptr;

  void Initialize() {}
  // Lets the event queue run once.
  void ProcessMessages();

  // Creates a form of class T, runs its create event and keeps it until the application frees
  // its forms (last created first). The first form created this way is the main form.
  template <class T>
  void CreateForm(T*& reference) {
    T* form = new T();
    reference = form;
    AdoptForm(form);
  }

  // Shows the main form and runs the event loop until the main form closes.
  void Run();
  void Terminate();
  bool Terminated() const { return terminated_; }

  // Frees every form created through CreateForm, last created first, running their destroy
  // events. Run does this when the loop ends.
  void DestroyForms();

  // The default exception handler: an error box captioned with the title shows the message;
  // OK goes on, Cancel ends the program at once (std::quick_exit: no destructors, no waiting
  // for other threads; what must still be written registers with std::at_quick_exit).
  void HandleException(const std::exception& e);

  // Runs an event handler. The outermost handler of an event catches what its work raises and
  // hands it to HandleException; nested handlers (an OnChange fired by a handler's own text
  // change) let it travel to the outermost one, which is abandoned as a whole.
  void SafeInvoke(const std::function<void()>& handler);

  // Nested event loops (modal windows) dispatch events of their own; handlers run there are
  // outermost again.
  class NestedLoopScope {
   public:
    explicit NestedLoopScope(TApplication* app);
    ~NestedLoopScope();

   private:
    TApplication* app_;
    int savedDepth_;
  };

  // The net under the event loop of the user-interface thread; events that Qt delivers on
  // other threads pass straight through.
  bool notify(QObject* receiver, QEvent* event) override;

  // Forms in creation order (for tests and shut-down).
  const std::vector<TForm*>& Forms() const { return forms_; }

  // The exit status a Cancel in the error box ends the program with.
  static constexpr int kCancelExitStatus = 1;

 private:
  void AdoptForm(TForm* form);
  std::vector<TForm*> forms_;
  int handlerDepth_ = 0;
  bool terminated_ = false;
};

extern TApplication* Application;

// The application-wide cursor: a value other than crDefault shows over every window until
// crDefault is set again.
class TScreen {
 public:
  TCursor Cursor() const { return cursor_; }
  void SetCursor(TCursor cursor);

 private:
  TCursor cursor_ = crDefault;
};

extern TScreen* Screen;

// Routes message boxes through Qt for the running program.
void InstallQtMessageService();

// Clears the upper halves of the AVX registers of the calling thread. Libraries that Qt loads
// can leave them dirty, and from then on plain SSE code, libm's pow among it, runs up to ten
// times slower. Does nothing where there is no AVX.
void ClearUpperVectorState();
