/*
 * Passes the desktop switcher's requests on to window functions, converting between TWindowId and
 * HWND by a plain cast.
 */
#include "startpanel/win/DesktopWindowsWin.h"

#include "shellintegration/win/ShellUtilsWin.h"

namespace {
HWND H(TWindowId w) { return reinterpret_cast<HWND>(w); }

BOOL CALLBACK CollectWindow(HWND w, LPARAM p) {
  // The LPARAM carries the address of the caller's vector, which stays valid because EnumWindows
  // returns only after the last callback.
  reinterpret_cast<std::vector<TWindowId>*>(p)->push_back(reinterpret_cast<TWindowId>(w));
  // Returning FALSE would end the enumeration early.
  return TRUE;
}
} // namespace

bool TWinDesktopWindows::IsVisible(TWindowId w) { return IsWindowVisible(H(w)); }
std::wstring TWinDesktopWindows::ModulePath(TWindowId w) { return GetWindowModuleName(H(w)); }
// The asynchronous call does not wait for the window's own thread, so a hung program cannot block
// the switch.
void TWinDesktopWindows::Hide(TWindowId w) { ShowWindowAsync(H(w), SW_HIDE); }
void TWinDesktopWindows::ShowNoActivate(TWindowId w) { ShowWindowAsync(H(w), SW_SHOWNA); }
std::optional<TWindowOwner> TWinDesktopWindows::Owner(TWindowId w) {
  DWORD process = 0;
  const DWORD thread = GetWindowThreadProcessId(H(w), &process);
  // A thread id of 0 means the window no longer exists.
  if (!thread) return std::nullopt;
  return TWindowOwner{process, thread};
}

std::vector<TWindowId> TopLevelWindowIds() {
  std::vector<TWindowId> out;
  EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&out));
  return out;
}
