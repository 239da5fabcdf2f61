// The restore tool under Wine: it ends a running shell, puts back the saved
// colours, registers and starts explorer.exe and removes its desktop
// shortcut; also with no shell running, and as the end of a round trip.
#include <gtest/gtest.h>

#include <shlobj.h>

#include <array>
#include <optional>

#include "shellintegration/win/ShellUtilsWin.h"
#include "testbench/Bench.h"
#include "testbench/StartPanelView.h"

namespace {

const wchar_t kWinlogon[] = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon";

std::wstring DesktopLink() {
  wchar_t path[MAX_PATH] = {};
  SHGetFolderPathW(nullptr, CSIDL_DESKTOPDIRECTORY | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, path);
  return JoinPath(path, L"Set default shell.lnk");
}

std::vector<HWND> StandInExplorers() { return FindTopWindows(TWindowFilter{TShellRun::kExplorerClass}); }

// What the restore tool changes for the whole session, put back afterwards
// so that later tests find the session as it was; the explorers it starts
// are ended.
class TSessionGuard {
public:
  TSessionGuard() {
    shellLM_ = RegReadString(HKEY_LOCAL_MACHINE, kWinlogon, L"Shell");
    shellCU_ = RegReadString(HKEY_CURRENT_USER, kWinlogon, L"Shell");
    arrange_ = colors_.Before().Arrange;
  }
  ~TSessionGuard() {
    for (HWND w : StandInExplorers()) TerminatePid(DescribeWindow(w).Pid);
    for (DWORD pid : StandardExplorers()) TerminatePid(pid);
    Put(HKEY_LOCAL_MACHINE, kWinlogon, L"Shell", shellLM_);
    Put(HKEY_CURRENT_USER, kWinlogon, L"Shell", shellCU_);
    if (arrange_ >= 0) SetMinimizedArrangement(arrange_);
    DeleteFileW(DesktopLink().c_str());
  }

private:
  static void Put(HKEY root, const wchar_t* key, const wchar_t* name, const std::optional<std::wstring>& v) {
    if (v) RegWriteString(root, key, name, *v);
    else RegDeleteValueOf(root, key, name);
  }
  TSessionColorsGuard colors_;
  std::optional<std::wstring> shellLM_, shellCU_;
  int arrange_ = -1;
};

// The run folder as the restore tool expects it: saved colours and the
// desktop shortcut the shell's desktop would have made; and a stand-in
// explorer.exe beside it, which a bare "explorer.exe" would find first and
// which must never be started.
void Prepare(TShellRun& run, const TColors& saved, size_t savedCount = kNames.size()) {
  ASSERT_TRUE(run.SeedCopy(ToolPath(L"explorer"), L"explorer.exe"));
  for (size_t i = 0; i < savedCount; ++i)
    ASSERT_TRUE(run.SeedIni(L"WinSettings", kNames[i], std::to_wstring(saved[i])));
  ASSERT_TRUE(CreateShortcut(run.PathOf(L"shellback.exe"), DesktopLink(), L"", L"", L"C:\\windows\\explorer.exe"));
}

std::optional<DWORD> RunShellback(TShellRun& run) {
  TProcess tool = TProcess::Start(run.PathOf(L"shellback.exe"), L"", L"C:\\");
  if (!tool.WaitExit(15000)) return std::nullopt;
  return tool.ExitCode();
}

void ExpectRestored(const TColors& saved) {
  EXPECT_EQ(RegReadString(HKEY_LOCAL_MACHINE, kWinlogon, L"Shell"), L"explorer.exe");
  EXPECT_EQ(RegReadString(HKEY_CURRENT_USER, kWinlogon, L"Shell"), L"explorer.exe");
  TSessionState now = SessionState();
  EXPECT_EQ(now.Colors, saved);
  EXPECT_EQ(now.Arrange & ARW_HIDE, 0) << "minimised windows are reachable again";
  for (size_t i = 0; i < kNames.size(); ++i)
    EXPECT_EQ(RegReadString(HKEY_CURRENT_USER, kColors, kNames[i]), ColorText(saved[i])) << kNames[i];
  EXPECT_FALSE(FileExists(DesktopLink()));
}

const TColors kSaved = {0x00336699, 0x00FFFFFF, 0x00000000, 0x000000FF, 0x0000FF00};

} // namespace

TEST(Shellback, EndsTheRunningShellAndGivesTheSessionBack) {
  TSessionGuard guard;
  TShellRun shell;
  Prepare(shell, kSaved);
  ASSERT_TRUE(SetMinimizedArrangement(ARW_TOPLEFT | ARW_UP));
  ASSERT_TRUE(shell.Start());
  ASSERT_TRUE(shell.WaitForLog(L"Result of setting keyboard hook"));
  ASSERT_NE(SessionState().Arrange & ARW_HIDE, 0) << "the shell hides minimised windows";

  EXPECT_EQ(RunShellback(shell), 0u);
  ASSERT_TRUE(shell.Process().WaitExit(10000)) << "the end-of-session query ends the shell";
  std::vector<std::wstring> log = shell.LogLines();
  ASSERT_FALSE(log.empty());
  EXPECT_NE(log.back().find(L"Work end"), std::wstring::npos) << log.back();
  EXPECT_TRUE(WaitFor([] { return StandardExplorers().size() == 1; })) << "explorer.exe is started";
  EXPECT_TRUE(StandInExplorers().empty()) << "the explorer.exe beside the tool was started";
  EXPECT_EQ(RegReadString(HKEY_CURRENT_USER, kColors, L"ActiveTitle"), L"153 102 51");
  ExpectRestored(kSaved);
}

// The user's way back from the start panel: System, Shell, the Explorer
// entry starts the restore tool beside the shell (from a folder with a
// blank in its path), which ends the shell and gives the session back.
TEST(Shellback, TheStartPanelsExplorerEntryGivesTheSessionBack) {
  constexpr DWORD kLong = 30000;
  TSessionGuard guard;
  TShellRun shell(L"Way back");
  Prepare(shell, kSaved);
  HWND panel = StartShellWithPanel(shell, kLong);
  ASSERT_TRUE(panel) << "the shell's start is done";
  ASSERT_EQ(SlidePanel(shell.Taskbar(), panel, 0, kLong).back(), 0);
  const std::vector<TPanelList> lists = PanelListsOf(panel);
  ASSERT_EQ(lists.size(), 7u);
  ASSERT_GT(lists[2].Lines.size(), 1u);
  ASSERT_EQ(lists[2].Lines[1], L"Shell");
  ASSERT_TRUE(ClickAt(PanelEntryRect(lists[2].Handle, 1)));
  HWND menu = WaitForPopupMenu(shell.Process().Pid(), kLong);
  ASSERT_TRUE(menu) << "the Shell menu";
  ASSERT_TRUE(ChooseMenuItem(menu, 1, kLong));

  ASSERT_TRUE(shell.Process().WaitExit(kLong)) << "the restore tool ends the shell";
  EXPECT_TRUE(shell.LogHas(L"Work end"));
  EXPECT_TRUE(WaitFor([] { return ProcessesByName(L"shellback.exe").empty(); }, kLong)) << "the restore tool is done";
  EXPECT_TRUE(WaitFor([] { return StandardExplorers().size() == 1; })) << "explorer.exe is started";
  ExpectRestored(kSaved);
}

TEST(Shellback, WithoutAShellStillRestoresAndEachRunStartsExplorer) {
  TSessionGuard guard;
  TShellRun run;
  // HilightText was never saved: it stays as the session has it, not black.
  Prepare(run, kSaved, 4);
  TColors expected = kSaved;
  expected[4] = 0x00ABCDEF;
  SetSessionColors(expected);
  RegWriteString(HKEY_CURRENT_USER, kColors, kNames[4], ColorText(expected[4]));
  EXPECT_EQ(RunShellback(run), 0u);
  ExpectRestored(expected);
  EXPECT_TRUE(WaitFor([] { return StandardExplorers().size() == 1; }));

  EXPECT_EQ(RunShellback(run), 0u);
  EXPECT_TRUE(WaitFor([] { return StandardExplorers().size() == 2; })) << "a second run starts explorer again";
  EXPECT_TRUE(StandInExplorers().empty());
}

TEST(Shellback, RoundTripFromAStandardShellSessionBackToIt) {
  TSessionGuard guard;
  const TColors before = {0x00102030, 0x00405060, 0x00708090, 0x00A0B0C0, 0x00D0E0F0};
  SetSessionColors(before);
  RegWriteString(HKEY_LOCAL_MACHINE, kWinlogon, L"Shell", L"explorer.exe");
  RegWriteString(HKEY_CURRENT_USER, kWinlogon, L"Shell", L"explorer.exe");

  TShellRun shell(L"Round trip"); // a folder with a blank in its path
  ASSERT_TRUE(shell.SeedCopy(ToolPath(L"explorer"), L"explorer.exe"));
  ASSERT_TRUE(CreateShortcut(shell.PathOf(L"shellback.exe"), DesktopLink(), L"", L"", L""));
  TShellOptions o;
  o.Mode = TShellStart::UnderExplorer;
  ASSERT_TRUE(shell.Start(o));
  // The line gets its "... done" once both registry values are written.
  ASSERT_TRUE(shell.WaitForLog(L"Set default shell: " + shell.ExePath() + L"... done"));
  EXPECT_EQ(shell.Ini(L"WinSettings", L"ActiveTitle"), std::to_wstring(before[0]));
  EXPECT_EQ(shell.Ini(L"WinSettings", L"HilightText"), std::to_wstring(before[4]));
  const std::wstring registered = L"\"" + shell.ExePath() + L"\"";
  EXPECT_EQ(RegReadString(HKEY_LOCAL_MACHINE, kWinlogon, L"Shell"), registered) << "a path with blanks goes quoted";
  EXPECT_EQ(RegReadString(HKEY_CURRENT_USER, kWinlogon, L"Shell"), registered);

  SetSessionColors({0, 0, 0, 0, 0}); // whatever the shell's skin made of them
  EXPECT_EQ(RunShellback(shell), 0u);
  ASSERT_TRUE(shell.Process().WaitExit(10000));
  ExpectRestored(before);
}
