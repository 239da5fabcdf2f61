#include "startup/win/uOnce.h"

#include <windows.h>

#include <string>

#include "shellintegration/win/ShellUtilsWin.h"
#include "ui/win/Application.h"
#include "base/win/Handles.h"

namespace {
TKernelHandle g_mutex;
bool g_first = false;
} // namespace

bool CreateInstanceMutex() {
  // Named after the application window's first caption; asked before that
  // window exists.
  std::wstring name = L"PREVINST:" + TApplication::DefaultTitle();
  SetLastError(0);
  g_mutex.reset(CreateMutexW(nullptr, TRUE, name.c_str()));
  g_first = g_mutex.valid() && GetLastError() == 0;
  return g_first;
}

void ActivatePreviousInstance() {
  HWND app = Application().Handle();
  wchar_t cls[257] = {}, caption[257] = {};
  GetClassNameW(app, cls, 257);
  GetWindowTextW(app, caption, 257);
  HWND first = FindWindowExW(nullptr, nullptr, cls, caption);
  if (!first) return;
  DWORD pid = 0;
  GetWindowThreadProcessId(first, &pid);
  if (pid != GetCurrentProcessId()) return;
  // The running instance renamed its window when it started: this one,
  // still before that point, looks for it under the title it has now.
  HWND other = nullptr;
  do {
    other = FindWindowExW(nullptr, other, cls, kApplicationTitle);
    pid = 0;
    if (other) GetWindowThreadProcessId(other, &pid);
  } while (other && pid == GetCurrentProcessId());
  // The running shell may be busy: nothing here waits for it.
  if (other) BringWindowForward(other);
}
