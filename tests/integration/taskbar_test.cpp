// The taskbar window as a user and other programs see it: where it stands,
// its shape, the work area, the clock, quick launch, language files, the
// transparent message window and staying on top.
#include <gtest/gtest.h>

#include <regex>

#include "base/PathNames.h"
#include "taskbar/TaskbarMessages.h"
#include "testbench/Bench.h"

namespace {

struct TChild {
  HWND Handle;
  std::wstring Caption;
  RECT Rect;
};

std::vector<TChild> ChildrenOf(HWND parent) {
  std::vector<TChild> out;
  EnumChildWindows(
      parent,
      [](HWND w, LPARAM lp) -> BOOL {
        auto* list = reinterpret_cast<std::vector<TChild>*>(lp);
        list->push_back({w, CaptionOf(w), RectOf(w)});
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&out));
  return out;
}

// The clock button: 19 px high, 4 px inside the clock panel at the right end.
HWND ClockButton(HWND bar) {
  RECT br = RectOf(bar);
  for (const TChild& c : ChildrenOf(bar))
    if (c.Rect.right == br.right - 4 && c.Rect.bottom - c.Rect.top == 19) return c.Handle;
  return nullptr;
}

// The width of a caption in the clock's font, bold 8-point Arial.
int ClockTextWidth(const std::wstring& text) {
  TMemDC dc(CreateCompatibleDC(nullptr));
  TFont font(CreateFontW(-11, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Arial"));
  TSelectGuard select(dc.get(), font.get());
  SIZE s{};
  GetTextExtentPoint32W(dc.get(), text.c_str(), int(text.size()), &s);
  return s.cx;
}

std::wstring QuickLaunchFolder() {
  auto appData = RegReadString(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders",
                               L"AppData");
  return appData ? *appData + L"\\Microsoft\\Internet Explorer\\Quick Launch" : L"";
}

} // namespace

TEST(Taskbar, StandsAtTheBottomWithItsShapeAndReservesTheWorkArea) {
  TShellRun run;
  TShellOptions o;
  o.Args = L"/debug";
  ASSERT_TRUE(run.Start(o));
  ASSERT_TRUE(run.WaitForLog(L"Work area: "));
  HWND bar = run.Taskbar();
  RECT r = RectOf(bar);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 738);
  EXPECT_EQ(r.right, 1024);
  EXPECT_EQ(r.bottom, 768);
  EXPECT_TRUE(run.LogHas(L"Work area: 0,0,1024,742"));

  // The region: full height at the Start and clock ends, cut to 7 px between.
  TRegion rgn(CreateRectRgn(0, 0, 0, 0));
  ASSERT_NE(GetWindowRgn(bar, rgn.get()), ERROR);
  struct Probe { int x, y; bool inside; };
  for (Probe p : {Probe{10, 0, true}, Probe{1010, 0, true}, Probe{500, 0, false}, Probe{500, 6, false},
                  Probe{500, 7, true}, Probe{121, 1, false}, Probe{500, 29, true}})
    EXPECT_EQ(PtInRegion(rgn.get(), p.x, p.y) != 0, p.inside) << p.x << "," << p.y;

  // What lies behind the cut-out shows through: the desktop's colour once it is up.
  ASSERT_TRUE(WaitFor([] { return FindTopWindow(TWindowFilter{L"TfrmDesktop", std::nullopt, false, 0, true}); }));
  HWND desktop = FindTopWindow(TWindowFilter{L"TfrmDesktop"});
  ASSERT_TRUE(desktop);
  RedrawWindow(desktop, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  EXPECT_TRUE(WaitFor([] { return ScreenPixel(500, 738 + 3) == ScreenPixel(500, 700); }, 3000));
  EXPECT_NE(ScreenPixel(500, 738 + 15), ScreenPixel(500, 700));
  SaveScreenshot();
}

TEST(Taskbar, ClockFollowsTheConfiguredPatternAndTicks) {
  {
    TShellRun run;
    ASSERT_TRUE(run.SeedIni(L"Taskbar", L"TimeFormat", L"'T' hh:nn:ss"));
    ASSERT_TRUE(run.Start());
    HWND clock = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (clock = ClockButton(run.Taskbar())) && !CaptionOf(clock).empty(); }));
    std::wstring first = CaptionOf(clock);
    EXPECT_TRUE(std::regex_match(first, std::wregex(L"T \\d\\d:\\d\\d:\\d\\d"))) << first;
    EXPECT_TRUE(WaitFor([&] { return CaptionOf(clock) != first; }, 2500)) << "the clock ticks";
  }
  {
    TShellRun run;
    ASSERT_TRUE(run.Start());
    HWND clock = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (clock = ClockButton(run.Taskbar())) && !CaptionOf(clock).empty(); }));
    SYSTEMTIME st;
    GetLocalTime(&st);
    std::wstring caption = CaptionOf(clock);
    EXPECT_EQ(caption.rfind(std::to_wstring(st.wDay) + L"| ", 0), 0u) << caption;
    EXPECT_GE(RectOf(clock).right - RectOf(clock).left, 84) << "92 px stays the minimum of the panel";
    EXPECT_LE(ClockTextWidth(caption) + 4, RectOf(clock).right - RectOf(clock).left) << "shown whole";
  }
  {
    // A long pattern: the panel grows to the text, the region and the task buttons follow.
    TShellRun run;
    ASSERT_TRUE(run.SeedIni(L"Taskbar", L"TimeFormat", L"dddd, mmmm d, yyyy hh:nn:ss"));
    ASSERT_TRUE(run.Start());
    HWND bar = run.Taskbar();
    HWND clock = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (clock = ClockButton(bar)) && !CaptionOf(clock).empty(); }));
    const RECT c = RectOf(clock), b = RectOf(bar);
    const int width = c.right - c.left;
    EXPECT_GT(width, 150);
    EXPECT_LE(ClockTextWidth(CaptionOf(clock)) + 4, width) << "shown whole";
    const int panelLeft = c.left - 4 - b.left;
    TRegion rgn(CreateRectRgn(0, 0, 0, 0));
    ASSERT_NE(GetWindowRgn(bar, rgn.get()), ERROR);
    EXPECT_TRUE(PtInRegion(rgn.get(), panelLeft - 20, 0)) << "the clock end keeps the full height";
    EXPECT_FALSE(PtInRegion(rgn.get(), panelLeft - 40, 0)) << "the cut begins before the wider clock";
    SaveScreenshot();
  }
}

TEST(Taskbar, QuickLaunchButtonsInListingOrderStartTheirEntries) {
  std::wstring folder = QuickLaunchFolder();
  ASSERT_FALSE(folder.empty());
  ASSERT_TRUE(MakeDirs(folder));
  for (const wchar_t* name : {L"alpha.exe", L"beta.exe", L"gamma.exe"})
    ASSERT_TRUE(CopyFileW(ToolPath(L"appwin").c_str(), (folder + L"\\" + name).c_str(), FALSE));
  struct Cleanup {
    std::wstring f;
    ~Cleanup() { DeleteTree(f); }
  } cleanup{folder};

  std::vector<std::wstring> listing;
  WIN32_FIND_DATAW fd;
  HANDLE h = FindFirstFileW((folder + L"\\*").c_str(), &fd);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  int n = 0;
  do {
    if (++n > 2) listing.push_back(fd.cFileName);
  } while (FindNextFileW(h, &fd));
  FindClose(h);
  ASSERT_EQ(listing.size(), 3u);

  TShellRun run;
  ASSERT_TRUE(run.Start());
  ASSERT_TRUE(run.WaitForLog(L"WMDisplayChange")); // the skin is applied
  HWND bar = run.Taskbar();
  // The quick launch bar starts right after the Start panel and plEmpty's row.
  std::vector<TChild> buttons;
  ASSERT_TRUE(WaitFor([&] {
    buttons.clear();
    for (const TChild& c : ChildrenOf(bar))
      if (c.Rect.right - c.Rect.left == 23 && c.Rect.bottom - c.Rect.top == 22) buttons.push_back(c);
    return buttons.size() == 3;
  }));
  std::sort(buttons.begin(), buttons.end(), [](const TChild& a, const TChild& b) { return a.Rect.left < b.Rect.left; });
  RECT br = RectOf(bar);
  EXPECT_EQ(buttons[0].Rect.left - br.left, 92 + 1 + 1) << "inside Panel1's border, one pixel in";
  for (size_t i = 1; i < buttons.size(); ++i) EXPECT_EQ(buttons[i].Rect.left - buttons[i - 1].Rect.left, 24);

  // Pressing the second button starts the second entry of the listing.
  HWND second = buttons[1].Handle;
  Post(second, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  Post(second, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  EXPECT_TRUE(WaitFor([&] { return !ProcessesByName(listing[1]).empty(); }, 10000)) << "second entry started";
  for (const std::wstring& name : listing)
    for (DWORD pid : ProcessesByName(name)) TerminatePid(pid);
}

TEST(Taskbar, LanguageFileRenamesWhatIsShown) {
  TShellRun run;
  ASSERT_TRUE(run.SeedText(L"Languages\\Testish.lng",
                           L"[frmTaskbar]\r\nbbStart=ignored for a skinned button\r\nbtnClock.Hint=x\r\n"
                           L"[frmStart]\r\nCaption=Panel of tests\r\n"
                           L"[frmAbout]\r\nlbProgName=Renamed program\r\n"));
  ASSERT_TRUE(run.SeedIni(L"General", L"Language", L"Testish"));
  ASSERT_TRUE(run.Start());
  EXPECT_TRUE(WaitFor([] { return FindTopWindow(L"TfrmStart", L"Panel of tests"); }));
  bool startUnchanged = false;
  for (const TChild& c : ChildrenOf(run.Taskbar()))
    if (c.Caption == L"Start") startUnchanged = true;
  EXPECT_TRUE(startUnchanged) << "a plain component entry does not reach a skinned button";
  HWND about = FindTopWindow(TWindowFilter{L"TfrmAbout"});
  ASSERT_TRUE(about);
  bool renamed = false;
  for (const TChild& c : ChildrenOf(about))
    if (c.Caption == L"Renamed program") renamed = true;
  EXPECT_TRUE(renamed) << "the label of the About box";
}

TEST(Taskbar, TransparentMessageFadesInHoldsAndFadesOutWhereItWasLeft) {
  TShellRun run;
  ASSERT_TRUE(run.SeedIni(L"TranpMessage", L"Top", L"300"));
  ASSERT_TRUE(run.SeedIni(L"TranpMessage", L"Left", L"250"));
  TShellOptions o;
  o.Args = L"/debug";
  ASSERT_TRUE(run.Start(o));
  ASSERT_TRUE(run.WaitForLog(L"... done"));

  // An error escaping a handler is shown in a new message window titled "Error".
  ASSERT_TRUE(Post(run.Taskbar(), WM_TASKBAR_DEBUG_RAISE));
  HWND msg = WaitForWindow(TWindowFilter{L"TfrmShowMessTransp", L"Transparent message", false, 0, true});
  ASSERT_TRUE(msg);
  RECT r = RectOf(msg);
  EXPECT_EQ(r.left, 250);
  EXPECT_EQ(r.top, 300);
  EXPECT_EQ(r.right - r.left, 243);
  EXPECT_EQ(r.bottom - r.top, 173);
  EXPECT_TRUE(GetWindowLongW(msg, GWL_EXSTYLE) & WS_EX_LAYERED);
  EXPECT_TRUE(GetWindowLongW(msg, GWL_EXSTYLE) & WS_EX_TOPMOST);
  auto alpha = [msg] {
    BYTE a = 0;
    DWORD flags = 0;
    GetLayeredWindowAttributes(msg, nullptr, &a, &flags);
    return int(a);
  };
  ASSERT_TRUE(WaitFor([&] { return alpha() > 120; }, 3000)) << "fades in";
  EXPECT_EQ(ScreenPixel(r.left + 120, r.top + 100), COLORREF(0x00B9B9FF)) << "light red for an error";
  SaveScreenshot(L"TransparentMessage");
  ULONGLONG held = GetTickCount64();
  ASSERT_TRUE(WaitFor([&] { return alpha() < 120; }, 6000)) << "fades out after holding";
  EXPECT_GE(GetTickCount64() - held, 2500u) << "held about 3 seconds";
  EXPECT_TRUE(WaitForWindowGone(msg, 5000));

  // A window moved before it closes stores its place; the next one opens there.
  ASSERT_TRUE(Post(run.Taskbar(), WM_TASKBAR_DEBUG_RAISE));
  msg = WaitForWindow(TWindowFilter{L"TfrmShowMessTransp", L"Transparent message", false, 0, true});
  ASSERT_TRUE(msg);
  SetWindowPos(msg, nullptr, 400, 120, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_TRUE(WaitForWindowGone(msg, 10000));
  EXPECT_TRUE(WaitFor([&] { return run.Ini(L"TranpMessage", L"Left") == L"400"; }));
  EXPECT_EQ(run.Ini(L"TranpMessage", L"Top"), L"120");
  ASSERT_TRUE(Post(run.Taskbar(), WM_TASKBAR_DEBUG_RAISE));
  msg = WaitForWindow(TWindowFilter{L"TfrmShowMessTransp", L"Transparent message", false, 0, true});
  ASSERT_TRUE(msg);
  EXPECT_EQ(RectOf(msg).left, 400);
  EXPECT_EQ(RectOf(msg).top, 120);
}

TEST(Taskbar, WinsTheStayOnTopFightWithinAMinute) {
  TShellRun run;
  ASSERT_TRUE(run.Start());
  ASSERT_TRUE(run.WaitForLog(L"WMDisplayChange"));
  ASSERT_TRUE(WaitFor([] { return FindTopWindow(TWindowFilter{L"TfrmDesktop", std::nullopt, false, 0, true}); }));
  TTestWindowOptions wo;
  wo.Caption = L"Topmost rival";
  wo.Style = WS_POPUP;
  wo.ExStyle = WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
  wo.X = 0;
  wo.Y = 700;
  wo.Width = 1024;
  wo.Height = 68;
  TTestWindow rival(wo);
  auto barAboveRival = [&] {
    for (HWND w : TopLevelWindows()) {
      if (w == run.Taskbar()) return true;
      if (w == rival.Handle()) return false;
    }
    return false;
  };
  // Leaving the topmost band and entering it again puts the rival on top (Wine
  // ignores a plain repeat of HWND_TOPMOST).
  SetWindowPos(rival.Handle(), HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  SetWindowPos(rival.Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  ASSERT_TRUE(WaitFor([&] { return !barAboveRival(); }, 2000)) << "the rival got above the bar";
  EXPECT_TRUE(WaitFor(barAboveRival, 62000)) << "the bar is back on top within the clock's minute";
}
