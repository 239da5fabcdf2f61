#pragma once
// The start panel as another program sees it: its lists with their lines,
// the places of their entries, the Start button's slide, and the shell's
// popup menus chosen by mouse.
#include <windows.h>

#include <string>
#include <vector>

#include "testbench/Wait.h"

class TShellRun;

constexpr int kPanelWidth = 145;
constexpr int kPanelEntry = 19;

struct TPanelList {
  HWND Handle = nullptr;
  std::vector<std::wstring> Lines;
};

// Starts the shell with "/debug" and waits until its start is done (the
// panel's window comes before its titles are translated and before the shell
// answers messages); the panel, or null.
HWND StartShellWithPanel(TShellRun& run, DWORD timeoutMs);
// The panel's list boxes from top to bottom, with their lines as any other
// program reads them.
std::vector<TPanelList> PanelListsOf(HWND panel);
// The screen rectangle of a list's entry (entries 19 pixels high, no scroll).
RECT PanelEntryRect(HWND list, int index);
// Presses the Start button and records where the panel stands until it
// stops at `until` (or the deadline passes); the first is where it stood.
std::vector<int> SlidePanel(HWND taskbar, HWND panel, int until, DWORD timeoutMs);

// Both clicks in one batch of input, so that a loaded machine cannot pull
// them further apart than the double-click time.
bool DoubleClickAt(const RECT& r);
// The process's popup menu once it is on screen with an item in it.
HWND WaitForPopupMenu(DWORD pid, DWORD timeoutMs);
// Clicks the item at position index of an open menu of 19-pixel items; false
// (and a test failure) when the menu closed or has no such item.
bool ChooseMenuItem(HWND menu, int index, DWORD timeoutMs);
// The screen rectangle of the item at position index of an open menu of
// 19-pixel items.
RECT MenuItemRect(HWND menu, int index);
