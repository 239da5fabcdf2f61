// Log off from the start panel's Quit menu really ends the session: Wine
// asks every window whether the session may end, ends them, and the shell
// writes "Work end" on its way out. In an executable of its own, since
// nothing of the session outlives it.
#include <gtest/gtest.h>

#include "testbench/Bench.h"
#include "testbench/StartPanelView.h"

namespace {

// Generous: the shell starts slowly on a loaded machine.
constexpr DWORD kLong = 30000;
// Where the entries stand in the System list and the Quit menu.
constexpr int kQuitEntry = 2;
constexpr int kLogOffItem = 2;

TEST(StartPanelLogOff, LogOffEndsEveryProgramOfTheSessionAndTheShellWritesWorkEnd) {
  TShellRun run;
  HWND panel = StartShellWithPanel(run, kLong);
  ASSERT_TRUE(panel) << "the shell's start is done";
  // Another program of the session, which must end with it.
  TProcess& other = run.StartTool(L"appwin", L"/caption:Bystander");
  ASSERT_TRUE(other.WaitForWindow(L"VStandInApp", kLong));

  ASSERT_EQ(SlidePanel(run.Taskbar(), panel, 0, kLong).back(), 0);
  const std::vector<TPanelList> lists = PanelListsOf(panel);
  ASSERT_EQ(lists.size(), 7u);
  ASSERT_GT(lists[2].Lines.size(), std::size_t(kQuitEntry));
  ASSERT_EQ(lists[2].Lines[kQuitEntry], L"Quit");
  ASSERT_TRUE(ClickAt(PanelEntryRect(lists[2].Handle, kQuitEntry)));
  HWND menu = WaitForPopupMenu(run.Process().Pid(), kLong);
  ASSERT_TRUE(menu) << "the Quit menu";
  SaveScreenshot(L"startpanel_quit_menu");
  run.DropAnchor();
  ASSERT_TRUE(ChooseMenuItem(menu, kLogOffItem, kLong));

  const bool shellEnded = run.Process().WaitExit(kLong);
  const bool otherEnded = other.WaitExit(kLong);
  EXPECT_TRUE(shellEnded) << "the shell ends";
  EXPECT_TRUE(otherEnded) << "the other program ends with the session";
  EXPECT_TRUE(run.LogHas(L"Work end"));
  // What still stands when the session did not end (a question of the
  // system's session end, a program that did not answer).
  if (!shellEnded || !otherEnded) {
    SaveScreenshot(L"startpanel_logoff_left");
    for (HWND w : TopLevelWindows()) {
      const TWindowInfo i = DescribeWindow(w);
      if (i.Visible)
        ADD_FAILURE() << "left: pid " << i.Pid << " class \"" << i.ClassName << "\" caption \""
                      << i.Caption << "\"";
    }
  }
}

} // namespace
