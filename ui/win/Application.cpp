#include "ui/win/Application.h"

#include "base/Text.h"
#include "ui/win/Form.h"

TApplication& TApplication::Instance() {
  static TApplication app;
  return app;
}

HINSTANCE TApplication::ModuleHandle() const { return GetModuleHandleW(nullptr); }

LRESULT CALLBACK TApplication::AppWndProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  return DefWindowProcW(w, msg, wp, lp);
}

void TApplication::Initialize() {
  if (handle_) return;
  WNDCLASSEXW wc{sizeof(wc)};
  wc.lpfnWndProc = AppWndProc;
  wc.hInstance = ModuleHandle();
  wc.lpszClassName = L"TApplication";
  RegisterClassExW(&wc);
  if (title_.empty()) {
    wchar_t path[MAX_PATH * 2] = {};
    GetModuleFileNameW(nullptr, path, DWORD(std::size(path)));
    std::wstring base = path;
    size_t slash = base.find_last_of(L"\\/");
    if (slash != std::wstring::npos) base.erase(0, slash + 1);
    size_t dot = base.find_last_of(L'.');
    if (dot != std::wstring::npos) base.erase(dot);
    title_ = base;
  }
  handle_ = CreateWindowExW(WS_EX_TOOLWINDOW, L"TApplication", title_.c_str(), WS_POPUP, 0, 0, 0, 0,
                            nullptr, nullptr, ModuleHandle(), nullptr);
}

void TApplication::SetTitle(const std::wstring& title) {
  title_ = title;
  if (handle_) SetWindowTextW(handle_, title_.c_str());
}

void TApplication::AdoptForm(std::unique_ptr<TForm> form) {
  TForm* f = form.get();
  forms_.push_back(std::move(form));
  f->Create();
}

std::vector<TForm*> TApplication::Forms() const {
  std::vector<TForm*> out;
  for (auto& f : forms_) out.push_back(f.get());
  return out;
}

void TApplication::HandleException(const std::exception& e) { HandleException(ExceptionMessage(e)); }

void TApplication::HandleException(const std::wstring& message) {
  if (OnException) {
    try {
      OnException(message);
      return;
    } catch (...) {
    }
  }
  MessageBoxW(nullptr, message.c_str(), title_.c_str(), MB_OK | MB_ICONERROR);
}

void TApplication::Run() {
  if (TForm* main = MainForm(); main && !terminated_ && main->Handle() && main->VisibleOnRun) main->Show();
  MSG m;
  while (!terminated_) {
    BOOL r = GetMessageW(&m, nullptr, 0, 0);
    if (r == 0 || r == -1) break;
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
  terminated_ = true;
}

void TApplication::Terminate() {
  if (!terminated_) PostQuitMessage(0);
  terminated_ = true;
}

void TApplication::Shutdown() {
  // Later forms first: the main form goes last, as it owns the shared state.
  while (!forms_.empty()) {
    forms_.back()->Release();
    forms_.pop_back();
  }
  if (handle_) { DestroyWindow(handle_); handle_ = nullptr; }
}
