// A stand-in for the shell, for testing the test bench itself: a window of
// the taskbar's class and caption, a log beside the executable with the
// start-up mode and "Work end", and the end-of-session query as the way to
// end it. Arguments: /spawn:PATH starts PATH as a child at start; /deaf
// makes it refuse the end-of-session query.
#include <windows.h>
#include <tlhelp32.h>

#include <string>

static std::wstring g_log;
static bool g_deaf = false;

static void Log(const char* line) {
  HANDLE f = CreateFileW(g_log.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return;
  DWORD put;
  WriteFile(f, line, DWORD(strlen(line)), &put, nullptr);
  WriteFile(f, "\r\n", 2, &put, nullptr);
  CloseHandle(f);
}

// Ends every explorer.exe; true when one was ended, as the shell decides it.
static bool EndExplorers() {
  bool ended = false;
  HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  PROCESSENTRY32W e{};
  e.dwSize = sizeof(e);
  for (BOOL ok = Process32FirstW(snap, &e); ok; ok = Process32NextW(snap, &e)) {
    if (lstrcmpiW(e.szExeFile, L"explorer.exe") != 0) continue;
    HANDLE p = OpenProcess(PROCESS_TERMINATE, FALSE, e.th32ProcessID);
    if (p) {
      ended = TerminateProcess(p, 1) != FALSE;
      CloseHandle(p);
    }
  }
  CloseHandle(snap);
  return ended;
}

static LRESULT CALLBACK Proc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
  case WM_QUERYENDSESSION:
    if (g_deaf) return FALSE;
    DestroyWindow(w);
    return TRUE;
  case WM_DESTROY:
    Log("Work end");
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(w, msg, wp, lp);
}

int WINAPI wWinMain(HINSTANCE inst, HINSTANCE, PWSTR cmd, int) {
  wchar_t exe[MAX_PATH];
  GetModuleFileNameW(nullptr, exe, MAX_PATH);
  g_log = exe;
  g_log = g_log.substr(0, g_log.find_last_of(L'.')) + L".log";
  DeleteFileW(g_log.c_str());
  Log("Stand-in shell");
  Log(EndExplorers() ? "Run under explorer" : "Run on Windows start");

  std::wstring args = cmd;
  g_deaf = args.find(L"/deaf") != std::wstring::npos;
  size_t spawn = args.find(L"/spawn:");
  if (spawn != std::wstring::npos) {
    std::wstring path = args.substr(spawn + 7);
    path = path.substr(0, path.find(L' '));
    STARTUPINFOW si{};
  si.cb = sizeof(si);
    PROCESS_INFORMATION pi{};
    std::wstring line = L"\"" + path + L"\"";
    if (CreateProcessW(path.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
      CloseHandle(pi.hThread);
      CloseHandle(pi.hProcess);
    }
  }

  WNDCLASSW wc{};
  wc.lpfnWndProc = Proc;
  wc.hInstance = inst;
  wc.lpszClassName = L"TfrmTaskbar";
  RegisterClassW(&wc);
  HWND w = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, wc.lpszClassName, L"TaskBar", WS_POPUP, 0, 738, 1024, 30,
                           nullptr, nullptr, inst, nullptr);
  ShowWindow(w, SW_SHOWNOACTIVATE);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
  return 0;
}
