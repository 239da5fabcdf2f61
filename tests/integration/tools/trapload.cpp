// Loads the hook library by path, as any process of the session may, and
// shows and destroys one window while it holds it. Arguments:
//   DLLPATH            the library (the same file the test process uses)
//   /go:NAME           wait for the named event before loading
//   /hook:HEX          call SetShellHook with that window once loaded
//   /report:HEX        post WM_APP + 0x51 (wParam: our window) to that window
//   /remove            call RemoveShellHook once loaded, as the restore tool does
//   /until:NAME        keep the library until the named event is set
// Exit code 0, or 2 when the library or its exports could not be had.
#include <windows.h>
#include <shellapi.h>

#include <cwchar>
#include <string>

static LRESULT CALLBACK Proc(HWND w, UINT msg, WPARAM wp, LPARAM lp) { return DefWindowProcW(w, msg, wp, lp); }

static void WaitEvent(const std::wstring& name) {
  if (name.empty()) return;
  HANDLE e = OpenEventW(SYNCHRONIZE, FALSE, name.c_str());
  if (!e) return;
  WaitForSingleObject(e, 20000);
  CloseHandle(e);
}

int WINAPI wWinMain(HINSTANCE inst, HINSTANCE, PWSTR, int) {
  int argc = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  std::wstring dll, go, until;
  HWND hookTarget = nullptr, report = nullptr;
  bool remove = false;
  for (int i = 1; i < argc; ++i) {
    std::wstring a = argv[i];
    if (a.rfind(L"/go:", 0) == 0) go = a.substr(4);
    else if (a.rfind(L"/until:", 0) == 0) until = a.substr(7);
    else if (a.rfind(L"/hook:", 0) == 0) hookTarget = HWND(ULONG_PTR(wcstoull(a.c_str() + 6, nullptr, 16)));
    else if (a == L"/remove") remove = true;
    else if (a.rfind(L"/report:", 0) == 0) report = HWND(ULONG_PTR(wcstoull(a.c_str() + 8, nullptr, 16)));
    else dll = a;
  }
  LocalFree(argv);

  WaitEvent(go);
  HMODULE lib = LoadLibraryW(dll.c_str());
  if (!lib) return 2;
  using TSetShellHook = int(WINAPI*)(HWND);
  auto setShellHook = reinterpret_cast<TSetShellHook>(GetProcAddress(lib, "SetShellHook"));
  using TRemoveShellHook = int(WINAPI*)();
  auto removeShellHook = reinterpret_cast<TRemoveShellHook>(GetProcAddress(lib, "RemoveShellHook"));
  if (!setShellHook || !removeShellHook) return 2;
  if (hookTarget) setShellHook(hookTarget);
  if (remove) removeShellHook();

  WNDCLASSW wc{};
  wc.lpfnWndProc = Proc;
  wc.hInstance = inst;
  wc.lpszClassName = L"VTrapLoad";
  RegisterClassW(&wc);
  HWND w = CreateWindowExW(0, wc.lpszClassName, L"Library loader", WS_OVERLAPPEDWINDOW, 40, 40, 200, 100, nullptr,
                           nullptr, inst, nullptr);
  if (report) PostMessageW(report, WM_APP + 0x51, WPARAM(w), 0);
  ShowWindow(w, SW_SHOWNA);
  DestroyWindow(w);
  WaitEvent(until);
  FreeLibrary(lib);
  return 0;
}
