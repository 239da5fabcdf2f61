#pragma once
// The application object: the hidden application window, the forms it owns
// in creation order, the message loop and the application-wide exception event.
#include <windows.h>

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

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
  const std::wstring& Title() const { return title_; }
  std::wstring HelpFile;

  // Command-line arguments after the program name.
  const std::vector<std::wstring>& Args() const { return args_; }
  void SetArgs(std::vector<std::wstring> args) { args_ = std::move(args); }
  // The first argument is exactly "/debug".
  bool DebugSwitch() const { return !args_.empty() && args_[0] == L"/debug"; }

  // Constructs a form, creates its window and runs its creation handler. The
  // first form becomes the main form; closing it ends the program.
  template <typename F, typename... A>
  F& CreateForm(A&&... args) {
    auto form = std::make_unique<F>(std::forward<A>(args)...);
    F& ref = *form;
    AdoptForm(std::move(form));
    return ref;
  }
  TForm* MainForm() const { return forms_.empty() ? nullptr : forms_.front().get(); }
  // Every form the application owns, in creation order.
  std::vector<TForm*> Forms() const;

  // Runs the message loop until Terminate; shows the main form first.
  void Run();
  void Terminate();
  bool Terminated() const { return terminated_; }

  // Called by every window procedure for an exception that escaped a handler.
  void HandleException(const std::exception& e);
  void HandleException(const std::wstring& message);
  std::function<void(const std::wstring& message)> OnException;

  // Frees all forms (main form last), then the application window.
  void Shutdown();

private:
  TApplication() = default;
  void AdoptForm(std::unique_ptr<TForm> form);
  static LRESULT CALLBACK AppWndProc(HWND, UINT, WPARAM, LPARAM);

  HWND handle_ = nullptr;
  std::wstring title_;
  std::vector<std::wstring> args_;
  std::vector<std::unique_ptr<TForm>> forms_;
  bool terminated_ = false;
};

inline TApplication& Application() { return TApplication::Instance(); }

