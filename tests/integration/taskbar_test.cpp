// The taskbar window as a user and other programs see it: where it stands,
// its shape, the work area, the clock, quick launch, language files, the
// transparent message window and staying on top.
#include <gtest/gtest.h>

#include <regex>

#include "base/PathNames.h"
#include "taskbar/TaskbarMessages.h"
#include "testbench/Bench.h"

namespace {

// The rest of the shell's start after its taskbar window is there (every
// form built, then the bar placed and shown), on a loaded machine.
constexpr DWORD kStarted = 30000;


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
  // A maximised application window that is there before the shell.
  TTestWindowOptions wo;
  wo.Caption = L"Maximised before the shell";
  wo.Style = WS_POPUP;
  wo.ShowCmd = SW_SHOWMAXIMIZED;
  TTestWindow maximised(wo);
  maximised.Record(WM_SIZE);
  ASSERT_TRUE(WaitFor([&] { return IsZoomed(maximised.Handle()) != FALSE; }));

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
  // The work area is the shell's own under Wine (per process, and no notice
  // of its change reaches other processes): what others can see is the line
  // the shell logs, and the maximised windows that it fits to the screen
  // less its 25 px strip (before maximising them again, which changes
  // nothing here).
  EXPECT_TRUE(run.LogHas(L"Work area: 0,0,1024,742"));
  EXPECT_TRUE(maximised.WaitForRecorded([](auto& all) {
    for (auto& m : all)
      if (m.Msg == WM_SIZE && m.L == MAKELPARAM(1024, 743)) return true;
    return false;
  })) << "fitted above the taskbar";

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
  EXPECT_TRUE(WaitFor([] { return ScreenPixel(500, 738 + 3) == ScreenPixel(500, 700); }, 10000));
  EXPECT_NE(ScreenPixel(500, 738 + 15), ScreenPixel(500, 700));
  SaveScreenshot();
}

TEST(Taskbar, ClockFollowsTheConfiguredPatternAndTicks) {
  {
    TShellRun run;
    ASSERT_TRUE(run.SeedIni(L"Taskbar", L"TimeFormat", L"'T' hh:nn:ss"));
    ASSERT_TRUE(run.Start());
    HWND clock = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (clock = ClockButton(run.Taskbar())) && !CaptionOf(clock).empty(); }, kStarted));
    std::wstring first = CaptionOf(clock);
    EXPECT_TRUE(std::regex_match(first, std::wregex(L"T \\d\\d:\\d\\d:\\d\\d"))) << first;
    EXPECT_TRUE(WaitFor([&] { return CaptionOf(clock) != first; }, 10000)) << "the clock ticks";
    // Its hint is the date in the system's long date format.
    wchar_t date[128] = {};
    ASSERT_GT(GetDateFormatW(LOCALE_USER_DEFAULT, DATE_LONGDATE, nullptr, nullptr, date, 128), 0);
    EXPECT_EQ(HintShownAt(RectOf(clock), run.Process().Pid()), date);
  }
  {
    TShellRun run;
    ASSERT_TRUE(run.Start());
    HWND clock = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (clock = ClockButton(run.Taskbar())) && !CaptionOf(clock).empty(); }, kStarted));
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
    ASSERT_TRUE(WaitFor([&] { return (clock = ClockButton(bar)) && !CaptionOf(clock).empty(); }, kStarted));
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
  // Every file has the same small icon in this prefix, except one of a type
  // that takes the shell's own icon: the buttons must show each its own.
  const wchar_t kType[] = L"Software\\Classes\\.vtestql", kClass[] = L"Software\\Classes\\VTestQuickLaunchFile";
  ASSERT_TRUE(RegWriteString(HKEY_CURRENT_USER, kType, L"", L"VTestQuickLaunchFile"));
  ASSERT_TRUE(RegWriteString(HKEY_CURRENT_USER, std::wstring(kClass) + L"\\DefaultIcon", L"",
                             JoinPath(DistDir(), L"v_shell.exe") + L",0"));
  ASSERT_TRUE(WriteAnsiText(folder + L"\\delta.vtestql", L"a file with an icon of its type"));
  struct Cleanup {
    std::wstring f;
    const wchar_t *type, *cls;
    ~Cleanup() {
      DeleteTree(f);
      RegDeleteKeyTree(HKEY_CURRENT_USER, type);
      RegDeleteKeyTree(HKEY_CURRENT_USER, cls);
    }
  } cleanup{folder, kType, kClass};

  std::vector<std::wstring> listing;
  WIN32_FIND_DATAW fd;
  HANDLE h = FindFirstFileW((folder + L"\\*").c_str(), &fd);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  int n = 0;
  do {
    if (++n > 2) listing.push_back(fd.cFileName);
  } while (FindNextFileW(h, &fd));
  FindClose(h);
  ASSERT_EQ(listing.size(), 4u);

  TShellRun run;
  ASSERT_TRUE(run.Start());
  ASSERT_TRUE(run.WaitForFormsMade(kStarted)); // the skin is applied
  HWND bar = run.Taskbar();
  // The quick launch bar starts right after the Start panel and plEmpty's row.
  std::vector<TChild> buttons;
  ASSERT_TRUE(WaitFor([&] {
    buttons.clear();
    for (const TChild& c : ChildrenOf(bar))
      if (c.Rect.right - c.Rect.left == 23 && c.Rect.bottom - c.Rect.top == 22) buttons.push_back(c);
    return buttons.size() == 4;
  }));
  std::sort(buttons.begin(), buttons.end(), [](const TChild& a, const TChild& b) { return a.Rect.left < b.Rect.left; });
  RECT br = RectOf(bar);
  EXPECT_EQ(buttons[0].Rect.left - br.left, 92 + 1 + 1) << "inside Panel1's border, one pixel in";
  for (size_t i = 1; i < buttons.size(); ++i) EXPECT_EQ(buttons[i].Rect.left - buttons[i - 1].Rect.left, 24);
  // Each shows the small shell icon of its entry.
  RedrawWindow(bar, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  for (size_t i = 0; i < buttons.size(); ++i) {
    const TIcon icon = SmallShellIconOf(folder + L"\\" + listing[i]);
    ASSERT_TRUE(icon);
    EXPECT_TRUE(WaitFor([&] { return IconShownIn(icon.get(), buttons[i].Rect); })) << i;
  }

  // Pressing a button after the first starts its entry of the listing (a
  // program, so that it can be seen running).
  size_t k = 1;
  while (k < listing.size() && listing[k].find(L".exe") == std::wstring::npos) ++k;
  ASSERT_LT(k, listing.size());
  Post(buttons[k].Handle, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  Post(buttons[k].Handle, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  EXPECT_TRUE(WaitFor([&] { return !ProcessesByName(listing[k]).empty(); }, 10000)) << "entry " << k << " started";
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
  EXPECT_TRUE(WaitFor([] { return FindTopWindow(L"TfrmStart", L"Panel of tests"); }, kStarted));
  bool startUnchanged = false;
  for (const TChild& c : ChildrenOf(run.Taskbar()))
    if (c.Caption == L"Start") startUnchanged = true;
  EXPECT_TRUE(startUnchanged) << "a plain component entry does not reach a skinned button";
  HWND about = FindTopWindow(TWindowFilter{L"TfrmAbout"});
  ASSERT_TRUE(about);
  auto renamed = [about] {
    for (const TChild& c : ChildrenOf(about))
      if (c.Caption == L"Renamed program") return true;
    return false;
  };
  EXPECT_TRUE(WaitFor(renamed)) << "the label of the About box";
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
  // How long each phase takes is the fade's own unit test and a benchmark
  // (bench/wine/transparent_message.cpp); here: that they follow each other.
  ASSERT_TRUE(WaitFor([&] { return alpha() > 120; }, 10000)) << "fades in";
  EXPECT_EQ(ScreenPixel(r.left + 120, r.top + 100), COLORREF(0x00B9B9FF)) << "light red for an error";
  SaveScreenshot(L"TransparentMessage");
  ASSERT_TRUE(WaitFor([&] { return alpha() < 120; }, 20000)) << "fades out after holding";
  EXPECT_TRUE(WaitForWindowGone(msg, 10000));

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

TEST(Taskbar, StaysOnTopWhenPushedDownAndWinsTheFightWithinAMinute) {
  TShellRun run;
  ASSERT_TRUE(run.Start());
  ASSERT_TRUE(run.WaitForFormsMade(kStarted));
  ASSERT_TRUE(WaitFor([] { return FindTopWindow(TWindowFilter{L"TfrmDesktop", std::nullopt, false, 0, true}); }, kStarted));

  // Another program pushes the bar out of the topmost band, to the bottom or
  // below a plain window over it: it stays on top.
  TTestWindowOptions po;
  po.Caption = L"Plain window";
  po.Style = WS_POPUP;
  po.X = 0;
  po.Y = 700;
  po.Width = 1024;
  po.Height = 68;
  TTestWindow plain(po);
  auto above = [&](HWND upper, HWND lower) {
    for (HWND w : TopLevelWindows()) {
      if (w == upper) return true;
      if (w == lower) return false;
    }
    return false;
  };
  for (HWND after : {HWND_NOTOPMOST, HWND_BOTTOM, plain.Handle()}) {
    SetWindowPos(run.Taskbar(), after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_TRUE(WaitFor([&] {
      return above(run.Taskbar(), plain.Handle()) && (GetWindowLongW(run.Taskbar(), GWL_EXSTYLE) & WS_EX_TOPMOST);
    })) << "pushed after " << after;
  }

  TTestWindowOptions wo;
  wo.Caption = L"Topmost rival";
  wo.Style = WS_POPUP;
  wo.ExStyle = WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
  wo.X = 0;
  wo.Y = 700;
  wo.Width = 1024;
  wo.Height = 68;
  TTestWindow rival(wo);
  auto barAboveRival = [&] { return above(run.Taskbar(), rival.Handle()); };
  // Leaving the topmost band and entering it again puts the rival on top (Wine
  // ignores a plain repeat of HWND_TOPMOST).
  SetWindowPos(rival.Handle(), HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  SetWindowPos(rival.Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  ASSERT_TRUE(WaitFor([&] { return !barAboveRival(); })) << "the rival got above the bar";
  EXPECT_TRUE(WaitFor(barAboveRival, 62000)) << "the bar is back on top within the clock's minute";
}
