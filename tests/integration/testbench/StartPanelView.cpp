/*
 * Drives the shell's start panel and popup menus with window messages and real mouse input, as
 * another program or a user would. StartShellWithPanel comes first and yields the panel handle
 * that PanelListsOf and SlidePanel take. Entries and menu items are located by arithmetic on a
 * fixed height of kPanelEntry pixels, so the rectangles hold only while the shell draws its rows
 * that high.
 */
#include "testbench/StartPanelView.h"
#include "testbench/ShellRun.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "testbench/TaskbarView.h"
#include "testbench/WindowQuery.h"

std::vector<TPanelList> PanelListsOf(HWND panel) {
  std::vector<HWND> found;
  EnumChildWindows(
      panel,
      [](HWND w, LPARAM lp) -> BOOL {
        wchar_t cls[32] = {};
        GetClassNameW(w, cls, 32);
        if (_wcsicmp(cls, L"ListBox") == 0) reinterpret_cast<std::vector<HWND>*>(lp)->push_back(w);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  std::sort(found.begin(), found.end(), [](HWND a, HWND b) { return RectOf(a).top < RectOf(b).top; });
  // A list whose count is not answered in time stays in the result with no lines, and a line that
  // cannot be read is kept as an empty one, so positions still match the entries.
  std::vector<TPanelList> lists;
  for (HWND w : found) {
    TPanelList l{w, {}};
    const auto n = SendWithTimeout(w, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; n && i < *n; ++i) {
      wchar_t text[512] = {};
      SendWithTimeout(w, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
      l.Lines.push_back(text);
    }
    lists.push_back(std::move(l));
  }
  return lists;
}

// Counts from the client origin, so a border does not shift the result: index 2 spans 38 to 57
// pixels below it.
RECT PanelEntryRect(HWND list, int index) {
  POINT o{0, 0};
  ClientToScreen(list, &o);
  RECT c{};
  GetClientRect(list, &c);
  return {o.x, o.y + index * kPanelEntry, o.x + c.right, o.y + (index + 1) * kPanelEntry};
}

HWND StartShellWithPanel(TShellRun& run, DWORD timeoutMs) {
  TShellOptions o;
  o.Args = L"/debug";
  o.Timeout = timeoutMs;
  if (!run.Start(o)) return nullptr;
  HWND panel = WaitForWindow(TWindowFilter{L"TfrmStart", std::nullopt, false, run.Process().Pid()}, timeoutMs);
  return panel && run.Flush(timeoutMs) ? panel : nullptr;
}

std::vector<int> SlidePanel(HWND taskbar, HWND panel, int until, DWORD timeoutMs) {
  HWND start = FindChildByTextPrefix(taskbar, L"Start");
  EXPECT_TRUE(start) << "the Start button";
  std::vector<int> lefts{int(RectOf(panel).left)};
  if (!start || !ClickAt(RectOf(start))) return lefts;
  // Only changes are kept: polls of -145, -100, -100, 0 give {-145, -100, 0}. Polling can skip
  // positions, and a last value other than `until` means the deadline passed.
  WaitFor(
      [&] {
        const int left = RectOf(panel).left;
        if (left != lefts.back()) lefts.push_back(left);
        return left == until;
      },
      timeoutMs);
  return lefts;
}

bool DoubleClickAt(const RECT& r) {
  if (!SetCursorPos((r.left + r.right) / 2, (r.top + r.bottom) / 2)) return false;
  INPUT in[4] = {};
  for (int i = 0; i < 4; ++i) {
    in[i].type = INPUT_MOUSE;
    in[i].mi.dwFlags = i % 2 ? MOUSEEVENTF_LEFTUP : MOUSEEVENTF_LEFTDOWN;
  }
  return SendInput(4, in, sizeof(INPUT)) == 4;
}

HWND WaitForPopupMenu(DWORD pid, DWORD timeoutMs) {
  HWND found = nullptr;
  WaitFor(
      [&] {
        // A menu window can exist before it has its size, so one lower than a single item is
        // passed over.
        for (HWND w : FindTopWindows(TWindowFilter{L"#32768", std::nullopt, false, pid, true}))
          if (RectOf(w).bottom - RectOf(w).top >= kPanelEntry) found = w;
        return found != nullptr;
      },
      timeoutMs);
  return found;
}

bool ChooseMenuItem(HWND menu, int index, DWORD timeoutMs) {
  RECT m{};
  // Item 2 needs a height of at least 57. A closed menu has an empty rectangle and so runs into
  // the deadline.
  if (!WaitFor([&] { m = RectOf(menu); return m.bottom - m.top >= kPanelEntry * (index + 1); }, timeoutMs)) {
    ADD_FAILURE() << "the menu closed or has no item " << index;
    return false;
  }
  const RECT item = MenuItemRect(menu, index);
  return MoveMouseTo(item) && ClickAt(item);
}

RECT MenuItemRect(HWND menu, int index) {
  const RECT m = RectOf(menu);
  // Items begin inside the menu's frame.
  return {m.left + 4, m.top + 3 + index * kPanelEntry, m.right - 4, m.top + 3 + (index + 1) * kPanelEntry};
}
