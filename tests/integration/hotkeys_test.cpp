// Keys typed on the display reach the shell through the hook library: the
// Windows key alone opens the start panel, Windows + R and Windows + Pause
// launch their programs, and a Start Menu shortcut starts by its hot key.
#include <gtest/gtest.h>

#include <shlobj.h>
#include <wtsapi32.h>

#include <string>

#include "testbench/Bench.h"
#include "trapline/trapline.h"

namespace {

// Wine's shell opens a file with the "open" verb when none is given, and its
// control panel files have none: the test adds one for the time it runs.
const wchar_t kCplOpen[] = L"Software\\Classes\\cplfile\\shell\\open";

std::wstring UserProgramsFolder() {
  wchar_t path[MAX_PATH] = {};
  SHGetFolderPathW(nullptr, CSIDL_PROGRAMS, nullptr, SHGFP_TYPE_CURRENT, path);
  return path;
}

class HotKeys : public ::testing::Test {
protected:
  void SetUp() override {
    link_ = JoinPath(UserProgramsFolder(), L"Velmora hot key test.lnk");
    ASSERT_TRUE(MakeShortcut(link_, ToolPath(L"appwin"), L"\"/caption:Started by hot key\"", 0x064E));
    // The system properties stand-in: a "sysdm.cpl" in the shell's working
    // folder, opened by a window of its own.
    ASSERT_TRUE(run_.SeedText(L"sysdm.cpl", L"not a real control panel file"));
    ASSERT_TRUE(RegWriteString(HKEY_LOCAL_MACHINE, std::wstring(kCplOpen) + L"\\command", L"",
                               L"\"" + ToolPath(L"appwin") + L"\" \"/caption:System properties\""));
    TShellOptions o;
    o.Args = L"/debug";
    ASSERT_TRUE(run_.Start(o));
    ASSERT_TRUE(run_.WaitForLog(L"Result of setting keyboard hook: 1"));
    // Keys go to whichever window has the focus; our own hidden anchor is fine.
  }
  void TearDown() override {
    run_.Stop();
    DeleteFileW(link_.c_str());
    RegDeleteKeyTree(HKEY_LOCAL_MACHINE, kCplOpen);
  }

  int Count(const std::wstring& text) const {
    int n = 0;
    for (auto& line : run_.LogLines()) n += line.find(text) != std::wstring::npos;
    return n;
  }
  // Everything the shell was sent before this has been handled once this
  // returns: keys reach it as posted messages, in order.
  void Flush() { ASSERT_TRUE(run_.Flush()); }
  std::vector<HWND> StartedByHotKey() const {
    return FindTopWindows(TWindowFilter{L"VStandInApp", std::wstring(L"Started by hot key")});
  }
  int ShellChildren(const std::wstring& exe) {
    int n = 0;
    auto all = ListProcesses();
    for (DWORD pid : DescendantsOf(run_.Process().Pid()))
      for (auto& p : all) n += p.Pid == pid && _wcsicmp(p.ExeName.c_str(), exe.c_str()) == 0;
    return n;
  }

  TShellRun run_;
  std::wstring link_;
};

TEST_F(HotKeys, WindowsKeyAloneOpensTheStartPanelOnceAtRelease) {
  const std::wstring opened = L"Windows key: start panel";
  ASSERT_TRUE(TapKey(VK_LWIN));
  ASSERT_TRUE(run_.WaitForLog(opened));
  EXPECT_TRUE(run_.WaitForLog(L"Begin of first main panel showing")) << "the Start button's own path";

  // Held down with auto-repeat: nothing until the release.
  ASSERT_TRUE(KeyDown(VK_RWIN));
  ASSERT_TRUE(KeyDown(VK_RWIN));
  ASSERT_TRUE(KeyDown(VK_RWIN));
  Flush();
  EXPECT_EQ(Count(opened), 1);
  ASSERT_TRUE(KeyUp(VK_RWIN));
  EXPECT_TRUE(WaitFor([&] { return Count(opened) == 2; }));

  // Shift alone opens nothing.
  ASSERT_TRUE(TapKey(VK_SHIFT));
  Flush();
  EXPECT_EQ(Count(opened), 2);
}

TEST_F(HotKeys, WindowsRAndWindowsPauseLaunchOnceEach) {
  const std::wstring opened = L"Windows key: start panel";
  ASSERT_TRUE(Chord({VK_LWIN, 'R'}));
  HWND dialog = WaitForWindow(TWindowFilter{L"#32770", std::nullopt, false, run_.Process().Pid(), true});
  ASSERT_TRUE(dialog) << "the Run dialog";
  Flush();
  EXPECT_EQ(FindTopWindows(TWindowFilter{L"#32770", std::nullopt, false, run_.Process().Pid(), true}).size(), 1u);
  EXPECT_EQ(Count(opened), 0) << "releasing Windows after R opens no start panel";
  Post(dialog, WM_COMMAND, IDCANCEL);
  ASSERT_TRUE(WaitForWindowGone(dialog));

  ASSERT_TRUE(KeyDown(VK_LWIN));
  ASSERT_TRUE(KeyDown(VK_PAUSE));
  ASSERT_TRUE(KeyDown(VK_PAUSE)); // auto-repeat
  ASSERT_TRUE(KeyUp(VK_PAUSE));
  ASSERT_TRUE(KeyUp(VK_LWIN));
  auto properties = [] { return FindTopWindows(TWindowFilter{L"VStandInApp", std::wstring(L"System properties")}); };
  EXPECT_TRUE(WaitFor([&] { return properties().size() == 1; }, 10000)) << "sysdm.cpl opened";
  Flush();
  EXPECT_EQ(ShellChildren(L"appwin.exe"), 1);
  EXPECT_EQ(properties().size(), 1u);
  EXPECT_EQ(Count(opened), 0);
}

TEST_F(HotKeys, StartMenuShortcutStartsOnItsHotKeyOnly) {
  ASSERT_TRUE(Chord({VK_CONTROL, VK_MENU, 'N'}));
  EXPECT_TRUE(WaitFor([&] { return StartedByHotKey().size() == 1; }, 10000));
  ASSERT_TRUE(Chord({VK_CONTROL, VK_MENU, VK_SHIFT, 'N'}));
  Flush();
  // A launch takes a moment; whatever the shell started is its child.
  EXPECT_EQ(ShellChildren(L"appwin.exe"), 1);
  EXPECT_EQ(StartedByHotKey().size(), 1u);
}

TEST_F(HotKeys, ModifiersWhoseReleasesWereMissedAreTakenFromTheSystemAtUnlock) {
  // Ctrl and Alt went down before the session was locked; their releases
  // happened on the secure desktop, where no hook sees them.
  Post(run_.Taskbar(), WM_TRAP_KEY, VK_CONTROL, 0);
  Post(run_.Taskbar(), WM_TRAP_KEY, VK_MENU, 0);
  Post(run_.Taskbar(), WM_WTSSESSION_CHANGE, WTS_SESSION_UNLOCK, 1);
  ASSERT_TRUE(run_.WaitForLog(L"Modifier state after unlock: 0"));
  ASSERT_TRUE(TapKey('N'));
  Flush();
  EXPECT_TRUE(StartedByHotKey().empty()) << "a plain N is no Ctrl+Alt+N";
  ASSERT_TRUE(Chord({VK_CONTROL, VK_MENU, 'N'}));
  EXPECT_TRUE(WaitFor([&] { return StartedByHotKey().size() == 1; }, 10000)) << "the real chord still works";
  Flush();
  EXPECT_EQ(ShellChildren(L"appwin.exe"), 1);
}

} // namespace
