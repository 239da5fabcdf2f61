#include "startpanel/win/DesktopWindowsWin.h"

#include "shellintegration/win/ShellUtilsWin.h"

namespace {
HWND H(TWindowId w) { return reinterpret_cast<HWND>(w); }

BOOL CALLBACK CollectWindow(HWND w, LPARAM p) {
  reinterpret_cast<std::vector<TWindowId>*>(p)->push_back(reinterpret_cast<TWindowId>(w));
  return TRUE;
}
} // namespace

bool TWinDesktopWindows::IsVisible(TWindowId w) { return IsWindowVisible(H(w)); }
std::wstring TWinDesktopWindows::ModulePath(TWindowId w) { return GetWindowModuleName(H(w)); }
void TWinDesktopWindows::Hide(TWindowId w) { ShowWindowAsync(H(w), SW_HIDE); }
void TWinDesktopWindows::ShowNoActivate(TWindowId w) { ShowWindowAsync(H(w), SW_SHOWNA); }
bool TWinDesktopWindows::Exists(TWindowId w) { return IsWindow(H(w)); }

std::vector<TWindowId> TopLevelWindowIds() {
  std::vector<TWindowId> out;
  EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&out));
  return out;
}
