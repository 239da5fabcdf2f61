// A stand-in application: one top-level window made as the arguments say,
// pumped until it is destroyed. Arguments, each optional:
//   /caption:TEXT  /class:NAME  /style:HEX  /exstyle:HEX  /owner:HEX
//   /userdata:HEX  /show:N (a ShowWindow command; -1 leaves it hidden)
// Other programs drive it from outside (SetWindowText, ShowWindow,
// SetForegroundWindow, WM_CLOSE), as a shell would.
#include <windows.h>
#include <shellapi.h>

#include <cwchar>
#include <string>

static LRESULT CALLBACK Proc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(w, msg, wp, lp);
}

int WINAPI wWinMain(HINSTANCE inst, HINSTANCE, PWSTR, int) {
  std::wstring caption = L"Stand-in application", cls = L"VStandInApp";
  DWORD style = WS_OVERLAPPEDWINDOW, exStyle = 0;
  HWND owner = nullptr;
  LONG_PTR userData = 0;
  int show = SW_SHOWNORMAL;
  RECT place{200, 150, 560, 370};
  int argc = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  for (int i = 1; i < argc; ++i) {
    std::wstring a = argv[i];
    auto value = [&](const wchar_t* name) -> const wchar_t* {
      size_t n = wcslen(name);
      return a.compare(0, n, name) == 0 ? a.c_str() + n : nullptr;
    };
    if (auto v = value(L"/caption:")) caption = v;
    else if (auto v = value(L"/class:")) cls = v;
    else if (auto v = value(L"/style:")) style = DWORD(wcstoul(v, nullptr, 16));
    else if (auto v = value(L"/exstyle:")) exStyle = DWORD(wcstoul(v, nullptr, 16));
    else if (auto v = value(L"/owner:")) owner = HWND(ULONG_PTR(wcstoull(v, nullptr, 16)));
    else if (auto v = value(L"/userdata:")) userData = LONG_PTR(wcstoull(v, nullptr, 16));
    else if (auto v = value(L"/show:")) show = _wtoi(v);
    else if (a == L"/fullscreen") {
      // A borderless popup over the whole primary monitor, as a video player
      // or a game shows itself.
      style = WS_POPUP;
      place = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    }
  }
  LocalFree(argv);

  WNDCLASSW wc{};
  wc.lpfnWndProc = Proc;
  wc.hInstance = inst;
  wc.lpszClassName = cls.c_str();
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
  RegisterClassW(&wc);
  HWND w = CreateWindowExW(exStyle, cls.c_str(), caption.c_str(), style, place.left, place.top,
                           place.right - place.left, place.bottom - place.top, owner, nullptr, inst,
                           nullptr);
  if (!w) return 1;
  if (userData) SetWindowLongPtrW(w, GWLP_USERDATA, userData);
  if (show >= 0 && !(style & WS_VISIBLE)) ShowWindow(w, show);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}
