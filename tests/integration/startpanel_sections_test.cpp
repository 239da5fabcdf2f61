// The start panel's Files, Run, Help, Plugins and Desktops sections as a user
// sees them: a drive opens a file manager there, the run box starts programs
// and remembers them, the About box, a plug-in's menu reaching the plug-in,
// and virtual desktops hiding and showing other programs' windows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cwctype>

#include "testbench/Bench.h"
#include "testbench/StartPanelView.h"

namespace {

// Generous: the shell starts slowly on a loaded machine.
constexpr DWORD kLong = 30000;

int IndexOf(const std::vector<std::wstring>& lines, const std::wstring& text) {
  auto it = std::find(lines.begin(), lines.end(), text);
  return it == lines.end() ? -1 : int(it - lines.begin());
}

std::wstring Lowered(std::wstring s) {
  for (wchar_t& c : s) c = wchar_t(std::towlower(c));
  return s;
}

// A control's text as another process reads it.
std::wstring TextOf(HWND w) {
  wchar_t buf[512] = {};
  if (!w || !SendWithTimeout(w, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(buf))) return L"";
  return buf;
}

HWND FirstChildOfClass(HWND parent, const std::wstring& cls) {
  struct TFind {
    std::wstring Class;
    HWND Found = nullptr;
  } find{Lowered(cls)};
  EnumChildWindows(
      parent,
      [](HWND w, LPARAM lp) -> BOOL {
        auto* f = reinterpret_cast<TFind*>(lp);
        if (Lowered(ClassOf(w)) != f->Class) return TRUE;
        f->Found = w;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&find));
  return find.Found;
}

// The folder a file manager window shows: the text of its path box.
std::wstring FileManagerPath(HWND form) { return TextOf(FirstChildOfClass(FirstChildOfClass(form, L"ComboBox"), L"Edit")); }

// Whether a transparent message window of the process shows that title.
bool MessageShown(DWORD pid, const std::wstring& title) {
  struct TSearch {
    const std::wstring& Title;
    bool Found = false;
  };
  for (HWND w : FindTopWindows(TWindowFilter{L"TfrmShowMessTransp", std::nullopt, false, pid, true})) {
    TSearch search{title};
    EnumChildWindows(
        w,
        [](HWND c, LPARAM lp) -> BOOL {
          auto* s = reinterpret_cast<TSearch*>(lp);
          s->Found = s->Found || TextOf(c) == s->Title;
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    if (search.Found) return true;
  }
  return false;
}

class StartPanelSections : public ::testing::Test {
protected:
  HWND StartShell() {
    HWND panel = StartShellWithPanel(run_, kLong);
    return panel && WaitFor([&] { return IsWindowVisible(run_.Taskbar()) != FALSE; }, kLong) ? panel : nullptr;
  }
  std::vector<int> SlideTo(HWND panel, int until) { return SlidePanel(run_.Taskbar(), panel, until, kLong); }
  DWORD Pid() { return run_.Process().Pid(); }
  std::vector<HWND> FileManagers() {
    return FindTopWindows(TWindowFilter{L"TfrmFileManager", std::nullopt, false, Pid(), true});
  }
  // The list of a section, found again (a rebuild keeps the window).
  TPanelList List(HWND panel, int index) {
    std::vector<TPanelList> lists = PanelListsOf(panel);
    return index < int(lists.size()) ? lists[std::size_t(index)] : TPanelList{};
  }

  TShellRun run_;
};

enum : int { kPrograms, kFiles, kSystem, kGroups, kDesktops, kPlugins, kHelp };

TEST_F(StartPanelSections, DrivesOpenAFileManagerThereAndBookmarksListTheMarkedFolders) {
  const std::wstring marked = run_.PathOf(L"Links");
  ASSERT_TRUE(run_.SeedIni(L"Bookmarks", L"0", marked));
  HWND panel = StartShell();
  ASSERT_TRUE(panel);
  ASSERT_EQ(SlideTo(panel, 0).back(), 0);

  // Drives first (c: is Wine's fixed disk, shown with its label), then
  // Recent and Bookmarks.
  TPanelList files = List(panel, kFiles);
  ASSERT_GE(files.Lines.size(), 3u);
  EXPECT_EQ(files.Lines[files.Lines.size() - 2], L"Recent");
  EXPECT_EQ(files.Lines.back(), L"Bookmarks");
  int c = -1;
  for (std::size_t i = 0; i + 2 < files.Lines.size(); ++i) {
    const std::wstring& line = files.Lines[i];
    ASSERT_GE(line.size(), 3u) << i;
    EXPECT_TRUE(std::iswlower(line[0]) && line.substr(1, 2) == L": ") << std::string(line.begin(), line.end());
    if (line.rfind(L"c: [", 0) == 0) c = int(i);
  }
  ASSERT_GE(c, 0) << "c: with its label";
  EXPECT_EQ(RectOf(files.Handle).bottom - RectOf(files.Handle).top, int(files.Lines.size()) * kPanelEntry);

  // c: opens a file manager at c:\ beside the panel, level with the entry.
  ASSERT_TRUE(ClickAt(PanelEntryRect(files.Handle, c)));
  HWND first = nullptr;
  ASSERT_TRUE(WaitFor([&] { return FileManagers().size() == 1 && (first = FileManagers()[0]); }, kLong));
  EXPECT_TRUE(WaitFor([&] { return Lowered(FileManagerPath(first)) == L"c:\\"; }, kLong)) << FileManagerPath(first);
  EXPECT_EQ(RectOf(first).left, kPanelWidth);
  EXPECT_EQ(RectOf(first).top, PanelEntryRect(files.Handle, c).top);

  // Bookmarks: the marked folder in a menu; choosing it opens a second
  // window and the first stays.
  ASSERT_TRUE(BringToFront(panel));
  files = List(panel, kFiles);
  ASSERT_TRUE(ClickAt(PanelEntryRect(files.Handle, int(files.Lines.size()) - 1)));
  HWND menu = WaitForPopupMenu(Pid(), kLong);
  ASSERT_TRUE(menu) << "the Bookmarks menu";
  SaveScreenshot(L"startpanel_bookmarks_menu");
  ASSERT_TRUE(ChooseMenuItem(menu, 0, kLong));
  ASSERT_TRUE(WaitFor([&] { return FileManagers().size() == 2; }, kLong));
  HWND second = FileManagers()[0] == first ? FileManagers()[1] : FileManagers()[0];
  EXPECT_TRUE(WaitFor([&] { return Lowered(FileManagerPath(second)) == Lowered(marked); }, kLong))
      << FileManagerPath(second);
  EXPECT_TRUE(IsWindowVisible(first));
}

TEST_F(StartPanelSections, RunBoxStartsACommandAndRemembersOnlyWhatStarted) {
  ASSERT_TRUE(run_.SeedIni(L"Run", L"0", L"older command"));
  HWND panel = StartShell();
  ASSERT_TRUE(panel);
  ASSERT_EQ(SlideTo(panel, 0).back(), 0);
  HWND box = FirstChildOfClass(panel, L"ComboBox");
  ASSERT_TRUE(box);
  HWND edit = FirstChildOfClass(box, L"Edit");
  ASSERT_TRUE(edit);
  EXPECT_EQ(TextOf(edit), L"older command") << "key 0 at start";

  auto typeAndEnter = [&](const std::wstring& command) {
    SendWithTimeout(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(command.c_str()));
    return ClickAt(RectOf(edit)) && TapKey(VK_END) && TapKey(VK_RETURN);
  };

  // A command that cannot start changes nothing; one that starts goes to key
  // "0" and pushes the others down.
  ASSERT_TRUE(typeAndEnter(L"no-such-program-anywhere.exe"));
  const std::wstring app = L"\"" + ToolPath(L"appwin") + L"\" /caption:FromTheRunBox";
  ASSERT_TRUE(typeAndEnter(app));
  // The program has come up in front and its thread has handled what its
  // activation queued (handled late, it would take the keys back from the
  // panel).
  HWND started = nullptr;
  EXPECT_TRUE(WaitFor([&] {
    started = FindTopWindow(TWindowFilter{L"VStandInApp", L"FromTheRunBox"});
    return started && GetForegroundWindow() == started;
  }, kLong));
  EXPECT_TRUE(SendWithTimeout(started, WM_NULL, 0, 0, kLong).has_value());
  EXPECT_TRUE(WaitFor([&] { return run_.Ini(L"Run", L"0") == app; }, kLong)) << run_.Ini(L"Run", L"0");
  EXPECT_EQ(run_.Ini(L"Run", L"1"), L"older command");
  EXPECT_EQ(run_.Ini(L"Run", L"2"), L"") << "the failed command is not remembered";

  // Typing reloads the history and opens the list, the key going on into
  // the box.
  ASSERT_TRUE(BringToFront(panel));
  ASSERT_TRUE(ClickAt(RectOf(edit)));
  ASSERT_TRUE(WaitFor([&] {
    GUITHREADINFO gi{sizeof gi};
    return GetGUIThreadInfo(GetWindowThreadProcessId(edit, nullptr), &gi) && gi.hwndFocus == edit;
  }, kLong)) << "the run box has the keys";
  ASSERT_TRUE(TapKey(VK_END) && TapKey('X'));
  EXPECT_TRUE(WaitFor([&] { return SendWithTimeout(box, CB_GETDROPPEDSTATE).value_or(0) != 0; }, kLong));
  EXPECT_EQ(SendWithTimeout(box, CB_GETCOUNT).value_or(0), 2);
  EXPECT_TRUE(WaitFor([&] { return TextOf(edit) == app + L"x"; }, kLong)) << std::string(TextOf(edit).begin(), TextOf(edit).end());
  SaveScreenshot(L"startpanel_run_history");
  TapKey(VK_ESCAPE);
}

// The path completion's list when the shell shows it: a list box in a
// pop-up window of its own (of the class "Static" under Wine), whose items
// another process can count but not read.
HWND CompletionList(DWORD pid) {
  for (HWND w : FindTopWindows(TWindowFilter{L"Static", std::nullopt, false, pid, true}))
    if (HWND list = FirstChildOfClass(w, L"ListBox"); list && IsWindowVisible(list)) return list;
  return nullptr;
}

// Whether the list is on screen: its middle is not covered by another window.
bool OnTop(HWND list) {
  const RECT r = RectOf(list);
  return list && WindowFromPoint(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}) == list;
}

TEST_F(StartPanelSections, RunBoxCompletesPathsBesideItsHistory) {
  ASSERT_TRUE(run_.SeedIni(L"Run", L"0", L"older command"));
  for (const wchar_t* folder : {L"VCompleteAlpha", L"VCompleteBeta", L"VOther"}) MakeDirs(run_.PathOf(folder));
  HWND panel = StartShell();
  ASSERT_TRUE(panel);
  ASSERT_EQ(SlideTo(panel, 0).back(), 0);
  HWND box = FirstChildOfClass(panel, L"ComboBox");
  HWND edit = FirstChildOfClass(box, L"Edit");
  ASSERT_TRUE(edit);
  // Text set, the caret at its end, the last character typed.
  auto type = [&](const std::wstring& text) {
    const std::wstring head = text.substr(0, text.size() - 1);
    SendWithTimeout(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(head.c_str()));
    if (!BringToFront(panel) || !ClickAt(RectOf(edit)) ||
        !WaitFor([&] {
          GUITHREADINFO gi{sizeof gi};
          return GetGUIThreadInfo(GetWindowThreadProcessId(edit, nullptr), &gi) && gi.hwndFocus == edit;
        }, kLong))
      return false;
    return TapKey(VK_END) && TapKey(VkKeyScanW(text.back()) & 0xFF) &&
           WaitFor([&] { return Lowered(TextOf(edit)) == Lowered(text); }, kLong);
  };
  auto historyShown = [&] { return SendWithTimeout(box, CB_GETDROPPEDSTATE).value_or(0) != 0; };

  // A prefix of two folders: both offered above the panel, the history's
  // list out of the way.
  ASSERT_TRUE(type(run_.PathOf(L"VComp")));
  auto offered = [&] { return SendWithTimeout(CompletionList(Pid()), LB_GETCOUNT).value_or(0); };
  EXPECT_TRUE(WaitFor([&] { return offered() == 2 && OnTop(CompletionList(Pid())) && !historyShown(); }, kLong))
      << offered() << " offered, on top " << OnTop(CompletionList(Pid())) << ", history shown " << historyShown();
  SaveScreenshot(L"startpanel_run_completion");
  // No path: the history's list opens as before.
  ASSERT_TRUE(type(L"notepad"));
  EXPECT_TRUE(WaitFor([&] { return historyShown() && !CompletionList(Pid()); }, kLong));
  TapKey(VK_ESCAPE);

  // Enter while a completion is offered runs what was typed and remembers it.
  const std::wstring command = ToolsDir() + L"\\appwin";
  ASSERT_TRUE(type(command));
  EXPECT_TRUE(WaitFor([&] { return offered() > 0; }, kLong)) << "appwin.exe offered";
  ASSERT_TRUE(TapKey(VK_RETURN));
  HWND started = nullptr;
  EXPECT_TRUE(WaitFor([&] {
    started = FindTopWindow(TWindowFilter{L"VStandInApp", L"Stand-in application"});
    return started != nullptr;
  }, kLong));
  EXPECT_TRUE(WaitFor([&] { return run_.Ini(L"Run", L"0") == command; }, kLong)) << run_.Ini(L"Run", L"0");
  EXPECT_EQ(run_.Ini(L"Run", L"1"), L"older command");
  if (started) {
    EXPECT_TRUE(SendWithTimeout(started, WM_NULL, 0, 0, kLong).has_value());
  }
}

TEST_F(StartPanelSections, HelpOffersTheAboutBoxAndAPluginsMenuReachesThePlugin) {
  ASSERT_TRUE(run_.SeedCopy(JoinPath(ToolsDir(), L"plugins\\recorder.plg"), L"Plugins\\one.plg"));
  ASSERT_TRUE(run_.SeedIni(L"Plugins", L"one.plg", L"1"));
  ASSERT_TRUE(run_.SeedCopy(JoinPath(ToolsDir(), L"plugins\\noinit.plg"), L"Plugins\\noinit.plg"));
  ASSERT_TRUE(run_.SeedIni(L"Plugins", L"noinit.plg", L"1"));
  ASSERT_TRUE(run_.SeedIni(L"Desktops", L"0", L"Main"));
  ASSERT_TRUE(run_.SeedIni(L"Desktops", L"1", L"Work"));
  HWND panel = StartShell();
  ASSERT_TRUE(panel);
  ASSERT_EQ(SlideTo(panel, 0).back(), 0);
  SaveScreenshot(L"startpanel_every_section");

  // Both enabled plug-ins listed, the one that failed to load too.
  TPanelList plugins = List(panel, kPlugins);
  ASSERT_EQ(plugins.Lines.size(), 2u);
  const int one = IndexOf(plugins.Lines, L"one");
  ASSERT_GE(one, 0);
  EXPECT_EQ(List(panel, kDesktops).Lines, (std::vector<std::wstring>{L"All", L"Work", L"None"}));

  // The plug-in's menu A, C, Fault; C's submenu Seven reaches the plug-in as
  // (7, 514).
  ASSERT_TRUE(BringToFront(panel));
  ASSERT_TRUE(ClickAt(PanelEntryRect(plugins.Handle, one)));
  HWND menu = WaitForPopupMenu(Pid(), kLong);
  ASSERT_TRUE(menu) << "the plug-in's menu";
  EXPECT_EQ((RectOf(menu).bottom - RectOf(menu).top) / kPanelEntry, 3);
  SaveScreenshot(L"startpanel_plugin_menu");
  // Down to C, Right into its submenu (Seven selected), Enter.
  ASSERT_TRUE(TapKey(VK_DOWN) && TapKey(VK_DOWN) && TapKey(VK_RIGHT) && TapKey(VK_RETURN));
  const std::wstring calls = run_.PathOf(L"Plugins\\one.plg.calls");
  auto called = [&](const std::wstring& line) {
    return WaitFor([&] { return IndexOf(ReadAnsiLines(calls), line) >= 0; }, kLong);
  };
  EXPECT_TRUE(called(L"Action 7 514"));

  // The plug-in that failed to load has no menu; choosing it moves the
  // selection, so that "one" is chosen afresh.
  ASSERT_TRUE(BringToFront(panel));
  ASSERT_TRUE(ClickAt(PanelEntryRect(plugins.Handle, 1 - one)));
  ASSERT_TRUE(WaitFor([&] { return SendWithTimeout(plugins.Handle, LB_GETCURSEL).value_or(-1) == 1 - one; }, kLong));

  // A fault in the plug-in is reported, the plug-in unloaded, and the shell
  // goes on.
  ASSERT_TRUE(ClickAt(PanelEntryRect(plugins.Handle, one)));
  menu = WaitForPopupMenu(Pid(), kLong);
  ASSERT_TRUE(menu);
  ASSERT_TRUE(ChooseMenuItem(menu, 2, kLong));
  EXPECT_TRUE(called(L"Action 13 514"));
  EXPECT_TRUE(WaitFor([&] { return MessageShown(Pid(), L"Error plugin 'one' loading ..."); }, kLong));
  EXPECT_TRUE(run_.Flush(kLong)) << "the shell still answers";

  // Help: the three entries; About opens the About box.
  TPanelList help = List(panel, kHelp);
  ASSERT_EQ(help.Lines, (std::vector<std::wstring>{L"Windows", L"Velmora Shell Replacement", L"About"}));
  ASSERT_TRUE(BringToFront(panel));
  ASSERT_TRUE(DoubleClickAt(PanelEntryRect(help.Handle, 2)));
  HWND about = WaitForWindow(TWindowFilter{L"TfrmAbout", std::nullopt, false, Pid(), true}, kLong);
  ASSERT_TRUE(about) << "the About box";
  PostMessageW(about, WM_CLOSE, 0, 0);
  ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(about); }, kLong));

}

TEST_F(StartPanelSections, DesktopsShowTheirApplicationsAndTheShellsEndShowsEveryHiddenWindow) {
  // Three programs of their own names: an editor on Work, a browser on the
  // shared desktop, and one on none.
  for (const wchar_t* name : {L"editor", L"browser", L"other"})
    ASSERT_TRUE(run_.SeedCopy(ToolPath(L"appwin"), std::wstring(L"apps\\") + name + L".exe"));
  ASSERT_TRUE(run_.SeedIni(L"Desktops", L"0", L"Main"));
  ASSERT_TRUE(run_.SeedIni(L"Desktops", L"1", L"Work"));
  ASSERT_TRUE(run_.SeedIni(L"Desktops", L"2", L"Games"));
  ASSERT_TRUE(run_.SeedIni(L"DeskApplications", L"0", L"1=" + Lowered(run_.PathOf(L"apps\\editor.exe"))));
  ASSERT_TRUE(run_.SeedIni(L"DeskApplications", L"1", L"0=" + Lowered(run_.PathOf(L"apps\\browser.exe"))));
  HWND panel = StartShell();
  ASSERT_TRUE(panel);
  std::vector<TProcess> apps;
  std::vector<HWND> windows;
  for (const wchar_t* name : {L"editor", L"browser", L"other"}) {
    apps.push_back(TProcess::Start(run_.PathOf(std::wstring(L"apps\\") + name + L".exe"), std::wstring(L"/caption:") + name));
    HWND w = apps.back().WaitForWindow(L"VStandInApp", kLong);
    ASSERT_TRUE(w) << name;
    windows.push_back(w);
  }
  HWND editor = windows[0], browser = windows[1], other = windows[2];
  auto shown = [&](bool e, bool b, bool o) {
    return WaitFor([&] { return bool(IsWindowVisible(editor)) == e && bool(IsWindowVisible(browser)) == b &&
                                bool(IsWindowVisible(other)) == o; }, kLong);
  };
  ASSERT_EQ(SlideTo(panel, 0).back(), 0);
  HWND desktops = List(panel, kDesktops).Handle;
  ASSERT_EQ(List(panel, kDesktops).Lines, (std::vector<std::wstring>{L"All", L"Work", L"Games", L"None"}));
  auto choose = [&](int index) {
    BringToFront(panel);
    return ClickAt(PanelEntryRect(desktops, index));
  };

  ASSERT_TRUE(choose(1));
  EXPECT_TRUE(shown(true, true, false)) << "Work: the editor and the shared browser";
  EXPECT_TRUE(IsWindowVisible(run_.Taskbar())) << "the shell's own windows stay";
  EXPECT_TRUE(IsWindowVisible(panel));
  SaveScreenshot(L"startpanel_desktop_work");
  ASSERT_TRUE(choose(2));
  EXPECT_TRUE(shown(false, true, false)) << "Games: the browser only";
  ASSERT_TRUE(choose(3));
  EXPECT_TRUE(shown(false, true, false)) << "None: the browser only";
  ASSERT_TRUE(choose(0));
  EXPECT_TRUE(shown(true, true, true)) << "All";

  // A window its own program hid stays hidden on "All".
  ShowWindow(other, SW_HIDE);
  ASSERT_TRUE(choose(1));
  ASSERT_TRUE(shown(true, true, false));
  ASSERT_TRUE(choose(0));
  EXPECT_TRUE(shown(true, true, false));
  ShowWindow(other, SW_SHOWNA);

  // Hidden by a switch when the shell ends: shown again.
  ASSERT_TRUE(choose(3));
  ASSERT_TRUE(shown(false, true, false));
  EXPECT_TRUE(run_.Stop(kLong));
  EXPECT_TRUE(shown(true, true, true)) << "every window the switcher hid";
}

} // namespace
