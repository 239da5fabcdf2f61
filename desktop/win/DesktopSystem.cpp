#include "desktop/win/DesktopSystem.h"

#include <commctrl.h>
#include <shlobj.h>

#include <vector>

#include "shellintegration/win/ShellUtilsWin.h"

std::wstring SpecialFolderPath(int csidl) {
  wchar_t path[MAX_PATH] = {};
  if (!SHGetSpecialFolderPathW(nullptr, path, csidl, FALSE)) return {};
  return path;
}

std::wstring SpecialFolderLocation(HWND owner, int csidl) {
  PIDLIST_ABSOLUTE pidl = nullptr;
  if (FAILED(SHGetSpecialFolderLocation(owner, csidl, &pidl)) || !pidl) return {};
  wchar_t path[MAX_PATH] = {};
  const bool ok = SHGetPathFromIDListW(pidl, path);
  CoTaskMemFree(pidl);
  return ok ? path : std::wstring();
}

std::vector<std::wstring> TWinDesktopFolders::ListEntries(const std::wstring& folder) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW fd;
  TFindHandle find(FindFirstFileExW((folder + L"\\*").c_str(), FindExInfoBasic, &fd, FindExSearchNameMatch, nullptr,
                                    FIND_FIRST_EX_LARGE_FETCH));
  if (!find) return names;
  do {
    const std::wstring name = fd.cFileName;
    if (name != L"." && name != L"..") names.push_back(name);
  } while (FindNextFileW(find.get(), &fd));
  return names;
}

TDesktopShortcut TWinDesktopFolders::ReadShortcut(const std::wstring& path) {
  TDesktopShortcut s;
  const TShortcutInfo info = ::ReadShortcut(path);
  if (!info.Loaded) return s; // no shortcut: a new link's normal window
  s.Target = info.Target;
  s.WorkingDir = info.WorkDir;
  s.HotKey = info.HotKey;
  s.ShowCommand = info.ShowCmd;
  return s;
}

TCalendarLocale UserCalendarLocale() {
  TCalendarLocale locale;
  wchar_t buf[80] = {};
  if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_IFIRSTDAYOFWEEK, buf, 2)) locale.FirstDayOfWeek = ParseFirstDayOfWeek(buf);
  // The locale numbers its day names from Monday (1) to Sunday (7).
  for (int i = 0; i < 7; ++i) {
    buf[0] = 0;
    const LCTYPE name = i == 0 ? LOCALE_SABBREVDAYNAME7 : LCTYPE(LOCALE_SABBREVDAYNAME1 + i - 1);
    if (GetLocaleInfoW(LOCALE_USER_DEFAULT, name, buf, 80)) locale.ShortDayNames[std::size_t(i)] = buf;
  }
  return locale;
}

TDCCalendarCanvas::TDCCalendarCanvas(HDC dc) : dc_(dc) {
  SetBkMode(dc_, OPAQUE);
}

TDCCalendarCanvas::~TDCCalendarCanvas() {
  if (oldFont_) SelectObject(dc_, oldFont_);
}

void TDCCalendarCanvas::SetBrushColor(TColor color) { SetBkColor(dc_, color); }

void TDCCalendarCanvas::SetTextColor(TColor color) { ::SetTextColor(dc_, color); }

void TDCCalendarCanvas::SetBold() {
  if (bold_) return;
  LOGFONTW lf{};
  if (!GetObjectW(GetCurrentObject(dc_, OBJ_FONT), sizeof lf, &lf)) return;
  lf.lfWeight = FW_BOLD;
  bold_.reset(CreateFontIndirectW(&lf));
  if (bold_) oldFont_ = SelectObject(dc_, bold_.get());
}

void TDCCalendarCanvas::PutText(int x, int y, const std::wstring& text) {
  TextOutW(dc_, x, y, text.c_str(), int(text.size()));
}

bool BottomOfZOrderIgnored() {
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

namespace {

// Menus and tooltips come and go on their own and are always on top:
// restacking one while it closes upsets the platform.
bool Transient(HWND w) {
  wchar_t name[32] = {};
  GetClassNameW(w, name, 32);
  return !wcscmp(name, L"#32768") || !wcscmp(name, TOOLTIPS_CLASSW);
}

// Whether w is a window that must stand above the desktop: visible, not one
// of the desktop's own and not a menu or tooltip.
bool Other(HWND desktop, HWND w) {
  return IsWindowVisible(w) && GetWindow(w, GW_OWNER) != desktop && !Transient(w);
}

} // namespace

bool WindowBeneath(HWND desktop) {
  for (HWND w = GetWindow(desktop, GW_HWNDNEXT); w; w = GetWindow(w, GW_HWNDNEXT))
    if (Other(desktop, w)) return true;
  return false;
}

std::vector<HWND> WindowsAbove(HWND desktop) {
  // Another program's window can go beneath the desktop in the platform's
  // order after the desktop was shown (Wine does so with one maximised before
  // the shell started): the desktop goes to the bottom again.
  if (WindowBeneath(desktop))
    SetWindowPos(desktop, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
  std::vector<HWND> above;
  // The desktop's own windows (its tooltip) stay where they are: moving
  // them would take the desktop along.
  for (HWND w = GetWindow(desktop, GW_HWNDPREV); w; w = GetWindow(w, GW_HWNDPREV))
    if (Other(desktop, w)) above.push_back(w);
  return above;
}

void RaiseOnScreen(HWND w) {
  UINT flags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOSENDCHANGING | SWP_NOOWNERZORDER;
  // Other threads' windows are restacked without waiting for them: a
  // program that is busy, or waits for the shell, must not stop it.
  if (GetWindowThreadProcessId(w, nullptr) != GetCurrentThreadId()) flags |= SWP_ASYNCWINDOWPOS;
  // Wine raises a window on screen only when it enters the top of the
  // z-order: entering the topmost band does that, and leaving it again
  // puts a normal window back at the top of its own band.
  const bool topmost = GetWindowLongPtrW(w, GWL_EXSTYLE) & WS_EX_TOPMOST;
  SetWindowPos(w, topmost ? HWND_NOTOPMOST : HWND_TOPMOST, 0, 0, 0, 0, flags);
  SetWindowPos(w, topmost ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, flags);
}
