/*
 * Answers whether a window class name is one of a fixed list of system and common control names,
 * by going through the list in turn until one matches.
 */
#include "ui/SystemClasses.h"

#include "base/Text.h"

bool IsSystemClassName(std::wstring_view name) {
  static constexpr std::wstring_view kNames[] = {
      L"Button", L"ComboBox", L"ComboLBox", L"Edit", L"ListBox", L"MDIClient", L"ScrollBar", L"Static",
      L"#32768", L"#32769", L"#32770", L"#32771", L"#32772", L"Message", L"tooltips_class32",
      L"SysListView32", L"SysTreeView32", L"SysHeader32", L"SysTabControl32", L"ToolbarWindow32",
      L"ReBarWindow32", L"msctls_statusbar32", L"msctls_trackbar32", L"msctls_updown32", L"msctls_progress32",
      L"msctls_hotkey32", L"SysAnimate32", L"SysDateTimePick32", L"SysMonthCal32", L"ComboBoxEx32",
      L"SysIPAddress32", L"SysLink", L"SysPager", L"NativeFontCtl", L"RichEdit", L"RichEdit20A",
      L"RichEdit20W", L"RICHEDIT50W", L"IME",
  };
  // Whole names are compared, so "TListBox" does not match "ListBox"; an empty name matches
  // nothing.
  for (std::wstring_view n : kNames)
    if (SameText(n, name)) return true;
  return false;
}
