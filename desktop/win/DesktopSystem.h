#pragma once
// What the desktop asks of Windows besides its windows: the desktop folders,
// their entries and shortcut files, the locale's calendar settings, and
// keeping the desktop window beneath every other window.
#include <windows.h>

#include <string>
#include <vector>

#include "base/win/Handles.h"
#include "desktop/DesktopLinks.h"
#include "desktop/MonthCalendar.h"

// The user's (CSIDL_DESKTOPDIRECTORY) or the all-users (CSIDL_COMMON_
// DESKTOPDIRECTORY) desktop folder without a trailing backslash; empty when
// the system cannot name it.
std::wstring SpecialFolderPath(int csidl);
// The same folder through its item identifier list, asked for on behalf of
// owner, as the menu commands do; empty when that fails.
std::wstring SpecialFolderLocation(HWND owner, int csidl);

// The folders' entries and shortcut files from the file system.
class TWinDesktopFolders : public IDesktopFolderSource {
public:
  std::vector<std::wstring> ListEntries(const std::wstring& folder) override;
  TDesktopShortcut ReadShortcut(const std::wstring& path) override;
};

// The user's first day of the week and abbreviated day names.
TCalendarLocale UserCalendarLocale();

// The calendar drawn on a device context.
class TDCCalendarCanvas : public ICalendarCanvas {
public:
  // Draws with the font selected into dc; the DC gets its font back at the end.
  explicit TDCCalendarCanvas(HDC dc);
  ~TDCCalendarCanvas() override;
  TDCCalendarCanvas(const TDCCalendarCanvas&) = delete;
  TDCCalendarCanvas& operator=(const TDCCalendarCanvas&) = delete;
  void SetBrushColor(TColor color) override;
  void SetTextColor(TColor color) override;
  void SetBold() override;
  void PutText(int x, int y, const std::wstring& text) override;

private:
  HDC dc_;
  TFont bold_;
  HGDIOBJ oldFont_ = nullptr;
};

// Whether the platform ignores HWND_BOTTOM on screen (Wine: a window shown
// later is mapped above all others, whatever its place in the z-order).
bool BottomOfZOrderIgnored();
// Whether another visible window (not the desktop's own, not a menu or
// tooltip) lies beneath desktop in the z-order.
bool WindowBeneath(HWND desktop);
// The visible top-level windows above desktop that must stay above it (not
// the desktop's own, not menus or tooltips), nearest the desktop first. Puts
// the desktop at the bottom of the z-order first where another window went
// beneath it.
std::vector<HWND> WindowsAbove(HWND desktop);
// Raises w on screen to the top of its band where the platform ignores the
// bottom of the z-order. A window of another thread is raised without
// waiting for it, once its thread gets to it.
void RaiseOnScreen(HWND w);
