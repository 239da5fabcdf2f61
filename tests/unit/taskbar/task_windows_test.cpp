/*
 * Checks which windows count as task windows and which get a taskbar button, using a fake session
 * in place of the system. IsTaskWindow goes through its questions in a fixed order, and
 * TFakeWindows records each one, so the tests can check the order as well as the answer.
 * QualifiesForTaskButton is the wider rule: the application-window flag can give a button to a
 * window that IsTaskWindow turns down.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "FakeWindows.h"

namespace {

constexpr TWnd kApp = 1, kOwner = 2, kHiddenOwner = 3, kW = 10;

struct QualifyCase {
  const char* what;
  TFakeWindow window;
  bool taskWindow; // IsTaskWindow
  bool qualifies;  // QualifiesForTaskButton
};

TEST(TaskWindows, WhichWindowsGetAButton) {
  const TFakeWindow plain;
  // Changes a copy, so plain stays the unmodified starting point and each case differs from it
  // only in what its lambda sets.
  auto with = [&](auto change) { TFakeWindow w = plain; change(w); return w; };
  // The flag does not help every window: a child or a hidden window stays without a button. With
  // an owner, IsTaskWindow depends on that owner: a hidden one lets the flagged window count as a
  // task window, a visible task window does not.
  const QualifyCase cases[] = {
      {"plain visible window", plain, true, true},
      {"child", with([](auto& w) { w.Style |= kWsChild; }), false, false},
      {"no WS_VISIBLE", with([](auto& w) { w.Style = 0; }), false, false},
      {"styled visible, system says hidden", with([](auto& w) { w.Visible = false; }), false, false},
      {"tool window", with([](auto& w) { w.ExStyle = kWsExToolWindow; }), false, false},
      {"MDI child", with([](auto& w) { w.ExStyle = kWsExMdiChild; }), false, false},
      {"tool window with app flag", with([](auto& w) { w.ExStyle = kWsExToolWindow | kWsExAppWindow; }), false, true},
      {"owned, no app flag", with([](auto& w) { w.Owner = kOwner; }), false, false},
      {"owned by a task window, app flag",
       with([](auto& w) { w.Owner = kOwner; w.ExStyle = kWsExAppWindow; }), false, true},
      {"owned by a hidden window, app flag",
       with([](auto& w) { w.Owner = kHiddenOwner; w.ExStyle = kWsExAppWindow; }), true, true},
      {"hidden with app flag", with([](auto& w) { w.ExStyle = kWsExAppWindow; w.Style = 0; w.Visible = false; }),
       false, false},
      {"has a parent", with([](auto& w) { w.Parent = kOwner; }), false, false},
      {"user data 0x7FFFFFFF", with([](auto& w) { w.UserData = 0x7FFFFFFF; }), false, false},
      {"user data 0x7FFFFFFF, app flag", with([](auto& w) { w.UserData = 0x7FFFFFFF; w.ExStyle = kWsExAppWindow; }),
       false, true},
  };
  for (const auto& c : cases) {
    // A new session for each case, always with both owners present, so that an owner chain leads
    // to a window that exists.
    TFakeWindows q;
    q.Windows[kOwner] = plain;
    q.Windows[kHiddenOwner] = with([](auto& w) { w.Style = 0; w.Visible = false; });
    q.Windows[kW] = c.window;
    EXPECT_EQ(IsTaskWindow(q, kW), c.taskWindow) << c.what;
    EXPECT_EQ(QualifiesForTaskButton(q, kW, kApp), c.qualifies) << c.what;
  }
}

TEST(TaskWindows, DeadWindowsAndTheApplicationWindowNeverQualify) {
  TFakeWindows q;
  // An ordinary visible window that would get a button under any other handle; only its being the
  // application window rules it out.
  q.Windows[kApp] = TFakeWindow{};
  EXPECT_FALSE(IsTaskWindow(q, kW));
  EXPECT_FALSE(QualifiesForTaskButton(q, kW, kApp));
  EXPECT_FALSE(QualifiesForTaskButton(q, kApp, kApp));
  EXPECT_FALSE(QualifiesForTaskButton(q, 0, kApp));
}

TEST(TaskWindows, StepsAreAskedInOrderAndStopAtTheFirstFailure) {
  TFakeWindows q;
  EXPECT_FALSE(IsTaskWindow(q, kW));
  // For a dead window the first question settles it, and nothing else is asked.
  EXPECT_EQ(q.Asked, (std::vector<std::string>{"Exists"}));

  q.Windows[kW] = TFakeWindow{};
  q.Asked.clear();
  EXPECT_TRUE(IsTaskWindow(q, kW));
  EXPECT_EQ(q.Asked, (std::vector<std::string>{"Exists", "Style", "IsVisible", "ExStyle", "Owner", "Parent",
                                                "UserData"}));

  q.Windows[kW].ExStyle = kWsExToolWindow;
  q.Asked.clear();
  EXPECT_FALSE(IsTaskWindow(q, kW));
  // The tool window style ends the check, so owner, parent and user data are never read.
  EXPECT_EQ(q.Asked, (std::vector<std::string>{"Exists", "Style", "IsVisible", "ExStyle"}));
}

// Real owner chains never loop; a forged one must end after 64 steps, with
// the answer "no task window" for either window of the loop.
TEST(TaskWindows, AnOwnerChainThatLoopsEndsWithNoTaskWindow) {
  TFakeWindows q;
  // The two windows own each other, and both are visible with the application-window flag, so no
  // step finds a reason to stop early.
  q.Windows[kW] = TFakeWindow{kWsVisible, kWsExAppWindow, true, kOwner};
  q.Windows[kOwner] = TFakeWindow{kWsVisible, kWsExAppWindow, true, kW};
  for (TWnd w : {kW, kOwner}) {
    q.Asked.clear();
    EXPECT_FALSE(IsTaskWindow(q, w)) << w;
    EXPECT_EQ(std::count(q.Asked.begin(), q.Asked.end(), "Owner"), 65) << "the first window and 64 steps";
    EXPECT_TRUE(QualifiesForTaskButton(q, w, kApp)) << "the application-window flag still gives it a button";
  }
}

} // namespace
