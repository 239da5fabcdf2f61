#include "ui/win/Application.h"

#include <algorithm>

#include "base/Text.h"
#include "ui/win/Form.h"

namespace {

// Posted to the application window: free the form at lParam, if it is ours.
constexpr UINT WM_APP_RELEASE_FORM = WM_APP + 1;
// What the platform posts for F1 before it asks for help (WM_KEYF1; not in
// the mingw-w64 headers).
constexpr UINT WM_KEYF1_MESSAGE = 0x004D;

// Messages whose parameters point into the sender's memory: they are never
// posted by anyone who means well.
bool IsPointerMessage(UINT msg) {
  switch (msg) {
    case WM_NOTIFY:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_DELETEITEM:
    case WM_COMPAREITEM:
    case WM_HELP:
    case WM_COPYDATA:
      return true;
    default:
      return false;
  }
}

} // namespace

TApplication& TApplication::Instance() {
  static TApplication app;
  return app;
}

HINSTANCE TApplication::ModuleHandle() const { return GetModuleHandleW(nullptr); }

LRESULT CALLBACK TApplication::AppWndProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_APP_RELEASE_FORM && w == Instance().handle_) {
    Instance().FreeForm(reinterpret_cast<TForm*>(lp));
    return 0;
  }
  return DefWindowProcW(w, msg, wp, lp);
}

void TApplication::Initialize() {
  if (handle_) return;
  WNDCLASSEXW wc{sizeof(wc)};
  wc.lpfnWndProc = AppWndProc;
  wc.hInstance = ModuleHandle();
  wc.lpszClassName = L"TApplication";
  RegisterClassExW(&wc);
  if (title_.empty()) title_ = DefaultTitle();
  handle_ = CreateWindowExW(WS_EX_TOOLWINDOW, L"TApplication", title_.c_str(), WS_POPUP, 0, 0, 0, 0,
                            nullptr, nullptr, ModuleHandle(), nullptr);
}

std::wstring TApplication::DefaultTitle() {
  wchar_t path[MAX_PATH * 2] = {};
  GetModuleFileNameW(nullptr, path, DWORD(std::size(path)));
  std::wstring base = path;
  size_t slash = base.find_last_of(L"\\/");
  if (slash != std::wstring::npos) base.erase(0, slash + 1);
  size_t dot = base.find_last_of(L'.');
  if (dot != std::wstring::npos) base.erase(dot);
  return base;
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

void TApplication::ReleaseForm(TForm* form) {
  if (!form) return;
  form->Hide();
  // Posted: the form goes once the handler that closed it has returned.
  if (handle_) PostMessageW(handle_, WM_APP_RELEASE_FORM, 0, reinterpret_cast<LPARAM>(form));
}

void TApplication::FreeForm(TForm* form) {
  // The address is only compared with the forms we own, never followed first.
  auto it = std::find_if(forms_.begin(), forms_.end(), [form](auto& f) { return f.get() == form; });
  if (it == forms_.end() || it == forms_.begin()) return; // the main form ends the program instead
  std::unique_ptr<TForm> gone = std::move(*it);
  forms_.erase(it);
  gone->Release();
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

void TApplication::Notice(const std::wstring& title, const std::wstring& text, int kind) {
  if (!OnNotice) return;
  try {
    OnNotice(title, text, kind);
  } catch (const std::exception& e) {
    HandleException(e);
  }
}

std::wstring TApplication::Text(const std::wstring& key) const {
  if (!MessageText) return key;
  try {
    return MessageText(key);
  } catch (const std::exception&) {
    return key;
  }
}

int TApplication::ShowMessageBox(const std::wstring& text, UINT flags) {
  HWND owner = GetActiveWindow();
  if (!TControl::FromHandle(owner)) owner = nullptr;
  return MessageBoxW(owner, text.c_str(), title_.c_str(), flags);
}

void TApplication::NotifySkinChanged(const std::wstring& skinName) {
  std::vector<TForm*> order = Forms();
  if (!order.empty()) std::rotate(order.begin(), order.begin() + 1, order.end());
  for (TForm* f : order) {
    try {
      f->SkinChanged(skinName);
    } catch (const std::exception& e) {
      HandleException(e);
    }
  }
}

bool TApplication::ShowHelpContext(int context, HWND caller) {
  if (!caller) caller = handle_;
  const auto topic = HelpTopics.find(context);
  const THtmlHelp::TResult r = topic != HelpTopics.end() ? help_.ShowTopic(caller, HelpFile, topic->second)
                                                         : help_.ShowContext(caller, HelpFile, context);
  switch (r) {
    case THtmlHelp::TResult::Shown:
      return true;
    case THtmlHelp::TResult::NoFile:
      Notice(Text(L"Help"), Text(L"The help file cannot be found:") + L"\r\n" + HelpFile, 2);
      break;
    case THtmlHelp::TResult::NoViewer:
      Notice(Text(L"Help"), Text(L"No viewer for HTML help is installed."), 2);
      break;
    case THtmlHelp::TResult::NoTopic:
      Notice(Text(L"Help"), Text(L"The help file has no topic for this window.") + L" (" + std::to_wstring(context) + L")", 2);
      break;
  }
  return false;
}

bool TApplication::PreTranslate(MSG& m) {
  // F1 is handled from its key press (TForm::PreTranslateKey); the
  // platform's own translation of it would ask for help a second time.
  if (m.message == WM_KEYF1_MESSAGE) return true;
  if (!m.hwnd) return false;
  if (IsPointerMessage(m.message)) return true; // posted: dropped
  if (m.message < WM_KEYFIRST || m.message > WM_KEYLAST) return false;
  TControl* root = TControl::FromHandle(GetAncestor(m.hwnd, GA_ROOT));
  if (!root || root->Kind() != TComponentKind::Form) return false;
  return static_cast<TForm*>(root)->PreTranslateKey(m);
}

void TApplication::DispatchOne(MSG& m) {
  if (PreTranslate(m)) return;
  TranslateMessage(&m);
  DispatchMessageW(&m);
}

bool TApplication::HandleMessage(WPARAM* quitCode) {
  MSG m;
  // With handles to wait for, messages go first; the wait returns as soon as
  // either a handle is signalled or input arrives (messages sent by other
  // threads are handled by the peek, which then finds nothing and waits on).
  while (!waits_.empty()) {
    if (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
      if (m.message == WM_QUIT) {
        if (quitCode) *quitCode = m.wParam;
        return false;
      }
      DispatchOne(m);
      return true;
    }
    std::vector<HANDLE> handles;
    for (const TWait& w : waits_) handles.push_back(w.Handle);
    const DWORD n = DWORD(std::min<std::size_t>(handles.size(), MAXIMUM_WAIT_OBJECTS - 1));
    const DWORD r = MsgWaitForMultipleObjectsEx(n, handles.data(), INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    if (r == WAIT_OBJECT_0 + n) continue; // input
    if (r >= WAIT_OBJECT_0 + n) break;    // a failed wait: messages only
    // A copy: the handler may add or remove waits.
    const std::function<void()> handler = waits_[r - WAIT_OBJECT_0].OnSignalled;
    try {
      if (handler) handler();
    } catch (const std::exception& e) {
      HandleException(e);
    }
    return true;
  }
  BOOL r = GetMessageW(&m, nullptr, 0, 0);
  if (r == 0 || r == -1) {
    if (quitCode) *quitCode = r == 0 ? m.wParam : 0;
    return false;
  }
  DispatchOne(m);
  return true;
}

int TApplication::AddWait(HANDLE handle, std::function<void()> onSignalled) {
  const int id = nextWaitId_++;
  waits_.push_back(TWait{id, handle, std::move(onSignalled)});
  return id;
}

void TApplication::RemoveWait(int id) {
  std::erase_if(waits_, [id](const TWait& w) { return w.Id == id; });
}

void TApplication::ProcessMessages() {
  MSG m;
  while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
    if (m.message == WM_QUIT) { terminated_ = true; return; }
    DispatchOne(m);
  }
}

void TApplication::ShowMainForm() {
  TForm* main = MainForm();
  if (!main || terminated_ || !main->Handle() || !main->VisibleOnRun || main->Visible()) return;
  main->Show();
  UpdateWindow(main->Handle());
}

void TApplication::Run() {
  ShowMainForm();
  while (!terminated_) {
    if (!HandleMessage()) break;
  }
  terminated_ = true;
}

void TApplication::Terminate() {
  if (!terminated_) PostQuitMessage(0);
  terminated_ = true;
}

void TApplication::Shutdown() {
  help_.Close();
  // Later forms first: the main form goes last, as it owns the shared state.
  while (!forms_.empty()) {
    forms_.back()->Release();
    forms_.pop_back();
  }
  if (handle_) { DestroyWindow(handle_); handle_ = nullptr; }
}
