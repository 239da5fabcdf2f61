/*
 * Exercises SetDefaultShell, AutorunAll and the two list splitters on the in-memory shell system.
 * A test fills registry keys, folders or win.ini, makes the call for one platform family, and then
 * compares the recorded events, the remaining values and the log lines. The boolean given to
 * AutorunAll says whether a standard shell is running: with false the program acts as the shell
 * itself and works through the machine-wide places too, with true it keeps to the user's RunOnce
 * key.
 */
#include <gtest/gtest.h>

#include "shellintegration/FakeShellSystem.h"

using Events = std::vector<std::wstring>;
constexpr auto LM = TRegRoot::LocalMachine;
constexpr auto CU = TRegRoot::CurrentUser;

TEST(SetDefaultShell, NtWritesWinlogonMachineWideThenPerUserAndLogs) {
  TFakeShellSystem sys;
  TFakeRunLog log;
  SetDefaultShell(TPlatformFamily::NT, sys, L"C:\\Program Files\\Velmora\\v_shell.exe", &log);
  const std::wstring quoted = L"\"C:\\Program Files\\Velmora\\v_shell.exe\"";
  // The path holds a blank and is therefore stored in quotes, while the log line below shows it
  // without them.
  EXPECT_EQ(sys.Events, (Events{L"write HKLM\\" + std::wstring(kWinlogonKey) + L":Shell=" + quoted,
                                L"write HKCU\\" + std::wstring(kWinlogonKey) + L":Shell=" + quoted}));
  EXPECT_EQ(log.Lines, (Events{L"Set default shell: C:\\Program Files\\Velmora\\v_shell.exe... done"}));
  EXPECT_TRUE(sys.SystemIni.empty());

  sys.Events.clear();
  SetDefaultShell(TPlatformFamily::NT, sys, L"explorer.exe", nullptr);
  // The second call replaced the earlier value, so position 0 holds the new text, which has no
  // blank and stays unquoted.
  EXPECT_EQ(*sys.Key(LM, kWinlogonKey)->at(0).Text, L"explorer.exe");
  EXPECT_EQ(*sys.Key(CU, kWinlogonKey)->at(0).Text, L"explorer.exe");
  EXPECT_EQ(log.Lines.size(), 1u); // no log given, nothing logged
}

TEST(SetDefaultShell, NineXWritesSystemIniInShortForm) {
  TFakeShellSystem sys;
  sys.ShortPaths[L"C:\\Program Files\\Velmora\\v_shell.exe"] = L"C:\\PROGRA~1\\VELMORA\\V_SHELL.EXE";
  SetDefaultShell(TPlatformFamily::Win9x, sys, L"C:\\Program Files\\Velmora\\v_shell.exe", nullptr);
  EXPECT_EQ(sys.SystemIni[L"boot/shell"], L"C:\\PROGRA~1\\VELMORA\\V_SHELL.EXE");
  // On 9x the shell is set through system.ini alone; not even an empty registry key is left
  // behind.
  EXPECT_TRUE(sys.Keys.empty());

  SetDefaultShell(TPlatformFamily::Win9x, sys, L"explorer.exe", nullptr); // no "\": no short form asked
  EXPECT_EQ(sys.SystemIni[L"boot/shell"], L"explorer.exe");

  // No short form to be had (a volume without 8.3 names): quoted, never bare.
  SetDefaultShell(TPlatformFamily::Win9x, sys, L"D:\\My Shell\\v_shell.exe", nullptr);
  EXPECT_EQ(sys.SystemIni[L"boot/shell"], L"\"D:\\My Shell\\v_shell.exe\"");
}

namespace {

// Every start-up place filled, each entry naming where it came from.
void FillStartupPlaces(TFakeShellSystem& sys) {
  // Two values in one key make it visible whether each is deleted right after its own launch or
  // only after both have run.
  sys.AddValue(LM, kRunOnceKey, L"a", L"lm-runonce-1");
  sys.AddValue(LM, kRunOnceKey, L"b", L"lm-runonce-2");
  sys.AddValue(LM, kRunKey, L"a", L"lm-run");
  sys.AddValue(LM, kRunKey, L"bin", std::nullopt); // not text: skipped
  sys.AddValue(CU, kRunKey, L"a", L"cu-run");
  sys.AddValue(CU, kRunOnceKey, L"a", L"cu-runonce");
  // The policy value is one string holding several commands split at blanks. The quotes keep C:\a
  // b\lm-pol-2.exe together, so this gives two launches and not three.
  sys.AddValue(LM, kPoliciesExplorerKey, L"Run", L"lm-pol-1 \"C:\\a b\\lm-pol-2.exe\"");
  sys.AddValue(CU, kPoliciesExplorerKey, L"Run", L"cu-pol");
  sys.UserStartup = L"C:\\U\\Startup";
  sys.CommonStartup = L"C:\\All\\Startup";
  // Of these, visible.lnk and the subfolder sub are expected to be opened; the dot entries and the
  // flagged desktop.ini are passed over.
  sys.Folders[L"C:\\U\\Startup"] = {{L"."}, {L".."}, {L"visible.lnk"}, {L"desktop.ini", true}, {L"sub"}};
  sys.Folders[L"C:\\All\\Startup"] = {{L"."}, {L".."}, {L"common.lnk"}};
  // The empty piece between the two commas must not become a launch, and the blank after the first
  // comma is not part of w2.exe.
  sys.WinIni[L"windows/run"] = L"w1.exe, w2.exe,,w3.exe";
}

} // namespace

TEST(AutorunAll, AsTheShellOnNtRunsEveryPlaceInOrderAndEmptiesRunOnce) {
  TFakeShellSystem sys;
  TFakeRunLog log;
  FillStartupPlaces(sys);
  AutorunAll(TPlatformFamily::NT, sys, false, log);
  const std::wstring lmOnce = L"HKLM\\" + std::wstring(kRunOnceKey) + L":";
  const std::wstring cuOnce = L"HKCU\\" + std::wstring(kRunOnceKey) + L":";
  // Each RunOnce value is deleted straight after its launch and before the next one starts.
  // Nothing from win.ini appears, because NT does not use that list here.
  EXPECT_EQ(sys.Events, (Events{
                            L"run lm-runonce-1", L"delete " + lmOnce + L"a",
                            L"run lm-runonce-2", L"delete " + lmOnce + L"b",
                            L"run lm-run",
                            L"run cu-run",
                            L"open C:\\U\\Startup\\visible.lnk in C:\\U\\Startup",
                            L"open C:\\U\\Startup\\sub in C:\\U\\Startup",
                            L"open C:\\All\\Startup\\common.lnk in C:\\All\\Startup",
                            L"run cu-runonce", L"delete " + cuOnce + L"a",
                            L"run lm-pol-1", L"run \"C:\\a b\\lm-pol-2.exe\"",
                            L"run cu-pol",
                        }));
  EXPECT_TRUE(sys.Key(LM, kRunOnceKey)->empty());
  EXPECT_TRUE(sys.Key(CU, kRunOnceKey)->empty());
  EXPECT_EQ(sys.Key(LM, kRunKey)->size(), 2u); // Run values stay, the odd one too
  EXPECT_TRUE(log.Lines.empty());
}

TEST(AutorunAll, On64BitWindowsBothMachineViewsOfRunOnceAndRunRun) {
  TFakeShellSystem sys;
  TFakeRunLog log;
  sys.TwoViews = true;
  sys.AddValue(LM, kRunOnceKey, L"a", L"once-64");
  sys.AddValue(TRegRoot::LocalMachine32, kRunOnceKey, L"a", L"once-32");
  sys.AddValue(LM, kRunKey, L"a", L"run-64");
  sys.AddValue(TRegRoot::LocalMachine32, kRunKey, L"a", L"run-32");
  sys.AddValue(CU, kRunKey, L"a", L"run-cu");
  AutorunAll(TPlatformFamily::NT, sys, false, log);
  const std::wstring once32 = L"HKLM32\\" + std::wstring(kRunOnceKey) + L":a";
  // The seven events are launch and delete for each machine view of RunOnce, which makes four,
  // then Run in both views and Run of the user. RunOnce is finished in both views before Run
  // begins.
  EXPECT_EQ(Events(sys.Events.begin(), sys.Events.begin() + 7),
            (Events{L"run once-64", L"delete HKLM\\" + std::wstring(kRunOnceKey) + L":a", L"run once-32",
                    L"delete " + once32, L"run run-64", L"run run-32", L"run run-cu"}));
  EXPECT_TRUE(sys.Key(TRegRoot::LocalMachine32, kRunOnceKey)->empty());

  // Under a standard shell the machine-wide lists stay untouched in both views.
  TFakeShellSystem under;
  under.TwoViews = true;
  under.AddValue(TRegRoot::LocalMachine32, kRunOnceKey, L"a", L"once-32");
  // This system holds nothing but a machine-wide value, so under a standard shell there is nothing
  // to launch or delete.
  AutorunAll(TPlatformFamily::NT, under, true, log);
  EXPECT_TRUE(under.Events.empty());
}

TEST(AutorunAll, AsTheShellOnNineXUsesWinIniAndOnlyTheUserStartupFolder) {
  TFakeShellSystem sys;
  TFakeRunLog log;
  FillStartupPlaces(sys);
  // Makes the middle entry of the win.ini list fail, to show that its neighbours still start.
  sys.ThrowOnRun = L"w2.exe";
  AutorunAll(TPlatformFamily::Win9x, sys, false, log);
  // Takes the last four events; w2.exe leaves none, so w3.exe comes directly after w1.exe.
  Events tail(sys.Events.end() - 4, sys.Events.end());
  EXPECT_EQ(tail, (Events{L"run cu-runonce", L"delete HKCU\\" + std::wstring(kRunOnceKey) + L":a",
                          L"run w1.exe", L"run w3.exe"}));
  for (const std::wstring& e : sys.Events) {
    EXPECT_EQ(e.find(L"common.lnk"), std::wstring::npos);
    EXPECT_EQ(e.find(L"pol"), std::wstring::npos);
  }
  // The one failure gives one line, made of the routine's name and the text of the exception.
  EXPECT_EQ(log.Lines, (Events{L"AutorunAll: cannot start"}));
}

TEST(AutorunAll, MissingRunOnceKeysAreCreatedOnlyWhenValuesAreToBeDeleted) {
  TFakeShellSystem sys;
  TFakeRunLog log;
  AutorunAll(TPlatformFamily::NT, sys, true, log);
  // Under a standard shell RunOnce is read without being created, so the registry stays as empty
  // as it was.
  EXPECT_TRUE(sys.Keys.empty());
  AutorunAll(TPlatformFamily::NT, sys, false, log);
  // As the shell itself, AutorunAll opens the RunOnce keys for deletion and thereby creates them,
  // while the Run and policy keys are only looked for and stay missing.
  EXPECT_NE(sys.Key(LM, kRunOnceKey), nullptr);
  EXPECT_NE(sys.Key(CU, kRunOnceKey), nullptr);
  EXPECT_EQ(sys.Key(LM, kRunKey), nullptr);
  EXPECT_EQ(sys.Key(LM, kPoliciesExplorerKey), nullptr);
  EXPECT_TRUE(sys.Events.empty());
}

TEST(AutorunAll, UnderAStandardShellOnlyUserRunOnceRunsAndStays) {
  for (TPlatformFamily family : {TPlatformFamily::NT, TPlatformFamily::Win9x}) {
    // Fresh fakes for each family, so that events and values of the first pass cannot leak into
    // the second.
    TFakeShellSystem sys;
    TFakeRunLog log;
    FillStartupPlaces(sys);
    AutorunAll(family, sys, true, log);
    EXPECT_EQ(sys.Events, (Events{L"run cu-runonce"}));
    // The value was run but not removed: deletion belongs to the case where the program is the
    // shell.
    EXPECT_EQ(sys.Key(CU, kRunOnceKey)->size(), 1u);
  }
}

TEST(AutorunAll, RunForDosLogsAFailedPieceAndGoesOn) {
  TFakeShellSystem sys;
  TFakeRunLog log;
  // The double blank after one.exe must not yield an empty command.
  sys.AddValue(CU, kPoliciesExplorerKey, L"Run", L"one.exe  two.exe three.exe");
  sys.ThrowOnRun = L"two.exe";
  AutorunAll(TPlatformFamily::NT, sys, false, log);
  EXPECT_EQ(sys.Events, (Events{L"run one.exe", L"run three.exe"}));
  // The failure is caught for the single piece, which is why three.exe still runs and the line
  // carries the name RunForDos, not AutorunAll as with a failed win.ini entry.
  EXPECT_EQ(log.Lines, (Events{L"RunForDos: cannot start"}));
}

TEST(AutorunAll, SplittingRunLists) {
  EXPECT_EQ(SplitRunList(L"single.exe"), (Events{L"single.exe"}));
  // A run list is split at commas only, so an argument such as /x stays with its program; a policy
  // value is split at blanks outside quotes.
  EXPECT_EQ(SplitRunList(L"a.exe,b.exe /x"), (Events{L"a.exe", L"b.exe /x"}));
  // Pieces that hold nothing but blanks are dropped, which leaves an empty list and not two empty
  // commands.
  EXPECT_EQ(SplitRunList(L" , "), Events{});
  EXPECT_EQ(SplitPolicyRun(L"a.exe b.exe"), (Events{L"a.exe", L"b.exe"}));
  EXPECT_EQ(SplitPolicyRun(L"\"C:\\Program Files\\x.exe\" y.exe"), (Events{L"\"C:\\Program Files\\x.exe\"", L"y.exe"}));
  EXPECT_EQ(SplitPolicyRun(L""), Events{});
}
