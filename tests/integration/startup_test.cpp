// The shell's start and end as another program sees them: the log, the
// taskbar window, the single instance, the end-of-session request, the crash
// check with its restore offer, and what a start under a standard shell saves.
#include <gtest/gtest.h>

#include "testbench/Bench.h"

namespace {

// The tests run the shell as a process of its own through TShellRun and judge it from outside, by
// its log, registry and ini values, windows and exit. Whatever the shell is to find at start-up is
// seeded before Start, because a later write would miss the code that reads it. A wait for a log
// line or a window then follows, since the shell works on while the test reads. Where a message
// box holds up the start, WaitForTaskbar is off, and the box is found by process id and answered.
const wchar_t kWinlogon[] = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon";

// The restore offer is a standard message box of the shell's process.
HWND FindRestoreQuestion(DWORD pid, DWORD timeoutMs) {
  // #32770 is the class of every standard dialog, so the process id is what keeps other programs'
  // boxes out. The caption is left open, which lets the tests find the shell's error boxes with
  // this too.
  return WaitForWindow(TWindowFilter{L"#32770", std::nullopt, false, pid, true}, timeoutMs);
}

// A failed ASSERT leaves only this helper, not the calling test, so callers follow it with a check
// of what the answer should cause.
void Answer(HWND box, int id) {
  HWND button = GetDlgItem(box, id);
  ASSERT_TRUE(button);
  // This has the form of a button's own click notice: the id in the low word, BN_CLICKED in the
  // high word and the button's handle in LPARAM.
  Post(box, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(button));
}

// The arrangement of minimised windows, put back when the test ends.
class TArrangementGuard {
public:
  // The setting belongs to the session and outlives the shell, so the guard must be made before
  // the test changes it.
  TArrangementGuard() : arrange_(SessionState().Arrange) {}
  ~TArrangementGuard() {
    // A negative value counts as not known, and then nothing is put back.
    if (arrange_ >= 0) SetMinimizedArrangement(arrange_);
  }

private:
  int arrange_;
};

// An old log in the shell's own format, as a previous run leaves it.
std::wstring OldLog(const std::wstring& lines) {
  // The heading and an empty line come first; callers end each of their lines with \r\n.
  return L"   *** Velmora Shell Replacement log - 1/1/2026 ***\r\n\r\n" + lines;
}

} // namespace

TEST(Startup, FreshStartLogsTheSpineAndRefusesASecondInstance) {
  // Declared before the run, so it is destroyed after it and has the last word on the setting.
  TArrangementGuard arrangement;
  // Starts without ARW_HIDE, so that the flag can only be there later if it was added: 2 | 4 = 6
  // becomes 14 with the 8 of ARW_HIDE.
  ASSERT_TRUE(SetMinimizedArrangement(ARW_TOPLEFT | ARW_UP));
  TShellRun run;
  ASSERT_TRUE(run.Start());
  ASSERT_TRUE(run.WaitForLog(L"... done"));
  EXPECT_EQ(SessionState().Arrange, ARW_TOPLEFT | ARW_UP | ARW_HIDE) << "minimised windows hidden, as by a shell";
  auto lines = run.LogLines();
  // Heading, empty line and the four entries looked for below make six; the ASSERT also guards the
  // indexing that follows.
  ASSERT_GE(lines.size(), 6u);
  EXPECT_EQ(lines[0].rfind(L"   *** Velmora Shell Replacement log - ", 0), 0u);
  EXPECT_EQ(lines[0].substr(lines[0].size() - 4), L" ***");
  EXPECT_EQ(lines[1], L"");
  EXPECT_TRUE(run.LogHas(L" Run on Windows start"));
  EXPECT_TRUE(run.LogHas(L" Result of setting shell hook: 1"));
  EXPECT_TRUE(run.LogHas(L" Result of setting keyboard hook: 1"));
  std::wstring exe = run.ExePath();
  // A path with a space needs quotes to stay one program name: C:\my dir\a.exe is registered as
  // "C:\my dir\a.exe", while C:\dir\a.exe stays bare.
  std::wstring command = exe.find(L' ') == std::wstring::npos ? exe : L"\"" + exe + L"\"";
  EXPECT_TRUE(run.LogHas(L"Set default shell: " + command + L"... done"));
  EXPECT_EQ(RegReadString(HKEY_CURRENT_USER, kWinlogon, L"Shell"), command);
  EXPECT_EQ(RegReadString(HKEY_LOCAL_MACHINE, kWinlogon, L"Shell"), command);

  HWND bar = FindTopWindow(L"TfrmTaskbar", L"TaskBar");
  ASSERT_TRUE(bar);
  EXPECT_TRUE(WaitFor([bar] { return IsWindowVisible(bar) != FALSE; })) << "shown when the message loop starts";
  EXPECT_TRUE(GetWindowLongW(bar, GWL_EXSTYLE) & WS_EX_TOPMOST);

  // A second start brings the running shell forward instead.
  TTestWindow other;
  // The shell must first lose the foreground, or the last check could pass without the second
  // start doing anything.
  other.Run([&] { SetForegroundWindow(other.Handle()); });
  ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == other.Handle(); }));
  TProcess second = TProcess::Start(exe, L"", run.Dir());
  ASSERT_TRUE(second.Valid());
  EXPECT_TRUE(second.WaitExit(10000)) << "a second instance ends at once";
  // No process id in the filter, so a taskbar made by the second process would be counted as well.
  EXPECT_EQ(FindTopWindows(TWindowFilter{L"TfrmTaskbar"}).size(), 1u);
  EXPECT_TRUE(run.Process().Running());
  EXPECT_TRUE(WaitFor([&] { return DescribeWindow(GetForegroundWindow()).Pid == run.Process().Pid(); }))
      << "the running shell comes forward";
}

TEST(Startup, EndOfSessionQueryEndsTheShellWithWorkEnd) {
  TShellRun run;
  ASSERT_TRUE(run.Start());
  ASSERT_TRUE(run.WaitForLog(L"... done"));
  // What the restore tool does: class "TfrmTaskbar", caption "Taskbar" compared case-blind.
  HWND bar = FindTopWindow(L"TfrmTaskbar", L"Taskbar", /*caseBlind=*/true);
  ASSERT_TRUE(bar);
  // Only the query is posted, with no WM_ENDSESSION after it: the shell has to end on the query
  // alone.
  ASSERT_TRUE(Post(bar, WM_QUERYENDSESSION, 1, 0));
  EXPECT_TRUE(run.Process().WaitExit(10000));
  auto lines = run.LogLines();
  ASSERT_FALSE(lines.empty());
  const std::wstring& last = lines.back();
  EXPECT_EQ(last.substr(last.size() - 8), L"Work end");
}

TEST(Startup, SuspiciousOldLogBringsTheRestoreOfferAndYesGivesTheSessionBack) {
  TShellRun run;
  // This log has a start but neither "Work end" nor the line about the main panel, either of which
  // would prevent the offer.
  ASSERT_TRUE(run.SeedText(L"v_shell.log", OldLog(L"10:00:00 Run on Windows start\r\n")));
  // A program named explorer.exe in the shell's own (and current) folder is
  // never the one started.
  ASSERT_TRUE(run.SeedCopy(ToolPath(L"explorer"), L"explorer.exe"));
  TShellOptions o;
  o.WaitForTaskbar = false;
  ASSERT_TRUE(run.Start(o));
  HWND box = FindRestoreQuestion(run.Process().Pid(), 15000);
  ASSERT_TRUE(box) << "no restore question";
  EXPECT_TRUE(run.LogHas(L"Run on Windows start"));
  Answer(box, IDYES);
  ASSERT_TRUE(run.WaitForLog(L"Work end", 10000));
  EXPECT_TRUE(run.LogHas(L"Set default shell: explorer.exe... done"));
  EXPECT_EQ(RegReadString(HKEY_CURRENT_USER, kWinlogon, L"Shell"), L"explorer.exe");
  EXPECT_TRUE(WaitFor([] { return !StandardExplorers().empty(); }, 10000)) << "explorer started from the Windows folder";
  // Checked after the real explorer has appeared, when a wrongly chosen copy would have had its
  // chance to start.
  EXPECT_TRUE(FindTopWindows(TWindowFilter{TShellRun::kExplorerClass}).empty()) << "the planted explorer.exe ran";
  // The rest of the start-up is skipped: no registration as the shell, no
  // tray host, and no clock (whose first tick would also show the desktop).
  const DWORD pid = run.Process().Pid();
  HWND bar = WaitForWindow(TWindowFilter{L"TfrmTaskbar", std::nullopt, false, pid}, 10000);
  ASSERT_TRUE(bar);
  // The absences below mean something only once the start-up has come this far.
  ASSERT_TRUE(run.WaitForLog(L"WMDisplayChange", 10000)) << "the other forms are made and the bar is placed";
  EXPECT_FALSE(run.LogHas(L"Set default shell: " + run.ExePath()));
  EXPECT_FALSE(FindTopWindow(TWindowFilter{L"Shell_TrayWnd", std::nullopt, false, pid}));
  HWND clock = ClockButton(bar);
  ASSERT_TRUE(clock);
  // The clock ticks twice a second: four ticks' time without a caption.
  EXPECT_FALSE(WaitFor([&] { return !CaptionOf(clock).empty(); }, 2000)) << CaptionOf(clock);
  EXPECT_FALSE(FindTopWindow(TWindowFilter{L"TfrmDesktop", std::nullopt, false, pid, true}));
  for (DWORD explorer : ProcessesByName(L"explorer.exe")) TerminatePid(explorer);
}

TEST(Startup, NoRestoreOfferWhenTheOldLogEndedWellOrReachedTheStartPanel) {
  const std::wstring logs[] = {
      OldLog(L"10:00:00 Run on Windows start\r\n10:05:00 Work end\r\n"),
      OldLog(L"10:00:00 Run on Windows start\r\n10:01:00 Main panel is shown first time\r\n"),
  };
  for (const std::wstring& log : logs) {
    TShellRun run;
    ASSERT_TRUE(run.SeedText(L"v_shell.log", log));
    ASSERT_TRUE(run.Start());
    ASSERT_TRUE(run.WaitForLog(L"... done"));
    // No waiting is needed: the question comes before the registration, which is already logged
    // here.
    EXPECT_FALSE(FindRestoreQuestion(run.Process().Pid(), 0));
    // The shell must be gone before the next round, or that start would be refused as a second
    // instance.
    EXPECT_TRUE(run.Stop());
  }
}

TEST(Startup, UnderExplorerSavesWorkAreaAndColoursAndNeverAsks) {
  TArrangementGuard arrangement;
  ASSERT_TRUE(SetMinimizedArrangement(ARW_TOPLEFT | ARW_UP));
  TShellRun run;
  // The same log brings the offer in a start as the shell, so its absence here is due to the
  // explorer mode.
  ASSERT_TRUE(run.SeedText(L"v_shell.log", OldLog(L"10:00:00 Run on Windows start\r\n")));
  RECT wa{};
  // Read before the start, because the shell later sets a work area of its own.
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &wa, 0);
  TShellOptions o;
  o.Mode = TShellStart::UnderExplorer;
  ASSERT_TRUE(run.Start(o));
  ASSERT_TRUE(run.WaitForLog(L"... done"));
  EXPECT_TRUE(run.LogHas(L"Run under explorer"));
  EXPECT_TRUE(run.Explorer().WaitExit()) << "the running explorer is ended";
  EXPECT_FALSE(FindRestoreQuestion(run.Process().Pid(), 0));
  EXPECT_EQ(run.Ini(L"WinSettings", L"ScreenLeft"), std::to_wstring(wa.left));
  EXPECT_EQ(run.Ini(L"WinSettings", L"ScreenRight"), std::to_wstring(wa.right));
  EXPECT_EQ(run.Ini(L"WinSettings", L"ScreenBottom"), std::to_wstring(wa.bottom));
  // Colours are stored as the decimal COLORREF, 0x00BBGGRR: pure blue, 0x00FF0000, is written as
  // 16711680.
  EXPECT_EQ(run.Ini(L"WinSettings", L"ActiveTitle"), std::to_wstring(GetSysColor(COLOR_ACTIVECAPTION)));
  EXPECT_EQ(run.Ini(L"WinSettings", L"GradientActiveTitle"), std::to_wstring(GetSysColor(COLOR_GRADIENTACTIVECAPTION)));
  EXPECT_EQ(run.Ini(L"WinSettings", L"TitleText"), std::to_wstring(GetSysColor(COLOR_CAPTIONTEXT)));
  EXPECT_EQ(run.Ini(L"WinSettings", L"Hilight"), std::to_wstring(GetSysColor(COLOR_HIGHLIGHT)));
  EXPECT_EQ(run.Ini(L"WinSettings", L"HilightText"), std::to_wstring(GetSysColor(COLOR_HIGHLIGHTTEXT)));
  EXPECT_EQ(SessionState().Arrange, ARW_TOPLEFT | ARW_UP) << "minimised windows are the standard shell's business";
}

TEST(Startup, AsTheShellWinSettingsStaysAsItWas) {
  TShellRun run;
  // A marker that a save of the real screen edge would overwrite.
  ASSERT_TRUE(run.SeedIni(L"WinSettings", L"ScreenRight", L"777"));
  ASSERT_TRUE(run.Start());
  ASSERT_TRUE(run.WaitForLog(L"... done"));
  EXPECT_EQ(run.Ini(L"WinSettings", L"ScreenRight"), L"777");
  // The last argument is the fallback for a missing key, so getting it back shows that no colour
  // was saved.
  EXPECT_EQ(run.Ini(L"WinSettings", L"ActiveTitle", L"none"), L"none");
}

TEST(Startup, AnUnwritableDataFolderLeavesTheStandardShellRunning) {
  TShellRun run;
  // A folder where a configuration write puts its temporary file: nothing
  // can be written there (Wine run as root ignores read-only folders).
  ASSERT_TRUE(MakeDirs(run.PathOf(L"v_shell.ini.tmp")));
  // This log ended well, so the box found below cannot be the restore offer.
  const std::wstring oldLog = OldLog(L"10:00:00 Work end\r\n");
  ASSERT_TRUE(run.SeedText(L"v_shell.log", oldLog));
  TShellOptions o;
  o.Mode = TShellStart::UnderExplorer;
  o.WaitForTaskbar = false;
  o.WritesLog = false;
  ASSERT_TRUE(run.Start(o));
  HWND box = FindRestoreQuestion(run.Process().Pid(), 15000);
  ASSERT_TRUE(box) << "the user is not told";
  EXPECT_NE(DescribeWindow(box).Caption.find(L"Velmora"), std::wstring::npos);
  Answer(box, IDOK);
  EXPECT_TRUE(run.Process().WaitExit(10000)) << "the shell does not end";
  // Looked at after the shell has ended, when it can no longer end explorer.
  EXPECT_TRUE(run.Explorer().Running()) << "the standard shell was ended";
  EXPECT_EQ(ReadAnsiText(run.LogPath()), oldLog) << "the old log is left as it was";
  EXPECT_TRUE(FindTopWindows(TWindowFilter{TShellRun::kTaskbarClass}).empty());
}

TEST(Startup, MissingSkinFileIsShownThenTheShellEndsCleanly) {
  TShellRun run;
  ASSERT_TRUE(run.SeedIni(L"General", L"Skin", L"No such skin"));
  TShellOptions o;
  o.WaitForTaskbar = false;
  ASSERT_TRUE(run.Start(o));
  const std::wstring text =
      L"Erron on load application. Cannot find skin file\r\nTry to run application one time more or reinstall it.";
  HWND box = FindRestoreQuestion(run.Process().Pid(), 20000);
  ASSERT_TRUE(box) << "the message box";
  wchar_t shown[512] = {};
  GetDlgItemTextW(box, 0xFFFF, shown, 512); // the box's static text
  EXPECT_EQ(std::wstring(shown), text);
  EXPECT_TRUE(run.LogHas(L"Erron on load application. Cannot find skin file"));
  EXPECT_TRUE(run.Process().Running()) << "nothing ends before the message is acknowledged";

  Answer(box, IDOK);
  ASSERT_TRUE(run.Process().WaitExit(10000)) << "acknowledged: the shell ends by itself";
  // The exit code counts only after the process has ended, hence the ASSERT on the wait above.
  EXPECT_EQ(run.Process().ExitCode(), 0u) << "no fault on the way out";
  const auto lines = run.LogLines();
  ASSERT_FALSE(lines.empty());
  // With this last line the next start does not take the run for a crash.
  EXPECT_NE(lines.back().find(L"Work end"), std::wstring::npos) << "the last line";
}
