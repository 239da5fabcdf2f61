// The shell in a session as a user's session has it: the standard shell was
// ended before the shell started (nothing of it tidied up by anybody else),
// programs come and go, the desktop and full-screen programs come to the
// front, and the shell and those programs live on.
#include <gtest/gtest.h>

#include <string>

#include "testbench/Bench.h"

namespace {

std::wstring SystemProgram(const wchar_t* name) {
  wchar_t dir[MAX_PATH] = {};
  GetSystemDirectoryW(dir, MAX_PATH);
  return std::wstring(dir) + L"\\" + name;
}

// The process is alive and its window answers a message sent to it.
bool Answers(const TProcess& p, HWND w) { return p.Running() && SendWithTimeout(w, WM_NULL).has_value(); }

} // namespace

// Started from Wine's own session, the shell ends Wine's explorer itself.
TEST(Session, LivesWhenTheDesktopAndFullScreenProgramsComeToTheFront) {
  TShellRun run;
  TShellOptions o;
  o.Mode = TShellStart::UnderWineExplorer;
  ASSERT_TRUE(run.Start(o));
  EXPECT_TRUE(ProcessesByName(L"explorer.exe").empty());
  ASSERT_TRUE(run.WaitForFormsMade());
  const HWND desktop = WaitForWindow({L"TfrmDesktop", std::nullopt, false, run.Process().Pid(), true}, 10000);
  ASSERT_TRUE(desktop) << "the desktop did not show";

  // A program opened and closed: the desktop is what comes to the front.
  TProcess notepad = TProcess::Start(SystemProgram(L"notepad.exe"));
  const HWND editor = notepad.WaitForWindow(L"Notepad", 10000);
  ASSERT_TRUE(editor);
  ASSERT_TRUE(BringToFront(editor));
  Post(editor, WM_CLOSE);
  ASSERT_TRUE(notepad.WaitExit());
  EXPECT_TRUE(Answers(run.Process(), run.Taskbar())) << "the shell ended after the last program closed";

  // A click on the wallpaper brings the desktop to the front.
  ASSERT_TRUE(ClickAt({300, 300, 302, 302}));
  EXPECT_TRUE(WaitFor([&] { return GetForegroundWindow() == desktop || !run.Process().Running(); }));
  EXPECT_TRUE(Answers(run.Process(), desktop)) << "the shell ended when its desktop came to the front";

  // A full-screen program in front.
  TProcess& player = run.StartTool(L"appwin", L"/fullscreen /caption:Player");
  const HWND screen = WaitForWindow({L"VStandInApp", L"Player", false, player.Pid(), true});
  ASSERT_TRUE(screen);
  BringToFront(screen);
  EXPECT_TRUE(Answers(player, screen)) << "a full-screen program ended when it came to the front";
  EXPECT_TRUE(Answers(run.Process(), run.Taskbar()));
  Post(screen, WM_CLOSE);
  ASSERT_TRUE(player.WaitExit());
  EXPECT_TRUE(Answers(run.Process(), desktop));
}
