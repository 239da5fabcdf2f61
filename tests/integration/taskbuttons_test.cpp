// Task buttons of the running shell, driven by windows of other processes:
// which windows get one, in what order and with what caption, how they follow
// activation, renaming and closing, what a click does, the widths on the bar,
// and a hung program that must not stall the taskbar.
#include <gtest/gtest.h>

#include <windows.h>
#include <shellapi.h>

#include <memory>
#include <string>
#include <vector>

#include "testbench/Bench.h"
#include "trapline/trapline.h"

namespace {

std::wstring Hex(HWND w) {
  wchar_t buf[32];
  swprintf(buf, 32, L"%llx", static_cast<unsigned long long>(reinterpret_cast<ULONG_PTR>(w)));
  return buf;
}

// The caption the shell must show for a hint on a button of the given width:
// the whole hint when it fits the room for text (the width less 2 px margin,
// 3 px spacing and 34 px for the glyph and borders), else the shortest prefix
// that overflows it followed by "...", measured in the buttons' font, Arial
// 8 pt, bold on the active window's button.
std::wstring ExpectedCaption(const std::wstring& hint, int buttonWidth, bool bold) {
  LOGFONTW lf{};
  lf.lfHeight = -11;
  lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
  lf.lfCharSet = DEFAULT_CHARSET;
  wcscpy(lf.lfFaceName, L"Arial");
  TFont font(CreateFontIndirectW(&lf));
  TMemDC dc(CreateCompatibleDC(nullptr));
  TSelectGuard select(dc.get(), font.get());
  auto width = [&](const std::wstring& t) {
    SIZE s{};
    GetTextExtentPoint32W(dc.get(), t.c_str(), int(t.size()), &s);
    return int(s.cx);
  };
  const int room = buttonWidth - 2 - 3 - 34;
  if (width(hint) <= room) return hint;
  for (size_t k = 1; k <= hint.size(); ++k)
    if (width(hint.substr(0, k) + L"...") > room) return hint.substr(0, k) + L"...";
  return hint + L"...";
}

class TaskButtons : public ::testing::Test {
protected:
  void SetUp() override {
    TShellOptions o;
    o.Args = L"/debug";
    ASSERT_TRUE(run_.Start(o));
    ASSERT_TRUE(run_.WaitForLog(L"Result of setting keyboard hook"));
  }

  // A stand-in application window in a process of its own.
  HWND Open(const std::wstring& caption, const std::wstring& extra = L"") {
    TProcess& p = run_.StartTool(L"appwin", L"\"/caption:" + caption + L"\" " + extra);
    HWND w = p.WaitForWindow(L"VStandInApp");
    EXPECT_TRUE(w) << "no window " << std::string(caption.begin(), caption.end());
    EXPECT_TRUE(WaitFor([&] { return IsWindowVisible(w) != FALSE; }));
    return w;
  }

  // The bar of task buttons, found through a button known to be on it.
  HWND Bar(const std::wstring& someCaption) {
    if (!bar_) {
      // A generous deadline: a loaded machine may take long to show the first.
      HWND b = WaitForChildByTextPrefix(run_.Taskbar(), someCaption.substr(0, 4), 20000);
      if (b) bar_ = GetParent(b);
    }
    return bar_;
  }

  std::vector<std::wstring> Captions() const {
    std::vector<std::wstring> c;
    for (auto& b : ChildControlsOf(bar_)) c.push_back(b.Text);
    return c;
  }

  bool WaitForCaptions(const std::vector<std::wstring>& expected, DWORD timeoutMs = kDefaultWait) {
    bool ok = WaitFor([&] { return Captions() == expected; }, timeoutMs);
    if (!ok)
      for (auto& c : Captions()) ADD_FAILURE() << "button: " << std::string(c.begin(), c.end());
    return ok;
  }

  TShellRun run_;
  HWND bar_ = nullptr;
};

TEST_F(TaskButtons, ExactlyTheApplicationWindowsGetButtonsThatFollowTheirWindows) {
  const std::wstring alpha = L"Alpha application window with a caption far too long for its button";
  const std::wstring beta = L"Beta", gamma = L"Gamma flagged and owned";
  EXPECT_TRUE(run_.LogHas(L"Window events: injected hooks")) << "no shell hook window under this Wine";
  HWND a = Open(alpha);
  ASSERT_TRUE(Bar(alpha));
  Open(L"Tool window", L"/exstyle:80");
  Open(L"Owned window", L"/owner:" + Hex(a));
  Open(L"Opted out", L"/userdata:7FFFFFFF");
  HWND b = Open(beta);
  HWND g = Open(gamma, L"/exstyle:40000 /owner:" + Hex(a));
  ASSERT_TRUE(WaitFor([&] { return ChildControlsOf(bar_).size() == 3 && Captions()[2] == ExpectedCaption(gamma, ChildControlsOf(bar_)[2].Width(), true); }))
      << "exactly Alpha, Beta and Gamma, the last one active";

  auto buttons = ChildControlsOf(bar_);
  const int w = buttons[0].Width();
  EXPECT_EQ(buttons[0].Text, ExpectedCaption(alpha, w, false));
  EXPECT_NE(buttons[0].Text, alpha) << "shortened";
  EXPECT_EQ(buttons[0].Text.substr(buttons[0].Text.size() - 3), L"...");
  EXPECT_EQ(buttons[1].Text, beta);
  EXPECT_EQ(HintShownAt(buttons[0].Rect, run_.Process().Pid()), alpha) << "the whole caption is the hint";
  // Painted before the picture is taken: an update across processes waits for it.
  RedrawWindow(run_.Taskbar(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  SaveScreenshot(L"TaskButtons.ThreeButtons");

  // Activation: the active button is bold, so its caption is measured in bold.
  ASSERT_TRUE(BringToFront(a));
  EXPECT_TRUE(WaitForCaptions({ExpectedCaption(alpha, w, true), beta, gamma}));
  // Renaming and closing.
  SetWindowTextW(b, L"Beta renamed");
  EXPECT_TRUE(WaitForCaptions({ExpectedCaption(alpha, w, true), L"Beta renamed", gamma}));
  EXPECT_TRUE(WaitFor([&] { return HintShownAt(ChildControlsOf(bar_)[1].Rect, run_.Process().Pid(), 1000) == L"Beta renamed"; }))
      << "the hint follows the caption";
  PostMessageW(g, WM_CLOSE, 0, 0);
  ASSERT_TRUE(WaitFor([&] { return ChildControlsOf(bar_).size() == 2; }));
  EXPECT_EQ(Captions()[1], L"Beta renamed");

  // A click on the active window's button minimises it, a second restores it.
  ASSERT_TRUE(BringToFront(a));
  ASSERT_TRUE(WaitFor([&] { return Captions()[0] == ExpectedCaption(alpha, ChildControlsOf(bar_)[0].Width(), true); }));
  ASSERT_TRUE(ClickAt(ChildControlsOf(bar_)[0].Rect));
  EXPECT_TRUE(WaitFor([&] { return IsIconic(a) != FALSE; })) << "minimised";
  ASSERT_TRUE(ClickAt(ChildControlsOf(bar_)[0].Rect));
  EXPECT_TRUE(WaitFor([&] { return !IsIconic(a); })) << "restored";
  // A click on another window's button brings that window forward.
  ASSERT_TRUE(ClickAt(ChildControlsOf(bar_)[1].Rect));
  EXPECT_TRUE(WaitFor([&] { return GetForegroundWindow() == b; }));
}

TEST_F(TaskButtons, ThreeButtonsOnA395PixelBarAre131And131And132Wide) {
  HWND first = Open(L"One");
  ASSERT_TRUE(Bar(L"One"));
  Open(L"Two");
  Open(L"Three");
  ASSERT_TRUE(WaitForCaptions({L"One", L"Two", L"Three"}));
  // Make the bar 395 px wide by narrowing the taskbar, then have it lay the
  // buttons out again with an event of a code that only re-lays them out.
  // The width is asked again while the bar is not there yet: the rest of
  // the taskbar (clock, tray) may still change its own width just after the
  // windows opened.
  RECT barRect, taskbarRect;
  DWORD asked = 0;
  ASSERT_TRUE(WaitFor([&] {
    GetWindowRect(bar_, &barRect);
    if (barRect.right - barRect.left == 395) return true;
    if (GetTickCount() - asked >= 500) {
      GetWindowRect(run_.Taskbar(), &taskbarRect);
      const int width = taskbarRect.right - taskbarRect.left + 395 - (barRect.right - barRect.left);
      SetWindowPos(run_.Taskbar(), nullptr, 0, 0, width, taskbarRect.bottom - taskbarRect.top,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      asked = GetTickCount();
    }
    return false;
  }, 15000));
  Post(run_.Taskbar(), WM_TRAP_SHELLEVENT, WPARAM(first), 3);
  auto widths = [&] {
    std::vector<int> w;
    for (auto& b : ChildControlsOf(bar_)) w.push_back(b.Width());
    return w;
  };
  EXPECT_TRUE(WaitFor([&] { return widths() == std::vector<int>{131, 131, 132}; }));
  auto buttons = ChildControlsOf(bar_);
  EXPECT_EQ(buttons[1].Rect.left, buttons[0].Rect.right) << "side by side";
  EXPECT_EQ(buttons[2].Rect.right - barRect.left, 394) << "the row is one pixel short of the bar";
  // A display change puts the bar back across the screen.
  Post(run_.Taskbar(), WM_DISPLAYCHANGE);
  EXPECT_TRUE(WaitFor([&] { return ChildControlsOf(bar_)[0].Width() > 131; }));
}

TEST_F(TaskButtons, AHungProgramLeavesTheButtonsAndTheClockAnswering) {
  TTestWindowOptions o;
  o.Caption = L"Hung program";
  TTestWindow hung(o);
  ASSERT_TRUE(Bar(L"Hung"));
  ASSERT_TRUE(hung.Hang());
  // What the hook library would report about it, and a click on its button.
  Post(run_.Taskbar(), WM_TRAP_SHELLEVENT, WPARAM(hung.Handle()), 6);
  Post(run_.Taskbar(), WM_TRAP_SHELLEVENT, WPARAM(hung.Handle()), 4);
  ASSERT_TRUE(ClickAt(ChildControlsOf(bar_)[0].Rect));
  ASSERT_TRUE(ClickAt(ChildControlsOf(bar_)[0].Rect));

  Open(L"Lively");
  EXPECT_TRUE(WaitForCaptions({L"Hung program", L"Lively"})) << "new buttons still come";
  // Posted, and timers: neither reaches a taskbar stuck in a call to the hung
  // window (sent messages would, even there).
  EXPECT_TRUE(run_.Flush()) << "the taskbar still handles posted messages";
  HWND clock = ClockButton(run_.Taskbar());
  ASSERT_TRUE(clock);
  const std::wstring time = CaptionOf(clock);
  EXPECT_TRUE(WaitFor([&] { return CaptionOf(clock) != time; }, 10000)) << "the clock goes on";
  hung.Resume();
}

TEST_F(TaskButtons, ManyWindowsLeaveNoHandlesBehind) {
  {
    TTestWindowOptions o;
    o.Caption = L"First window";
    TTestWindow first(o);
    ASSERT_TRUE(Bar(o.Caption));
  }
  auto round = [&](int n) {
    std::vector<std::unique_ptr<TTestWindow>> windows;
    TTestWindowOptions o;
    for (int i = 0; i < n; ++i) {
      o.Caption = L"Passing window " + std::to_wstring(i);
      windows.push_back(std::make_unique<TTestWindow>(o));
    }
    ASSERT_TRUE(WaitFor([&] { return ChildControlsOf(bar_).size() == size_t(n); }, 30000)) << "every window's button";
    windows.clear();
    ASSERT_TRUE(WaitFor([&] { return ChildControlsOf(bar_).empty(); }, 30000)) << "every button gone again";
  };
  // A first round larger than the others: the shared fonts and the tooltip
  // are made, and the system's cache of window DCs, which keeps a DC, its
  // region and bitmap for each of up to 64 windows painted at once, is full.
  round(70);
  const DWORD pid = run_.Process().Pid();
  const auto gdiBefore = GdiObjectsOf(pid);
  ASSERT_TRUE(gdiBefore);
  const size_t windowsBefore = WindowsOf(pid);
  for (int i = 0; i < 3; ++i) round(50);
  EXPECT_TRUE(WaitFor([&] { return GdiWithin(GdiObjectsOf(pid), *gdiBefore, kGdiPaintSlack); }))
      << GdiText(GdiObjectsOf(pid)) << " after 150 buttons, " << GdiText(gdiBefore) << " before";
  EXPECT_EQ(WindowsOf(pid), windowsBefore);
}

// Windows that exist when the shell starts get their buttons at start-up.
TEST(TaskButtonsAtStart, ExistingApplicationWindowsGetButtons) {
  TShellRun run;
  TProcess& early = run.StartTool(L"appwin", L"\"/caption:Open before the shell\"");
  ASSERT_TRUE(early.WaitForWindow(L"VStandInApp"));
  ASSERT_TRUE(run.Start());
  EXPECT_TRUE(WaitForChildByTextPrefix(run.Taskbar(), L"Open before the shell"));
}

} // namespace

TEST_F(TaskButtons, EachButtonShowsItsProgramsOwnIcon) {
  Open(L"Own icon");
  TTestWindowOptions o;
  o.Caption = L"Generic icon"; // this program has no icon of its own
  TTestWindow plain(o);
  ASSERT_TRUE(Bar(L"Own icon"));
  HWND own = WaitForChildByTextPrefix(bar_, L"Own");
  HWND generic = WaitForChildByTextPrefix(bar_, L"Gene");
  ASSERT_TRUE(own && generic);

  HICON small = nullptr;
  ASSERT_EQ(ExtractIconExW(ToolPath(L"appwin").c_str(), 0, nullptr, &small, 1), 1u);
  const TIcon appIcon(small), typeIcon = SmallShellIconOf(L"any.exe");
  ASSERT_TRUE(typeIcon);

  EXPECT_TRUE(WaitFor([&] { return IconShownIn(appIcon.get(), RectOf(own)); }, 10000)) << "the executable's own icon";
  EXPECT_FALSE(IconShownIn(typeIcon.get(), RectOf(own)));
  EXPECT_TRUE(WaitFor([&] { return IconShownIn(typeIcon.get(), RectOf(generic)); }, 10000))
      << "no icon of its own: the file type's";
  EXPECT_FALSE(IconShownIn(appIcon.get(), RectOf(generic)));
  SaveScreenshot();
}

// Windows open before the shell: the file-type icon of a program without one
// of its own is looked up once the bar is seen, and then shown.
TEST(TaskButtonsAtStart, AProgramWithoutAnIconGetsTheFileTypeIconOnceTheBarIsSeen) {
  TTestWindowOptions o;
  o.Caption = L"Early generic"; // this program has no icon of its own
  TTestWindow plain(o);
  TShellRun run;
  ASSERT_TRUE(run.Start());
  HWND button = WaitForChildByTextPrefix(run.Taskbar(), L"Early gen");
  ASSERT_TRUE(button);
  const TIcon typeIcon = SmallShellIconOf(L"any.exe");
  ASSERT_TRUE(typeIcon);
  EXPECT_TRUE(WaitFor([&] { return IconShownIn(typeIcon.get(), RectOf(button)); }, 10000));
}
