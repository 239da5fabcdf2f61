/*
 * Drives TTaskButtons with shell events, direct calls and clicks, and compares its button list
 * with the windows of a fake session. TFakeWindows supplies the facts about windows and records
 * restoring, minimising and raising, while FakeView records button changes and measures text.
 * Adding or redrawing sets a button's hint; its visible caption is only worked out by Layout. A
 * test that checks captions therefore has to call Layout again after each change.
 */
#include <gtest/gtest.h>

#include "FakeWindows.h"

namespace {

constexpr TWnd kApp = 1, kA = 10, kB = 11, kC = 12, kTool = 13;

// Buttons on screen as the view sees them; text is measured six pixels a
// character, seven while the button is bold (active).
class FakeView : public ITaskButtonView {
public:
  // Must be set before the first Layout, because TextWidth looks up the button's Active state
  // through it.
  const TTaskButtons* Model = nullptr;
  std::vector<std::string> Calls;
  void ButtonAdded(size_t i) override { Calls.push_back("add " + std::to_string(i)); }
  void ButtonRemoved(size_t i) override { Calls.push_back("remove " + std::to_string(i)); }
  void ButtonChanged(size_t i) override { Calls.push_back("change " + std::to_string(i)); }
  int TextWidth(size_t i, std::wstring_view text) override {
    return int(text.size()) * (Model->Buttons()[i].Active ? 7 : 6);
  }
};

struct Fixture {
  TFakeWindows windows;
  FakeView view;
  // Declared after windows and view, since it is constructed with both and members are built in
  // order of declaration. The view gets its pointer back to the model only in the constructor
  // body.
  TTaskButtons tasks{windows, view};
  Fixture() {
    view.Model = &tasks;
    tasks.AppWindow = kApp;
    windows.Windows[kApp] = TFakeWindow{};
    windows.Windows[kA].Caption = L"  Alpha  ";
    windows.Windows[kB].Caption = L"Beta";
    windows.Windows[kC].Caption = L"Gamma";
    windows.Windows[kTool] = TFakeWindow{kWsVisible, kWsExToolWindow};
  }
  std::vector<TWnd> Order() const {
    std::vector<TWnd> o;
    for (auto& b : tasks.Buttons()) o.push_back(b.Window);
    return o;
  }
};

TEST(TaskButtons, ShellEventsKeepTheButtonsInStepWithTheWindows) {
  Fixture f;
  // True means that the caller should lay out the row. The tool window also gives true, though it
  // gets no button.
  for (TWnd w : {kA, kTool, kB, kC}) EXPECT_TRUE(f.tasks.ShellEvent(w, TrapWindowCreated));
  EXPECT_EQ(f.Order(), (std::vector<TWnd>{kA, kB, kC}));
  EXPECT_EQ(f.tasks.Buttons()[0].Hint, L"Alpha") << "trimmed";
  EXPECT_EQ(f.tasks.Buttons()[0].Caption, L"") << "no caption before the layout";
  EXPECT_EQ(f.tasks.Buttons()[2].Left, 280) << "made at the right end of a row of 140 px buttons";
  EXPECT_EQ(f.tasks.Buttons()[2].Width, 140);

  f.windows.Windows[kB].Caption = L"";
  EXPECT_TRUE(f.tasks.ShellEvent(kB, TrapWindowRedraw));
  EXPECT_EQ(f.tasks.Buttons()[1].Hint, L"???");
  f.windows.Windows[kB].Caption = std::wstring(300, L'x');
  f.tasks.ShellEvent(kB, TrapWindowRedraw);
  EXPECT_EQ(f.tasks.Buttons()[1].Hint, std::wstring(254, L'x'));

  EXPECT_TRUE(f.tasks.ShellEvent(kB, TrapWindowDestroyed));
  EXPECT_TRUE(f.tasks.ShellEvent(kB, TrapWindowDestroyed)) << "no button: still a layout";
  EXPECT_TRUE(f.tasks.ShellEvent(kA, 99));
  EXPECT_EQ(f.Order(), (std::vector<TWnd>{kA, kC}));

  // The program's own application window: nothing at all, not even a layout.
  for (int code : {int(TrapWindowCreated), int(TrapWindowDestroyed), int(TrapWindowActivated), 3})
    EXPECT_FALSE(f.tasks.ShellEvent(kApp, code));
  EXPECT_EQ(f.tasks.Buttons().size(), 2u);
}

TEST(TaskButtons, ActivationMarksOneButtonAndDropsVanishedWindows) {
  Fixture f;
  for (TWnd w : {kA, kB, kC}) f.tasks.AddTaskButton(w);
  // The row is now A, B, C, B. Activating B marks both of its buttons active, but only the last of
  // them stays down.
  f.tasks.AddTaskButton(kB); // a second button of one window is allowed
  f.tasks.ShellEvent(kB, TrapWindowActivated);
  EXPECT_EQ(f.tasks.ActiveWnd, kB);
  auto active = [&] {
    std::vector<bool> a;
    for (auto& b : f.tasks.Buttons()) a.push_back(b.Active);
    return a;
  };
  EXPECT_EQ(active(), (std::vector<bool>{false, true, false, true}));
  std::vector<bool> down;
  for (auto& b : f.tasks.Buttons()) down.push_back(b.Down);
  EXPECT_EQ(down, (std::vector<bool>{false, false, false, true})) << "one group: at most one button down";

  f.tasks.ShellEvent(0, TrapWindowActivated); // a deactivation that arrives late
  EXPECT_EQ(active(), (std::vector<bool>{false, true, false, true}));

  // Erasing the windows sends no event. Their buttons go at the next activation, even though that
  // one is for a window without a button.
  f.windows.Windows.erase(kA);
  f.windows.Windows.erase(kC);
  f.tasks.ShellEvent(kTool, TrapWindowActivated); // no button: all normal, ActiveWnd kept
  EXPECT_EQ(f.Order(), (std::vector<TWnd>{kB, kB}));
  EXPECT_EQ(active(), (std::vector<bool>{false, false}));
  EXPECT_EQ(f.tasks.ActiveWnd, kB);
}

TEST(TaskButtons, LayoutPlacesSideBySideAndShortensInTheButtonsFont) {
  Fixture f;
  f.windows.Windows[kA].Caption = L"A caption much too long for the room";
  f.windows.Windows[kB].Caption = L"Short";
  for (TWnd w : {kA, kB, kC}) f.tasks.AddTaskButton(w);
  f.tasks.Layout(395); // room 92: 15 characters at 6 px, 13 at 7 px
  // This refers to the model's own list, so the checks after the second Layout see the new
  // captions without fetching the list again.
  const auto& b = f.tasks.Buttons();
  EXPECT_EQ(b[0].Left, 0);
  EXPECT_EQ(b[1].Left, 131);
  EXPECT_EQ(b[2].Left, 262);
  EXPECT_EQ(b[2].Width, 132);
  // The caption is the shortest prefix that overflows the room: 12 characters and the dots are 15
  // * 6 = 90 and still fit, so a 13th is taken and the button clips the rest.
  EXPECT_EQ(b[0].Caption, L"A caption muc...") << "13 characters + \"...\" is 96 > 92";
  EXPECT_EQ(b[1].Caption, L"Short");
  // Marking the button active only changes its font. The caption stays as it was until the next
  // Layout measures at 7 px, where 10 characters and the dots are 91 and fit, and the 11th
  // overflows.
  f.tasks.MarkActive(kA);
  f.tasks.Layout(395);
  EXPECT_EQ(b[0].Caption, L"A caption m...") << "bold: 11 characters + \"...\" is 98 > 92";

  f.view.Calls.clear();
  f.tasks.Layout(395);
  EXPECT_TRUE(f.view.Calls.empty()) << "an unchanged layout touches no button";
}

TEST(TaskButtons, ClickMinimisesTheActiveWindowAndRestoresItAgain) {
  Fixture f;
  f.tasks.AddTaskButton(kA);
  f.tasks.AddTaskButton(kB);
  f.tasks.MarkActive(kA);
  f.tasks.MarkActive(kApp); // the click activates the taskbar first: ActiveWnd stays
  // The first click finds A active and minimises it, the second finds it minimised and restores
  // it. B is neither, so its click only brings it to the top. Index 7 is past the end and leaves
  // no record.
  f.tasks.Click(0);
  f.tasks.Click(0);
  f.tasks.Click(1);
  f.tasks.Click(7); // no such button
  EXPECT_EQ(f.windows.Done, (std::vector<std::string>{"minimize 10", "restore 10", "top 11"}));
}

} // namespace
