// The start panel as a user sees it: the Start button slides it in and out,
// its sections and their entries, the merged Start Menus, a group's menu
// starting a program, the selected entry's gradient, staying on top.
#include <gtest/gtest.h>
#include <initguid.h>
#include <oleacc.h>
#include <shlobj.h>

#include <algorithm>
#include <set>

#include "shellintegration/win/ShellUtilsWin.h"
#include "testbench/Bench.h"
#include "testbench/StartPanelView.h"

namespace {

constexpr int kWidth = kPanelWidth;
constexpr int kEntry = kPanelEntry;

std::wstring SpecialPath(int csidl) {
  wchar_t path[MAX_PATH] = {};
  SHGetSpecialFolderPathW(nullptr, path, csidl, TRUE);
  return path;
}

// Generous: the shell starts slowly on a loaded machine.
constexpr DWORD kLong = 30000;

int IndexOf(const std::vector<std::wstring>& lines, const std::wstring& text) {
  auto it = std::find(lines.begin(), lines.end(), text);
  return it == lines.end() ? -1 : int(it - lines.begin());
}

// The names of a folder's entries in the order the file system lists them.
std::vector<std::wstring> Listing(const std::wstring& folder) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW fd;
  HANDLE h = FindFirstFileW((folder + L"\\*").c_str(), &fd);
  if (h == INVALID_HANDLE_VALUE) return names;
  do {
    if (wcscmp(fd.cFileName, L".") && wcscmp(fd.cFileName, L"..")) names.push_back(fd.cFileName);
  } while (FindNextFileW(h, &fd));
  FindClose(h);
  return names;
}

struct TAccessibleEntry {
  std::wstring Name;
  LONG Role = 0;
  RECT Place{};
};

// The entries of a list as an accessibility client in another process reads them.
std::vector<TAccessibleEntry> AccessibleEntries(HWND list) {
  std::vector<TAccessibleEntry> out;
  IAccessible* acc = nullptr;
  if (FAILED(AccessibleObjectFromWindow(list, DWORD(OBJID_CLIENT), IID_IAccessible, reinterpret_cast<void**>(&acc))) ||
      !acc)
    return out;
  LONG count = 0;
  acc->get_accChildCount(&count);
  for (LONG i = 1; i <= count; ++i) {
    VARIANT child;
    VariantInit(&child);
    child.vt = VT_I4;
    child.lVal = i;
    TAccessibleEntry e;
    BSTR name = nullptr;
    if (SUCCEEDED(acc->get_accName(child, &name)) && name) {
      e.Name = name;
      SysFreeString(name);
    }
    VARIANT role;
    VariantInit(&role);
    if (SUCCEEDED(acc->get_accRole(child, &role)) && role.vt == VT_I4) e.Role = role.lVal;
    LONG x = 0, y = 0, w = 0, h = 0;
    if (SUCCEEDED(acc->accLocation(&x, &y, &w, &h, child))) e.Place = {x, y, x + w, y + h};
    out.push_back(e);
  }
  acc->Release();
  return out;
}

HWND AppWindow(const std::wstring& caption) {
  return FindTopWindow(TWindowFilter{L"VStandInApp", caption});
}

class StartPanel : public ::testing::Test {
protected:
  void SetUp() override {
    common_ = SpecialPath(CSIDL_COMMON_STARTMENU);
    user_ = SpecialPath(CSIDL_STARTMENU);
    ASSERT_FALSE(common_.empty());
    ASSERT_FALSE(user_.empty());
    const std::wstring app = ToolPath(L"appwin");
    // One name in both Start Menus, a folder in both, a hidden shortcut
    // and a file that is no shortcut.
    Link(app, common_ + L"\\VTest Mail.lnk", L"/caption:MailCommon");
    Link(app, user_ + L"\\VTest Mail.lnk", L"/caption:MailUser");
    MakeDirs(common_ + L"\\VTest Games");
    MakeDirs(user_ + L"\\VTest Games");
    Link(app, common_ + L"\\VTest Games\\Chess.lnk", L"/caption:ChessCommon");
    Link(app, user_ + L"\\VTest Games\\Chess.lnk", L"/caption:ChessUser");
    Link(app, user_ + L"\\VTest Games\\Solitaire.lnk", L"/caption:Solitaire");
    Link(app, user_ + L"\\VTest Hidden.lnk", L"/caption:Hidden");
    SetFileAttributesW((user_ + L"\\VTest Hidden.lnk").c_str(), FILE_ATTRIBUTE_HIDDEN);
    WriteAnsiText(user_ + L"\\VTest Readme.txt", L"not a shortcut");
  }
  void TearDown() override {
    for (const std::wstring& f : {common_ + L"\\VTest Mail.lnk", user_ + L"\\VTest Mail.lnk",
                                  user_ + L"\\VTest Hidden.lnk", user_ + L"\\VTest Readme.txt"}) {
      SetFileAttributesW(f.c_str(), FILE_ATTRIBUTE_NORMAL);
      DeleteFileW(f.c_str());
    }
    DeleteTree(common_ + L"\\VTest Games");
    DeleteTree(user_ + L"\\VTest Games");
  }
  void Link(const std::wstring& target, const std::wstring& lnk, const std::wstring& args) {
    ASSERT_TRUE(CreateShortcut(target, lnk, args, L"", L"")) << std::string(lnk.begin(), lnk.end());
  }
  // The panel once the shell's start is done, with the taskbar shown.
  HWND StartShell() {
    HWND panel = StartShellWithPanel(run_, kLong);
    return panel && WaitFor([&] { return IsWindowVisible(run_.Taskbar()) != FALSE; }, kLong) ? panel : nullptr;
  }
  // A program started from the panel has come up and taken the foreground,
  // and its thread has handled what its activation queued (the display's
  // focus events): handled late, they take the foreground back from the
  // panel and close a menu opened there meanwhile.
  bool Started(const std::wstring& caption) {
    HWND w = nullptr;
    return WaitFor([&] { w = AppWindow(caption); return w && GetForegroundWindow() == w; }, kLong) &&
           SendWithTimeout(w, WM_NULL, 0, 0, kLong).has_value();
  }
  std::vector<int> SlideTo(HWND panel, int until) { return SlidePanel(run_.Taskbar(), panel, until, kLong); }

  std::wstring common_, user_;
  TShellRun run_;
};

TEST_F(StartPanel, StartButtonSlidesItInAndOutOverElevenTicks) {
  HWND panel = StartShell();
  ASSERT_TRUE(panel);
  EXPECT_EQ(RectOf(panel).left, -kWidth) << "parked beyond the left edge";

  std::vector<int> in = SlideTo(panel, 0);
  ASSERT_EQ(in.back(), 0);
  EXPECT_TRUE(IsWindowVisible(panel));
  // Every position it was seen at lies on the 14-pixel steps from -145.
  for (std::size_t i = 1; i + 1 < in.size(); ++i) EXPECT_EQ((in[i] + kWidth) % 14, 0) << in[i];
  EXPECT_GE(in.size(), 4u) << "seen moving, not jumping";
  EXPECT_TRUE(run_.WaitForLog(L"Main panel is shown first time", kLong));
  {
    // The Start button stays in reach to slide the panel out again.
    const RECT sr = RectOf(FindChildByTextPrefix(run_.Taskbar(), L"Start"));
    const POINT centre{(sr.left + sr.right) / 2, (sr.top + sr.bottom) / 2};
    EXPECT_TRUE(WaitFor([&] { return GetAncestor(WindowFromPoint(centre), GA_ROOT) == run_.Taskbar(); }, kLong))
        << "the Start button is covered";
  }
  const RECT shown = RectOf(panel);
  EXPECT_EQ(shown.top, 0);
  EXPECT_EQ(shown.bottom, RectOf(run_.Taskbar()).top) << "down to the taskbar";
  // Above every other window while shown: a topmost window of another
  // program brought forward does not cover it.
  TProcess& other = run_.StartTool(L"appwin", L"/caption:Cover");
  HWND cover = other.WaitForWindow(L"VStandInApp", kLong);
  ASSERT_TRUE(cover);
  SetWindowPos(cover, HWND_TOP, 0, 0, 400, 300, SWP_SHOWWINDOW);
  BringToFront(cover);
  POINT probe{20, 20};
  EXPECT_TRUE(WaitFor([&] { return GetAncestor(WindowFromPoint(probe), GA_ROOT) == panel; }, kLong));
  SaveScreenshot(L"startpanel_shown");

  std::vector<int> out = SlideTo(panel, -kWidth);
  ASSERT_EQ(out.back(), -kWidth);
  for (std::size_t i = 1; i + 1 < out.size(); ++i) EXPECT_EQ((out[i]) % 14, 0) << out[i];
  EXPECT_GE(out.size(), 4u);
  EXPECT_TRUE(IsWindowVisible(panel)) << "stays visible, off-screen";
  run_.Stop();
  int once = 0, begin = 0;
  for (const std::wstring& l : run_.LogLines()) {
    once += l.find(L"Main panel is shown first time") != std::wstring::npos;
    begin += l.find(L"Begin of first main panel showing") != std::wstring::npos;
  }
  // The marker the next start's crash check looks for, once.
  EXPECT_EQ(once, 1);
  EXPECT_EQ(begin, 1);
}

TEST_F(StartPanel, SectionsListTheMergedStartMenusAndGroupsStartTheirShortcuts) {
  const std::wstring app = ToolPath(L"appwin");
  ASSERT_TRUE(run_.SeedText(L"Links\\Groups\\VOffice\\placeholder.txt", L""));
  DeleteFileW(run_.PathOf(L"Links\\Groups\\VOffice\\placeholder.txt").c_str());
  Link(app, run_.PathOf(L"Links\\Groups\\VOffice\\Word.lnk"), L"/caption:GroupWord");
  Link(app, run_.PathOf(L"Links\\Groups\\VOffice\\Excel.lnk"), L"/caption:GroupExcel");
  HWND panel = StartShell();
  ASSERT_TRUE(panel);

  // Eight titles in order; seven lists (Run holds a box).
  std::vector<std::wstring> titles;
  EnumChildWindows(
      panel,
      [](HWND w, LPARAM lp) -> BOOL {
        const std::wstring t = CaptionOf(w);
        if (t.size() > 3 && t.substr(t.size() - 3) == L"...") reinterpret_cast<std::vector<std::wstring>*>(lp)->push_back(t);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&titles));
  EXPECT_EQ(titles, (std::vector<std::wstring>{L"Programs...", L"Files...", L"System...", L"Groups...", L"Desktops...",
                                               L"Plugins...", L"Run...", L"Help..."}));
  std::vector<TPanelList> lists = PanelListsOf(panel);
  ASSERT_EQ(lists.size(), 7u);
  const std::vector<std::wstring>& programs = lists[0].Lines;
  const std::vector<std::wstring>& system = lists[2].Lines;
  const std::vector<std::wstring>& groups = lists[3].Lines;

  // Start Menus merged: one Mail, one Games, no hidden entry, the text file
  // whole, the Programs folder last.
  EXPECT_EQ(std::count(programs.begin(), programs.end(), L"VTest Mail"), 1);
  EXPECT_EQ(std::count(programs.begin(), programs.end(), L"VTest Games"), 1);
  EXPECT_EQ(IndexOf(programs, L"VTest Hidden"), -1);
  EXPECT_NE(IndexOf(programs, L"VTest Readme.txt"), -1);
  ASSERT_FALSE(programs.empty());
  EXPECT_EQ(programs.back(), L"Programs");
  // Captions through the language file (English by default).
  EXPECT_EQ(system, (std::vector<std::wstring>{L"Control Panel", L"Shell", L"Quit", L"Task Manager"}));
  EXPECT_NE(IndexOf(groups, L"VOffice"), -1);
  // Section heights follow their entries.
  EXPECT_EQ(RectOf(lists[0].Handle).bottom - RectOf(lists[0].Handle).top, int(programs.size()) * kEntry);

  ASSERT_EQ(SlideTo(panel, 0).back(), 0);

  // An accessibility client reads each entry by name, as a list item, where
  // it stands on screen.
  {
    TComScope com;
    const std::vector<TAccessibleEntry> entries = AccessibleEntries(lists[2].Handle);
    ASSERT_EQ(entries.size(), system.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
      EXPECT_EQ(entries[i].Name, system[i]);
      EXPECT_EQ(entries[i].Role, 34) << "list item";
      const RECT r = PanelEntryRect(lists[2].Handle, int(i));
      EXPECT_EQ(entries[i].Place.top, r.top) << i;
      EXPECT_EQ(entries[i].Place.bottom, r.bottom) << i;
    }
  }

  // The selected first entry: gradient from c0 to c1 over 19 lines inside a
  // frame (first and last line lie under it).
  {
    const RECT r = PanelEntryRect(lists[0].Handle, 0);
    const int x = r.left + 60;
    auto expected = [](int j) {
      // Each channel c0 + (c1 - c0) * j / 18 with the fraction cut off.
      auto mix = [j](int a, int b) { return int(a + (b - a) * (j / 18.0)); };
      return RGB(mix(236, 202), mix(245, 222), mix(196, 132));
    };
    EXPECT_TRUE(WaitFor([&] { return ScreenPixel(x, r.top + 1) == expected(1); }, kLong)) << std::hex << ScreenPixel(x, r.top + 1);
    EXPECT_EQ(ScreenPixel(x, r.top + 17), expected(17));
    EXPECT_EQ(ScreenPixel(x, r.top), RGB(150, 193, 47)) << "the frame";
  }

  // Mail: a double click starts the all-users shortcut only.
  {
    const int mail = IndexOf(programs, L"VTest Mail");
    ASSERT_TRUE(DoubleClickAt(PanelEntryRect(lists[0].Handle, mail)));
    EXPECT_TRUE(Started(L"MailCommon"));
    EXPECT_FALSE(AppWindow(L"MailUser"));
  }

  // Games: one menu, the all-users Chess first and the user's Solitaire.
  {
    ASSERT_TRUE(BringToFront(panel));
    const int games = IndexOf(programs, L"VTest Games");
    ASSERT_TRUE(ClickAt(PanelEntryRect(lists[0].Handle, games)));
    HWND menu = WaitForPopupMenu(run_.Process().Pid(), kLong);
    ASSERT_TRUE(menu) << "the Games menu";
    SaveScreenshot(L"startpanel_games_menu");
    ASSERT_TRUE(ChooseMenuItem(menu, 0, kLong));
    EXPECT_TRUE(Started(L"ChessCommon"));
    EXPECT_FALSE(AppWindow(L"ChessUser"));
    // The user's own entry follows in the same menu.
    ASSERT_TRUE(BringToFront(panel));
    ASSERT_TRUE(ClickAt(PanelEntryRect(lists[0].Handle, games)));
    menu = WaitForPopupMenu(run_.Process().Pid(), kLong);
    ASSERT_TRUE(menu) << "the Games menu, again";
    ASSERT_TRUE(ChooseMenuItem(menu, 1, kLong));
    EXPECT_TRUE(Started(L"Solitaire"));
  }

  // A group's menu: choosing Word starts the group's Word.
  {
    ASSERT_TRUE(BringToFront(panel));
    lists = PanelListsOf(panel);
    const int office = IndexOf(lists[3].Lines, L"VOffice");
    ASSERT_TRUE(ClickAt(PanelEntryRect(lists[3].Handle, office)));
    HWND menu = WaitForPopupMenu(run_.Process().Pid(), kLong);
    ASSERT_TRUE(menu) << "the group's menu";
    const std::vector<std::wstring> order = Listing(run_.PathOf(L"Links\\Groups\\VOffice"));
    ASSERT_TRUE(ChooseMenuItem(menu, IndexOf(order, L"Word.lnk"), kLong));
    EXPECT_TRUE(Started(L"GroupWord"));
    EXPECT_FALSE(AppWindow(L"GroupExcel"));
  }

  // The Control Panel: Wine's items with their icons; choosing one opens it.
  {
    ASSERT_TRUE(BringToFront(panel));
    lists = PanelListsOf(panel);
    ASSERT_TRUE(ClickAt(PanelEntryRect(lists[2].Handle, 0)));
    HWND menu = WaitForPopupMenu(run_.Process().Pid(), kLong);
    ASSERT_TRUE(menu) << "the Control Panel menu";
    EXPECT_TRUE(WaitFor([&] { return RectOf(menu).bottom - RectOf(menu).top >= kEntry; }, kLong));
    SaveScreenshot(L"startpanel_control_panel");
    auto dialogs = [] { return FindTopWindows(TWindowFilter{L"#32770", std::nullopt, false, 0, true}).size(); };
    const std::size_t before = dialogs();
    ASSERT_TRUE(ChooseMenuItem(menu, 0, kLong));
    EXPECT_TRUE(WaitFor([&] { return dialogs() > before; }, kLong)) << "the applet's window";
    SaveScreenshot(L"startpanel_applet");
  }
}

// A subfolder of a Programs menu is read from disk when it first opens and
// not again while that menu lasts; the next time the section's menu is made
// it is read afresh.
TEST_F(StartPanel, AProgramsSubmenuIsReadOnceWhileItsMenuLasts) {
  const std::wstring app = ToolPath(L"appwin");
  const std::wstring board = common_ + L"\\VTest Games\\Board";
  MakeDirs(board);
  Link(app, board + L"\\Go.lnk", L"/caption:Go");
  HWND panel = StartShell();
  ASSERT_TRUE(panel);
  ASSERT_EQ(SlideTo(panel, 0).back(), 0);
  const std::vector<TPanelList> lists = PanelListsOf(panel);
  ASSERT_EQ(lists.size(), 7u);
  const int games = IndexOf(lists[0].Lines, L"VTest Games");
  ASSERT_NE(games, -1);
  // The all-users entries come first, in the order the file system lists them.
  const std::vector<std::wstring> common = Listing(common_ + L"\\VTest Games");
  const int boardAt = IndexOf(common, L"Board"), chessAt = IndexOf(common, L"Chess.lnk");
  ASSERT_NE(boardAt, -1);
  const DWORD pid = run_.Process().Pid();

  auto menus = [pid] { return FindTopWindows(TWindowFilter{L"#32768", std::nullopt, false, pid, true}); };
  auto openGames = [&]() -> HWND {
    if (!BringToFront(panel) || !ClickAt(PanelEntryRect(lists[0].Handle, games))) return nullptr;
    return WaitForPopupMenu(pid, kLong);
  };
  // Opens Board's submenu from the Games menu; its height in pixels, or 0.
  auto boardHeight = [&](HWND gamesMenu) {
    if (!ChooseMenuItem(gamesMenu, boardAt, kLong)) return 0;
    HWND sub = nullptr;
    WaitFor(
        [&] {
          for (HWND w : menus())
            if (w != gamesMenu && RectOf(w).bottom - RectOf(w).top >= kEntry) sub = w;
          return sub != nullptr;
        },
        kLong);
    return sub ? int(RectOf(sub).bottom - RectOf(sub).top) : 0;
  };

  HWND menu = openGames();
  ASSERT_TRUE(menu) << "the Games menu";
  const int once = boardHeight(menu);
  ASSERT_GT(once, 0) << "Board's submenu";
  SaveScreenshot(L"startpanel_programs_submenu");
  // Away from Board (its submenu closes), a shortcut added, back to Board:
  // the submenu is the one read before.
  ASSERT_TRUE(MoveMouseTo(MenuItemRect(menu, chessAt)));
  ASSERT_TRUE(WaitFor([&] { return menus().size() == 1; }, kLong)) << "Board's submenu closed";
  Link(app, board + L"\\Draughts.lnk", L"/caption:Draughts");
  EXPECT_EQ(boardHeight(menu), once);

  // The menus closed, the section's menu made again: Board is read afresh.
  ASSERT_TRUE(TapKey(VK_ESCAPE));
  ASSERT_TRUE(TapKey(VK_ESCAPE));
  ASSERT_TRUE(WaitFor([&] { return menus().empty(); }, kLong));
  menu = openGames();
  ASSERT_TRUE(menu) << "the Games menu, again";
  EXPECT_EQ(boardHeight(menu), once + kEntry);
}

TEST_F(StartPanel, KeysMoveThroughTheSectionsActOnTheSelectedEntryAndEscapeSlidesItOut) {
  HWND panel = StartShell();
  ASSERT_TRUE(panel);
  ASSERT_EQ(SlideTo(panel, 0).back(), 0);
  const std::vector<TPanelList> lists = PanelListsOf(panel);
  ASSERT_EQ(lists.size(), 7u);
  const std::vector<std::wstring>& programs = lists[0].Lines;
  ASSERT_FALSE(lists[1].Lines.empty()) << "the drives, Recent and Bookmarks";
  HWND lbPrograms = lists[0].Handle, lbFiles = lists[1].Handle;
  const DWORD thread = GetWindowThreadProcessId(panel, nullptr);
  auto focus = [&]() -> HWND {
    GUITHREADINFO gi{sizeof gi};
    return GetGUIThreadInfo(thread, &gi) ? gi.hwndFocus : nullptr;
  };
  auto selected = [](HWND list) {
    const auto r = SendWithTimeout(list, LB_GETCURSEL);
    return r ? int(*r) : -2;
  };
  // Down or Up, one entry at a time, until the list's entry is selected.
  auto moveTo = [&](HWND list, int index) {
    for (int guard = 0; guard < 64 && selected(list) != index; ++guard) {
      const int from = selected(list);
      if (!TapKey(from < index ? VK_DOWN : VK_UP)) return false;
      if (!WaitFor([&] { return selected(list) != from; }, kLong)) return false;
    }
    return selected(list) == index;
  };

  // The panel takes the keyboard as it comes in.
  ASSERT_TRUE(WaitFor([&] { return focus() == lbPrograms; }, kLong));
  ASSERT_TRUE(moveTo(lbPrograms, int(programs.size()) - 1));
  // Down from the last program: into the first entry of Files.
  ASSERT_TRUE(TapKey(VK_DOWN));
  EXPECT_TRUE(WaitFor([&] { return focus() == lbFiles && selected(lbFiles) == 0; }, kLong));
  EXPECT_EQ(selected(lbPrograms), -1) << "the list left keeps no selection";
  // And Up back to it.
  ASSERT_TRUE(TapKey(VK_UP));
  EXPECT_TRUE(WaitFor([&] { return focus() == lbPrograms && selected(lbPrograms) == int(programs.size()) - 1; }, kLong));

  // Escape slides it out.
  ASSERT_TRUE(TapKey(VK_ESCAPE));
  EXPECT_TRUE(WaitFor([&] { return RectOf(panel).left == -kWidth; }, kLong)) << RectOf(panel).left;

  // Enter on a folder opens its menu, which the keys drive as any menu.
  ASSERT_EQ(SlideTo(panel, 0).back(), 0);
  ASSERT_TRUE(WaitFor([&] { return focus() == lbPrograms; }, kLong));
  ASSERT_TRUE(moveTo(lbPrograms, IndexOf(programs, L"VTest Games")));
  ASSERT_TRUE(TapKey(VK_RETURN));
  ASSERT_TRUE(WaitForPopupMenu(run_.Process().Pid(), kLong)) << "the Games menu";
  ASSERT_TRUE(TapKey(VK_DOWN));
  ASSERT_TRUE(TapKey(VK_RETURN));
  EXPECT_TRUE(Started(L"ChessCommon"));

  // Enter on a shortcut starts it (slid out and in again to take the keys
  // back from the program just started).
  ASSERT_EQ(SlideTo(panel, -kWidth).back(), -kWidth);
  ASSERT_EQ(SlideTo(panel, 0).back(), 0);
  ASSERT_TRUE(WaitFor([&] { return focus() == lbPrograms; }, kLong));
  ASSERT_TRUE(moveTo(lbPrograms, IndexOf(programs, L"VTest Mail")));
  ASSERT_TRUE(TapKey(VK_RETURN));
  EXPECT_TRUE(Started(L"MailCommon"));
}

TEST_F(StartPanel, FoldingASectionLeavesItsTitle) {
  HWND panel = StartShell();
  ASSERT_TRUE(panel);
  ASSERT_EQ(SlideTo(panel, 0).back(), 0);
  std::vector<TPanelList> lists = PanelListsOf(panel);
  ASSERT_EQ(lists.size(), 7u);
  HWND system = lists[2].Handle;
  const int full = RectOf(GetParent(system)).bottom - RectOf(GetParent(system)).top;
  EXPECT_EQ(full, 4 * kEntry + 23);
  // The title label's double click folds, the second unfolds.
  HWND title = FindChildByTextPrefix(panel, L"System...");
  ASSERT_TRUE(title);
  const RECT tr = RectOf(title);
  auto height = [&] { return RectOf(GetParent(system)).bottom - RectOf(GetParent(system)).top; };
  ASSERT_TRUE(DoubleClickAt(tr));
  EXPECT_TRUE(WaitFor([&] { return height() == 23; }, kLong)) << height();
  SaveScreenshot(L"startpanel_folded");
  ASSERT_TRUE(DoubleClickAt(tr));
  EXPECT_TRUE(WaitFor([&] { return height() == full; }, kLong)) << height();
}

} // namespace
