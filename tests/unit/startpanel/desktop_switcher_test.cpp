#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

#include "startpanel/DesktopSwitcher.h"

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

namespace {

struct TFakeWindow {
  std::wstring Path;
  bool Visible = true;
  bool Exists = true;
  std::uint32_t Process = 1;
};

class TFakeDesktopWindows : public IDesktopWindows {
public:
  std::map<TWindowId, TFakeWindow> Windows;
  bool IsVisible(TWindowId w) override { return Windows[w].Visible; }
  std::wstring ModulePath(TWindowId w) override { return Windows[w].Path; }
  void Hide(TWindowId w) override { Windows[w].Visible = false; }
  void ShowNoActivate(TWindowId w) override { Windows[w].Visible = true; }
  std::optional<TWindowOwner> Owner(TWindowId w) override {
    if (!Windows[w].Exists) return std::nullopt;
    return TWindowOwner{Windows[w].Process, Windows[w].Process * 10};
  }
  // The window is destroyed and the system gives its handle to a window of
  // another program, hidden by its own program.
  void Recycle(TWindowId w, const std::wstring& path) { Windows[w] = {path, false, true, Windows[w].Process + 100}; }
  std::vector<TWindowId> VisibleOnes() {
    std::vector<TWindowId> out;
    for (auto& [w, info] : Windows)
      if (info.Visible) out.push_back(w);
    return out;
  }
};

const std::wstring kShell = L"c:\\shell\\v_shell.exe";
enum : TWindowId { Taskbar = 1, Editor = 2, Browser = 3, Game = 4, Unknown = 5, SelfHidden = 6 };

struct DesktopSwitch : ::testing::Test {
  TFakeDesktopWindows os;
  THiddenWindows hidden;
  TDeskAppList apps;
  void SetUp() override {
    os.Windows = {{Taskbar, {kShell}},
                  {Editor, {L"c:\\editor.exe"}},
                  {Browser, {L"c:\\browser.exe"}},
                  {Game, {L"c:\\game.exe"}},
                  {Unknown, {L""}},
                  {SelfHidden, {L"c:\\game.exe", false}}};
    apps.Lines = {L"1=c:\\editor.exe", L"0=c:\\browser.exe"};
  }
  void Switch(int chosen) {
    for (auto& [w, info] : os.Windows) SwitchDesktopWindow(w, chosen, kShell, apps, hidden, os);
  }
};

} // namespace

TEST_F(DesktopSwitch, ThePartsExampleWithAllAndNone) {
  // Desktops Main (0), Work (1), Games (2); the entries are All, Work, Games, None.
  EXPECT_THAT(DesktopsMenuCaptions({L"Main", L"Work", L"Games"}), ElementsAre(L"All", L"Work", L"Games", L"None"));
  Switch(1);
  EXPECT_THAT(os.VisibleOnes(), ElementsAre(Taskbar, Editor, Browser));
  Switch(2);
  EXPECT_THAT(os.VisibleOnes(), ElementsAre(Taskbar, Browser));
  Switch(3); // None
  EXPECT_THAT(os.VisibleOnes(), ElementsAre(Taskbar, Browser));
  Switch(1);
  Switch(2);
  Switch(1);
  EXPECT_THAT(hidden.Items(), UnorderedElementsAre(Game, Unknown));
  Switch(0); // All: every window the switcher hid comes back, a self-hidden one stays hidden
  EXPECT_THAT(os.VisibleOnes(), ElementsAre(Taskbar, Editor, Browser, Game, Unknown));
  EXPECT_TRUE(hidden.Items().empty());
}

TEST_F(DesktopSwitch, HiddenWindowsComeBackWhenTheShellEnds) {
  EXPECT_THAT(DesktopsMenuCaptions({L"Main"}), ElementsAre(L"All", L"None"));
  Switch(2);
  EXPECT_THAT(hidden.Items(), ElementsAre(Editor, Game, Unknown));
  os.Windows[Game].Exists = false;
  ShowHiddenWindows(hidden, os);
  EXPECT_TRUE(hidden.Items().empty());
  EXPECT_TRUE(os.Windows[Editor].Visible);
  EXPECT_TRUE(os.Windows[Unknown].Visible);
  EXPECT_FALSE(os.Windows[Game].Visible);
  EXPECT_FALSE(os.Windows[SelfHidden].Visible);
}

TEST_F(DesktopSwitch, DestroyedWindowsAreForgottenAndARecycledHandleStaysHidden) {
  Switch(2); // None: Editor, Game and Unknown hidden
  ASSERT_THAT(hidden.Items(), ElementsAre(Editor, Game, Unknown));
  os.Windows[Editor].Exists = false;                // destroyed while hidden
  os.Recycle(Game, L"c:\\other\\service.exe"); // destroyed, its handle now another program's hidden window
  // The next switch forgets them first, as the start panel's click does.
  hidden.ForgetDestroyed(os);
  EXPECT_THAT(hidden.Items(), ElementsAre(Unknown));
  Switch(0);
  EXPECT_FALSE(os.Windows[Game].Visible) << "another program's hidden window shown";
  EXPECT_TRUE(os.Windows[Unknown].Visible);

  // The same at the end of the shell.
  Switch(2);
  os.Recycle(Unknown, L"c:\\other\\service.exe");
  ShowHiddenWindows(hidden, os);
  EXPECT_TRUE(hidden.Items().empty());
  EXPECT_FALSE(os.Windows[Unknown].Visible) << "another program's hidden window shown";
}
