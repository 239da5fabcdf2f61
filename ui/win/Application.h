#pragma once
// The application object: the hidden application window, the forms it owns
// in creation order, the message loop (with the forms' keys: shortcuts, F1,
// dialog keys), the application-wide events (exceptions, notices, skin
// changes) and the help file.
#include <windows.h>

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/HelpTopics.h"
#include "ui/win/HtmlHelp.h"

class TForm;

class TApplication {
public:
  static TApplication& Instance();

  // Creates the hidden application window. Its caption is the executable's
  // base name until a title is set.
  void Initialize();
  HWND Handle() const { return handle_; }
  HINSTANCE ModuleHandle() const;

  void SetTitle(const std::wstring& title);
  // The application window's caption until SetTitle: the program file's name
  // without its extension.
  static std::wstring DefaultTitle();
  const std::wstring& Title() const { return title_; }

  // Command-line arguments after the program name.
  const std::vector<std::wstring>& Args() const { return args_; }
  void SetArgs(std::vector<std::wstring> args) { args_ = std::move(args); }
  // The first argument is exactly "/debug".
  bool DebugSwitch() const { return !args_.empty() && args_[0] == L"/debug"; }

  // Constructs a form, creates its window and runs its creation handler. The
  // first form becomes the main form; closing it ends the program.
  template <typename F, typename... A>
  F& CreateForm(A&&... args) {
    return AddForm(std::make_unique<F>(std::forward<A>(args)...));
  }
  // Takes a form made elsewhere (and set up before its window exists), and
  // creates it.
  template <typename F>
  F& AddForm(std::unique_ptr<F> form) {
    F& ref = *form;
    AdoptForm(std::move(form));
    return ref;
  }
  TForm* MainForm() const { return forms_.empty() ? nullptr : forms_.front().get(); }
  // Every form the application owns, in creation order.
  std::vector<TForm*> Forms() const;
  // Frees a form once the handler now running has returned (the close
  // action Free). Forms the application does not own are only hidden.
  void ReleaseForm(TForm* form);

  // Shows the main form (when it asks to be shown at the start) and paints it
  // at once, before the message loop runs; Run does it when nobody did.
  void ShowMainForm();
  // Runs the message loop until Terminate; shows the main form first.
  void Run();
  void Terminate();
  bool Terminated() const { return terminated_; }
  // Handles messages waiting in the queue and returns.
  void ProcessMessages();
  // Waits for one message and handles it; false when it was WM_QUIT (its
  // code in quitCode). A signalled wait handle (AddWait) is handled instead
  // when no message is waiting.
  bool HandleMessage(WPARAM* quitCode = nullptr);

  // Calls onSignalled on this thread whenever handle is signalled while the
  // loop waits, so that a change notice needs no thread of its own. The
  // handler must reset or re-arm the handle (or remove the wait), or it is
  // called again at once. The handle stays the caller's; remove the wait
  // before closing it. A modal loop of the platform (a menu, a message box)
  // holds signals back until it ends.
  int AddWait(HANDLE handle, std::function<void()> onSignalled);
  void RemoveWait(int id);

  // Called by every window procedure for an exception that escaped a handler.
  void HandleException(const std::exception& e);
  void HandleException(const std::wstring& message);
  std::function<void(const std::wstring& message)> OnException;

  // A short notice to the user that needs no answer (kind 1 an error, 2 a
  // notice), such as a help file that cannot be shown. The shell shows it
  // in the transparent message window; without a handler it is dropped.
  std::function<void(const std::wstring& title, const std::wstring& text, int kind)> OnNotice;
  void Notice(const std::wstring& title, const std::wstring& text, int kind);
  // The text of a message key in the current language (the key itself when
  // there is none); the language files install the lookup.
  std::function<std::wstring(const std::wstring& key)> MessageText;
  std::wstring Text(const std::wstring& key) const;
  // A message box over the active form, titled with the application's title.
  int ShowMessageBox(const std::wstring& text, UINT flags);

  // Every form takes the new skin, in creation order with the main form
  // last: its answer lays out the screen (the work area), after the others
  // have taken their colours.
  void NotifySkinChanged(const std::wstring& skinName);

  // The HTML help file (the executable's "\help\v_shell.chm" for the shell).
  std::wstring HelpFile;
  // The file's page for each help context; a context without one is asked
  // of the file's own context map.
  THelpTopics HelpTopics;
  // Opens a topic of the help file in a viewer owned by caller (the form
  // that asked, which gets the activation back when the viewer closes); a
  // missing file, viewer or topic is a notice. True when the viewer shows it.
  bool ShowHelpContext(int context, HWND caller = nullptr);
  THtmlHelp& Help() { return help_; }

  // Frees all forms (main form last), then the application window.
  void Shutdown();

private:
  TApplication() = default;
  void AdoptForm(std::unique_ptr<TForm> form);
  void FreeForm(TForm* form);
  // Keys for the form the message's window lies in; posted messages that
  // carry pointers are dropped.
  bool PreTranslate(MSG& m);
  void DispatchOne(MSG& m);
  static LRESULT CALLBACK AppWndProc(HWND, UINT, WPARAM, LPARAM);

  struct TWait {
    int Id;
    HANDLE Handle;
    std::function<void()> OnSignalled;
  };

  HWND handle_ = nullptr;
  std::vector<TWait> waits_;
  int nextWaitId_ = 1;
  std::wstring title_;
  std::vector<std::wstring> args_;
  std::vector<std::unique_ptr<TForm>> forms_;
  THtmlHelp help_;
  bool terminated_ = false;
};

inline TApplication& Application() { return TApplication::Instance(); }
