// Task buttons of the running shell, driven by windows of other processes:
// which windows get one, in what order and with what caption, how they follow
// activation, renaming and closing, what a click does, the widths on the bar,
// and a hung program that must not stall the taskbar.
#include <gtest/gtest.h>

#include <windows.h>
#include <shellapi.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "taskbar/TaskButtonLayout.h"
#include "testbench/Bench.h"
#include "trapline/trapline.h"
#include "ui/win/Control.h"

namespace {

std::wstring Hex(HWND w) {
  wchar_t buf[32];
  swprintf(buf, 32, L"%llx", static_cast<unsigned long long>(reinterpret_cast<ULONG_PTR>(w)));
  return buf;
}

// The caption the shell must show for a hint on a button of the given
// width: the same rule, measured in the same font in this process.
std::wstring ExpectedCaption(const std::wstring& hint, int buttonWidth, bool bold) {
  TFontSpec spec;
  spec.Bold = bold;
  TMemDC dc(CreateCompatibleDC(nullptr));
  TSelectGuard font(dc.get(), GetSharedFont(spec));
  const int room = buttonWidth - kTaskButtonMargin - kTaskButtonSpacing - kTaskButtonReserve;
  return ShortenCaption(hint, room, [&](std::wstring_view t) {
    SIZE s{};
    GetTextExtentPoint32W(dc.get(), t.data(), int(t.size()), &s);
    return int(s.cx);
  });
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
      HWND b = WaitForChildByTextPrefix(run_.Taskbar(), someCaption.substr(0, 4));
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
  RECT barRect, taskbarRect;
  GetWindowRect(bar_, &barRect);
  GetWindowRect(run_.Taskbar(), &taskbarRect);
  const int width = taskbarRect.right - taskbarRect.left + 395 - (barRect.right - barRect.left);
  SetWindowPos(run_.Taskbar(), nullptr, 0, 0, width, taskbarRect.bottom - taskbarRect.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  ASSERT_TRUE(WaitFor([&] {
    GetWindowRect(bar_, &barRect);
    return barRect.right - barRect.left == 395;
  }));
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
  hung.Hang();
  // What the hook library would report about it, and a click on its button.
  Post(run_.Taskbar(), WM_TRAP_SHELLEVENT, WPARAM(hung.Handle()), 6);
  Post(run_.Taskbar(), WM_TRAP_SHELLEVENT, WPARAM(hung.Handle()), 4);
  ASSERT_TRUE(ClickAt(ChildControlsOf(bar_)[0].Rect));
  ASSERT_TRUE(ClickAt(ChildControlsOf(bar_)[0].Rect));

  Open(L"Lively");
  EXPECT_TRUE(WaitForCaptions({L"Hung program", L"Lively"})) << "new buttons still come";
  EXPECT_TRUE(SendWithTimeout(run_.Taskbar(), WM_NULL, 0, 0, 2000)) << "the taskbar answers";
  HWND clock = nullptr;
  for (auto& c : ChildControlsOf(run_.Taskbar()))
    if (c.Rect.left > 800) clock = GetWindow(c.Handle, GW_CHILD);
  ASSERT_TRUE(clock);
  const std::wstring time = CaptionOf(clock);
  EXPECT_TRUE(WaitFor([&] { return CaptionOf(clock) != time; }, 3000)) << "the clock goes on";
  hung.Resume();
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

namespace {

// 16 x 16 pixels of an icon where it is opaque (drawn alike on black and on
// white), 0 elsewhere; each pixel 0x00RRGGBB | 0x01000000 so black counts too.
std::vector<std::uint32_t> OpaquePixels(HICON icon) {
  std::vector<std::uint32_t> shots[2];
  const COLORREF backs[2] = {RGB(0, 0, 0), RGB(255, 255, 255)};
  for (int i = 0; i < 2; ++i) {
    BITMAPINFO bi{};
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), 16, -16, 1, 32, BI_RGB};
    void* bits = nullptr;
    TMemDC dc(CreateCompatibleDC(nullptr));
    TBitmap bmp(CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
    TSelectGuard select(dc.get(), bmp.get());
    TBrush back(CreateSolidBrush(backs[i]));
    RECT r{0, 0, 16, 16};
    FillRect(dc.get(), &r, back.get());
    DrawIconEx(dc.get(), 0, 0, icon, 16, 16, 0, nullptr, DI_NORMAL);
    GdiFlush();
    auto* p = static_cast<const std::uint32_t*>(bits);
    shots[i].assign(p, p + 256);
  }
  std::vector<std::uint32_t> out(256, 0);
  for (int i = 0; i < 256; ++i)
    if (shots[0][i] == shots[1][i]) out[i] = (shots[0][i] & 0xFFFFFF) | 0x1000000;
  return out;
}

// Whether the icon's opaque pixels show somewhere inside a screen rectangle.
bool IconShownIn(const std::vector<std::uint32_t>& icon, const RECT& r) {
  const int w = r.right - r.left, h = r.bottom - r.top;
  if (w < 16 || h < 16) return false;
  BITMAPINFO bi{};
  bi.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB};
  void* bits = nullptr;
  TMemDC dc(CreateCompatibleDC(nullptr));
  TBitmap bmp(CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
  {
    TSelectGuard select(dc.get(), bmp.get());
    TWindowDC screen(nullptr);
    BitBlt(dc.get(), 0, 0, w, h, screen.get(), r.left, r.top, SRCCOPY);
    GdiFlush();
  }
  auto* p = static_cast<const std::uint32_t*>(bits);
  auto similar = [](std::uint32_t a, std::uint32_t b) {
    for (int s = 0; s < 24; s += 8)
      if (std::abs(int((a >> s) & 0xFF) - int((b >> s) & 0xFF)) > 8) return false;
    return true;
  };
  int opaque = 0;
  for (std::uint32_t v : icon) opaque += v != 0;
  for (int y = 0; y + 16 <= h; ++y)
    for (int x = 0; x + 16 <= w; ++x) {
      int matched = 0;
      for (int i = 0; i < 256; ++i)
        if (icon[i] && similar(icon[i], p[(y + i / 16) * w + x + i % 16])) ++matched;
      if (opaque > 0 && matched == opaque) return true;
    }
  return false;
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
  TIcon appIcon(small);
  const auto appPixels = OpaquePixels(appIcon.get());
  SHFILEINFOW sfi{};
  ASSERT_TRUE(SHGetFileInfoW(L"any.exe", FILE_ATTRIBUTE_NORMAL, &sfi, sizeof sfi,
                             SHGFI_ICON | SHGFI_SMALLICON | SHGFI_USEFILEATTRIBUTES));
  TIcon fileTypeIcon(sfi.hIcon);
  const auto typePixels = OpaquePixels(fileTypeIcon.get());

  EXPECT_TRUE(WaitFor([&] { return IconShownIn(appPixels, RectOf(own)); }, 3000)) << "the executable's own icon";
  EXPECT_FALSE(IconShownIn(typePixels, RectOf(own)));
  EXPECT_TRUE(WaitFor([&] { return IconShownIn(typePixels, RectOf(generic)); }, 3000))
      << "no icon of its own: the file type's";
  EXPECT_FALSE(IconShownIn(appPixels, RectOf(generic)));
  SaveScreenshot();
}
