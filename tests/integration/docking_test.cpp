// File manager windows docked side by side in a floating dock host, driven by
// real mouse input: a caption dragged onto another window's half makes a host
// with two equal columns, a grabber dragged out or closed dissolves it, a
// double click floats a window, closing the host closes every window in it,
// F5 copies and F6 moves into the docked neighbour's folder, a window of
// another kind is refused, and only the host has a task button.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "testbench/Bench.h"
#include "testbench/RemoteListView.h"

namespace {

constexpr ULONG_PTR kOpenFileManagerData = 0x464D;
constexpr int kGrabber = 12; // the strip above each docked window
constexpr int kSplitter = 4;

// Every event carries its position (a stale pointer report would otherwise
// put a button event elsewhere under load).
void Mouse(POINT p, DWORD flags = 0) {
  INPUT in = MouseInputAt(p, flags);
  SendInput(1, &in, sizeof(INPUT));
}

RECT ClientOnScreen(HWND w) {
  RECT r{};
  GetClientRect(w, &r);
  MapWindowPoints(w, HWND_DESKTOP, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

// A point on a free window's caption, clear of its icon and buttons.
POINT CaptionPoint(HWND w) {
  const RECT wr = RectOf(w), cr = ClientOnScreen(w);
  return {(wr.left + wr.right) / 2, (wr.top + cr.top) / 2 + 2};
}

// A point on the grabber strip of a docked window, left of its close box.
POINT GrabberPoint(HWND docked) {
  const RECT r = RectOf(docked);
  return {r.left + 30, r.top - kGrabber / 2};
}

POINT CloseBoxPoint(HWND docked) {
  const RECT r = RectOf(docked);
  return {r.right - 6, r.top - kGrabber / 2};
}

// The topmost visible top-level window at p, skipping one.
HWND TopmostAt(POINT p, HWND skip) {
  for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT)) {
    if (w == skip || !IsWindowVisible(w)) continue;
    RECT r;
    if (GetWindowRect(w, &r) && PtInRect(&r, p)) return w;
  }
  return nullptr;
}

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::wstring Describe(const RECT& r) {
  return std::to_wstring(r.left) + L"," + std::to_wstring(r.top) + L"," + std::to_wstring(r.right) + L"," +
         std::to_wstring(r.bottom);
}

class DockingTest : public ::testing::Test {
protected:
  void SetUp() override {
    TShellOptions o;
    o.Args = L"/debug";
    ASSERT_TRUE(run_.Start(o));
    ASSERT_TRUE(run_.WaitForFormsMade(20000));
    ASSERT_TRUE(WaitFor([&] { return (opener_ = FindWindowExW(HWND_MESSAGE, nullptr, L"VFileManagerOpener", nullptr)); }));
    root_ = run_.PathOf(L"files");
    ASSERT_TRUE(MakeDirs(root_));
  }

  void TearDown() override {
    if (auto code = run_.Process().ExitCode()) ADD_FAILURE() << "the shell ended with code 0x" << std::hex << *code;
  }

  DWORD Pid() { return run_.Process().Pid(); }

  // A file manager window on a folder of its own, placed at (x, y).
  HWND Open(const std::wstring& name, int x, int y) {
    const std::wstring path = JoinPath(root_, name);
    EXPECT_TRUE(MakeDirs(path));
    auto r = SendCopyData(opener_, kOpenFileManagerData, path.c_str(), DWORD((path.size() + 1) * sizeof(wchar_t)),
                          nullptr, 10000);
    HWND w = r ? reinterpret_cast<HWND>(*r) : nullptr;
    EXPECT_TRUE(w);
    if (!w) return nullptr;
    SetWindowPos(w, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Wait for the fade-in to end: a layered window shows what is below it until then.
    EXPECT_TRUE(WaitFor([&] {
      BYTE alpha = 0;
      DWORD flags = 0;
      return GetLayeredWindowAttributes(w, nullptr, &alpha, &flags) && alpha == 255 && RectOf(w).left == x;
    }, 10000));
    return w;
  }

  HWND Host() {
    auto hosts = FindTopWindows(TWindowFilter{L"TConjoinDockHost", std::nullopt, false, Pid(), true});
    return hosts.size() == 1 ? hosts[0] : nullptr;
  }

  HWND WaitHost() {
    HWND h = nullptr;
    WaitFor([&] { return (h = Host()) != nullptr; }, 10000);
    return h;
  }

  // The windows docked in host, left to right.
  static std::vector<HWND> Docked(HWND host) {
    std::vector<HWND> out;
    for (HWND c = GetWindow(host, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
      if (ClassOf(c) == L"TfrmFileManager" && IsWindowVisible(c)) out.push_back(c);
    std::sort(out.begin(), out.end(), [](HWND a, HWND b) { return RectOf(a).left < RectOf(b).left; });
    return out;
  }

  bool WaitDocked(HWND host, size_t n) {
    return WaitFor([&] { return Docked(host).size() == n; }, 10000);
  }

  // A picture once the shell has handled what it was sent (and drawn it).
  void Shot(const std::wstring& name) {
    // Every window of the shell is on one thread: one answer means all is handled.
    SendWithTimeout(run_.Taskbar(), WM_NULL);
    SendWithTimeout(run_.Taskbar(), WM_NULL);
    SaveScreenshot(CurrentTestName() + L"-" + name);
  }

  // How many task buttons the bar shows for file manager windows and for
  // hosts (their captions' beginnings).
  struct TButtons {
    int Files = 0, Hosts = 0;
    bool operator==(const TButtons&) const = default;
  };
  TButtons TaskButtons() {
    // The bar is found through a button of either kind.
    for (const wchar_t* prefix : {L"Internal File", L"Zoziriro"}) {
      if (bar_) break;
      if (HWND b = FindChildByTextPrefix(run_.Taskbar(), prefix)) bar_ = GetParent(b);
    }
    TButtons n;
    if (!bar_) return n;
    for (const TChildView& b : ChildControlsOf(bar_)) {
      if (b.Text.starts_with(L"Internal File")) ++n.Files;
      if (b.Text.starts_with(L"Zoziriro")) ++n.Hosts;
    }
    return n;
  }
  // The bar shows that many buttons of each; says what it shows when not.
  ::testing::AssertionResult WaitForButtons(int files, int hosts) {
    const TButtons want{files, hosts};
    if (WaitFor([&] { return TaskButtons() == want; }, 10000)) return ::testing::AssertionSuccess();
    const TButtons n = TaskButtons();
    return ::testing::AssertionFailure() << "task buttons: " << n.Files << " file manager(s), " << n.Hosts
                                         << " host(s); wanted " << files << " and " << hosts;
  }

  HWND Preview() {
    auto p = FindTopWindows(TWindowFilter{L"VDockPreview", std::nullopt, false, Pid(), true});
    return p.empty() ? nullptr : p[0];
  }

  // What the press met, for a failure's message.
  static std::wstring PressState(POINT at, DWORD thread) {
    auto name = [](HWND w) {
      if (!w) return std::wstring(L"none");
      const TWindowInfo i = DescribeWindow(w);
      return i.ClassName + L" \"" + i.Caption + L"\" " + Describe(i.Rect) + L" thread " + std::to_wstring(i.Tid);
    };
    GUITHREADINFO g{sizeof(g)};
    GetGUIThreadInfo(thread, &g);
    GUITHREADINFO fg{sizeof(fg)};
    GetGUIThreadInfo(0, &fg);
    return L"under the press: " + name(WindowFromPoint(at)) + L"; foreground: " + name(GetForegroundWindow()) +
           L"; pressed thread " + std::to_wstring(thread) + L": active " + name(g.hwndActive) + L", flags " +
           std::to_wstring(g.flags) + L"; foreground thread's capture " + name(fg.hwndCapture) + L", flags " +
           std::to_wstring(fg.flags);
  }

  // Presses at from, moves past the drag threshold and on to `to`; when a
  // preview is expected, waits until it shows that rectangle; releases.
  void Drag(POINT from, POINT to, const RECT* preview = nullptr) {
    const DWORD thread = GetWindowThreadProcessId(WindowFromPoint(from), nullptr);
    Mouse(from);
    Mouse(from, MOUSEEVENTF_LEFTDOWN);
    // Mouse events go to the window under them until the pressed window's
    // thread has taken the capture: moves sent before that would land on
    // the windows they pass over.
    EXPECT_TRUE(WaitFor([&] {
      GUITHREADINFO g{sizeof(g)};
      return GetGUIThreadInfo(thread, &g) && g.hwndCapture;
    }, 10000)) << "the press took no capture; " << PressState(from, thread);
    Mouse({from.x + 12, from.y + 12});
    Mouse({(from.x + to.x) / 2, (from.y + to.y) / 2});
    Mouse(to);
    if (preview) {
      EXPECT_TRUE(WaitFor([&] { HWND p = Preview(); return p && SameRect(RectOf(p), *preview); }, 10000))
          << "preview " << (Preview() ? Describe(RectOf(Preview())) : L"none") << " wanted " << Describe(*preview);
      Shot(L"preview");
    }
    Mouse(to, MOUSEEVENTF_LEFTUP);
  }

  // `dropped` dragged by its caption onto the right half of `docked`, a
  // window already inside a host; the preview shows that half.
  void DropOnRightHalf(HWND docked, HWND dropped) {
    const RECT r = RectOf(docked);
    const RECT half{r.left + Width(r) / 2, r.top, r.right, r.bottom};
    Drag(CaptionPoint(dropped), {half.left + Width(half) / 2, (half.top + half.bottom) / 2}, &half);
  }

  // The target right below the dropped window, which is on top at its
  // caption: the drop goes to the topmost window under the mouse but the
  // dragged one. The shell may still be activating a window of its own, so
  // this is checked, not assumed.
  void PutAbove(HWND dropped, HWND target, POINT at) {
    EXPECT_TRUE(WaitFor([&] {
      BringToFront(target, 1000);
      BringToFront(dropped, 1000);
      // The foreground changes at once, the order only once the windows'
      // threads have handled the activations: a message sent after them
      // comes back when they have. Checked before that, the order could
      // still change under the press that follows.
      SendWithTimeout(target, WM_NULL);
      SendWithTimeout(dropped, WM_NULL);
      return TopmostAt(CaptionPoint(dropped), nullptr) == dropped && TopmostAt(at, dropped) == target;
    }, 15000));
  }

  // Two windows docked: `dropped` dragged by its caption onto one half of
  // `target`'s client area.
  HWND DockPair(HWND target, HWND dropped, bool leftHalf) {
    const RECT c = ClientOnScreen(target);
    const int mid = c.left + Width(c) / 2;
    const RECT half = leftHalf ? RECT{c.left, c.top, mid, c.bottom} : RECT{mid, c.top, c.right, c.bottom};
    const POINT at{(half.left + half.right) / 2, (half.top + half.bottom) / 2};
    PutAbove(dropped, target, at);
    Drag(CaptionPoint(dropped), at, &half);
    HWND host = WaitHost();
    EXPECT_TRUE(host && WaitDocked(host, 2));
    return host;
  }

  // Three windows in one host, in this order: b dropped on the right half of
  // a, then c on the right half of b. Host is null when that did not come
  // about.
  struct TThree {
    HWND A, B, C, Host;
  };
  TThree HostOfThree() {
    TThree t{Open(L"a", 60, 60), Open(L"b", 300, 200), Open(L"c", 400, 300), nullptr};
    if (!t.A || !t.B || !t.C) return t;
    HWND host = DockPair(t.A, t.B, false);
    if (!host) return t;
    DropOnRightHalf(t.B, t.C);
    if (WaitDocked(host, 3)) t.Host = host;
    return t;
  }

  TShellRun run_;
  HWND opener_ = nullptr;
  HWND bar_ = nullptr;
  std::wstring root_;
};

TEST_F(DockingTest, DropsOnTheLeftAndRightHalvesMakeAHostWithEqualColumnsAndClosingItClosesBoth) {
  for (bool left : {true, false}) {
    SCOPED_TRACE(left ? "left half" : "right half");
    HWND a = Open(L"a", 100, 80);
    HWND b = Open(L"b", 300, 200);
    ASSERT_TRUE(a && b);
    const RECT targetRect = RectOf(a);
    HWND host = DockPair(a, b, left);
    ASSERT_TRUE(host);
    auto docked = Docked(host);
    ASSERT_EQ(docked.size(), 2u);
    EXPECT_EQ(docked[0], left ? b : a);
    EXPECT_EQ(docked[1], left ? a : b);
    // The host takes the target's place; the columns share its client area
    // evenly, the first one less its splitter.
    EXPECT_TRUE(SameRect(RectOf(host), targetRect)) << Describe(RectOf(host)) << " vs " << Describe(targetRect);
    const RECT hc = ClientOnScreen(host);
    const RECT l = RectOf(docked[0]), r = RectOf(docked[1]);
    EXPECT_EQ(l.left, hc.left);
    EXPECT_EQ(l.top, hc.top + kGrabber);
    EXPECT_EQ(r.left, l.right + kSplitter);
    EXPECT_EQ(r.right, hc.right);
    EXPECT_LE(std::abs(Width(l) + kSplitter - Width(r)), 1) << Width(l) << " " << Width(r);
    EXPECT_EQ(l.bottom, hc.bottom);
    // The docked windows lost their own task buttons' styles; the host has one.
    EXPECT_TRUE(GetWindowLongW(host, GWL_EXSTYLE) & WS_EX_APPWINDOW);
    EXPECT_EQ(GetParent(a), host);
    Shot(left ? L"left" : L"right");

    // The user closes the host: the taskbar closes both windows, the host goes.
    PostMessageW(host, WM_CLOSE, 0, 0);
    EXPECT_TRUE(WaitFor([&] { return !IsWindow(a) && !IsWindow(b) && !IsWindow(host); }, 10000));
  }
}

TEST_F(DockingTest, DraggingTheSecondToLastWindowOutDissolvesTheHost) {
  HWND a = Open(L"a", 100, 80);
  HWND b = Open(L"b", 300, 200);
  ASSERT_TRUE(a && b);
  const RECT aFree = RectOf(a);
  ASSERT_TRUE(WaitForButtons(2, 0));
  HWND host = DockPair(a, b, false);
  ASSERT_TRUE(host);
  const RECT aClient = ClientOnScreen(a);
  // Docked windows are children of the host, which has the one button.
  EXPECT_TRUE(WaitForButtons(0, 1));

  // B's grabber dragged to the free desktop.
  Drag(GrabberPoint(b), {700, 150});
  ASSERT_TRUE(WaitFor([&] { return !IsWindow(host); }, 10000));
  EXPECT_TRUE(WaitFor([&] { return GetParent(a) == nullptr && IsWindowVisible(a); }));
  EXPECT_TRUE(WaitFor([&] { return GetParent(b) == nullptr && IsWindowVisible(b); }));
  // The last window floats at its size from before, where its client area was.
  const RECT aNow = RectOf(a);
  EXPECT_EQ(Width(aNow), Width(aFree));
  EXPECT_EQ(Height(aNow), Height(aFree));
  EXPECT_EQ(aNow.left, aClient.left);
  EXPECT_EQ(aNow.top, aClient.top);
  // The dragged one floats where it was dropped, grabbed at the same point.
  const RECT bNow = RectOf(b);
  EXPECT_TRUE(PtInRect(&bNow, POINT{700, 150})) << Describe(bNow);
  EXPECT_TRUE(GetWindowLongW(a, GWL_EXSTYLE) & WS_EX_APPWINDOW);
  EXPECT_TRUE(WaitForButtons(2, 0));
  Shot(L"dissolved");

  // A window that left a host takes drops again.
  HWND again = DockPair(b, a, true);
  ASSERT_TRUE(again);
  EXPECT_EQ(Docked(again).front(), a);
  EXPECT_TRUE(WaitForButtons(0, 1));
}

TEST_F(DockingTest, ClosingAHostOfThreeClosesAllThree) {
  const auto [a, b, c, host] = HostOfThree();
  ASSERT_TRUE(host);
  auto docked = Docked(host);
  EXPECT_EQ(docked, (std::vector<HWND>{a, b, c}));
  EXPECT_TRUE(WaitForButtons(0, 1));
  // A third window again gives all three equal shares.
  const RECT hc = ClientOnScreen(host);
  const int share = Width(hc) / 3;
  EXPECT_EQ(RectOf(a).right, hc.left + share - kSplitter);
  EXPECT_EQ(RectOf(b).left, hc.left + share);
  EXPECT_EQ(RectOf(c).right, hc.right);
  Shot(L"three");

  PostMessageW(host, WM_CLOSE, 0, 0);
  EXPECT_TRUE(WaitFor([&] { return !IsWindow(a) && !IsWindow(b) && !IsWindow(c) && !IsWindow(host); }, 10000));
}

TEST_F(DockingTest, ClosingAHostAsksEachWindowOnceAndShowsItAgainWithTheWindowsThatStayed) {
  const auto [a, b, c, host] = HostOfThree();
  ASSERT_TRUE(host);
  // The first two windows refuse to close, as a running file operation
  // makes them; the third one closes.
  for (HWND w : {a, b}) {
    DWORD_PTR answer = 0;
    ASSERT_TRUE(SendMessageTimeoutW(w, WM_USER + 62, 1, 0, SMTO_ABORTIFHUNG, 5000, &answer));
  }
  PostMessageW(host, WM_CLOSE, 0, 0);
  EXPECT_TRUE(WaitFor([&] { return !IsWindow(c); }, 10000)) << "the window after those that refused was not closed";
  // The host with the two that stayed is on screen again, with its button.
  const RECT hc = ClientOnScreen(host);
  EXPECT_TRUE(WaitFor([&] {
    return IsWindowVisible(host) && Docked(host) == std::vector<HWND>{a, b} && RectOf(a).left == hc.left &&
           RectOf(b).left == RectOf(a).right + kSplitter && RectOf(b).right == hc.right;
  }, 10000)) << Describe(RectOf(a)) << " " << Describe(RectOf(b)) << " in " << Describe(hc);
  EXPECT_TRUE(WaitForButtons(0, 1));
  Shot(L"stayed");

  // Now only the first refuses: the second closes and the first floats free.
  DWORD_PTR answer = 0;
  ASSERT_TRUE(SendMessageTimeoutW(b, WM_USER + 62, 0, 0, SMTO_ABORTIFHUNG, 5000, &answer));
  PostMessageW(host, WM_CLOSE, 0, 0);
  EXPECT_TRUE(WaitFor([&] { return !IsWindow(b) && !IsWindow(host); }, 10000));
  EXPECT_TRUE(WaitFor([&] { return GetParent(a) == nullptr && IsWindowVisible(a); }, 10000));
  EXPECT_TRUE(WaitForButtons(1, 0));
}

TEST_F(DockingTest, AWindowHiddenByAnotherProgramLeavesNoGapAndComesBackAsAColumn) {
  const auto [a, b, c, host] = HostOfThree();
  ASSERT_TRUE(host);
  std::vector<RECT> before;
  for (HWND w : {a, b, c}) before.push_back(RectOf(w));
  const RECT hc = ClientOnScreen(host);

  // Another program hides the middle window: the two others fill the host.
  ShowWindow(b, SW_HIDE);
  EXPECT_TRUE(WaitFor([&] {
    return !IsWindowVisible(b) && RectOf(a).left == hc.left && RectOf(c).left == RectOf(a).right + kSplitter &&
           RectOf(c).right == hc.right;
  }, 10000)) << Describe(RectOf(a)) << " " << Describe(RectOf(c)) << " in " << Describe(hc);
  EXPECT_EQ(Docked(host), (std::vector<HWND>{a, c}));
  EXPECT_TRUE(WaitForButtons(0, 1)) << "a hidden docked window is no task";
  Shot(L"hidden");

  // Shown again: three columns, as they were.
  ShowWindow(b, SW_SHOWNA);
  EXPECT_TRUE(WaitFor([&] {
    return SameRect(RectOf(a), before[0]) && SameRect(RectOf(b), before[1]) && SameRect(RectOf(c), before[2]);
  }, 10000)) << Describe(RectOf(a)) << " " << Describe(RectOf(b)) << " " << Describe(RectOf(c));
  EXPECT_EQ(Docked(host), (std::vector<HWND>{a, b, c}));
  Shot(L"shown");
}

TEST_F(DockingTest, GrabberClickFocusesItsCloseBoxClosesAndADoubleClickFloats) {
  HWND a = Open(L"a", 100, 80);
  HWND b = Open(L"b", 300, 200);
  HWND c = Open(L"c", 400, 300);
  ASSERT_TRUE(a && b && c);
  HWND host = DockPair(a, b, false);
  ASSERT_TRUE(host);
  HWND listA = FindChildOfClass(a, L"SysListView32");
  HWND listB = FindChildOfClass(b, L"SysListView32");

  // A plain click on A's grabber gives A's list the focus.
  ClickAt(RECT{GrabberPoint(a).x, GrabberPoint(a).y, GrabberPoint(a).x + 1, GrabberPoint(a).y + 1});
  EXPECT_TRUE(WaitFor([&] {
    GUITHREADINFO gti{sizeof(gti)};
    return GetGUIThreadInfo(GetWindowThreadProcessId(host, nullptr), &gti) && gti.hwndFocus == listA;
  }));
  (void)listB;
  // The grabber's hint is the docked window's caption.
  EXPECT_EQ(HintShownAt(RECT{GrabberPoint(a).x, GrabberPoint(a).y, GrabberPoint(a).x + 1, GrabberPoint(a).y + 1}, Pid(), 10000),
            L"Internal File Manager");

  // A double click on B's grabber floats B; the host of one dissolves.
  const POINT g = GrabberPoint(b);
  Mouse(g);
  Mouse(g, MOUSEEVENTF_LEFTDOWN);
  Mouse(g, MOUSEEVENTF_LEFTUP);
  Mouse(g, MOUSEEVENTF_LEFTDOWN);
  Mouse(g, MOUSEEVENTF_LEFTUP);
  ASSERT_TRUE(WaitFor([&] { return !IsWindow(host); }, 10000));
  EXPECT_TRUE(WaitFor([&] { return GetParent(b) == nullptr && IsWindowVisible(b) && GetParent(a) == nullptr; }));
  EXPECT_TRUE(WaitForButtons(3, 0));

  // Docked again with C; C's close box closes C at once and A floats again.
  host = DockPair(a, c, false);
  ASSERT_TRUE(host);
  EXPECT_TRUE(WaitForButtons(1, 1));
  const POINT x = CloseBoxPoint(c);
  ClickAt(RECT{x.x, x.y, x.x + 1, x.y + 1});
  EXPECT_TRUE(WaitFor([&] { return !IsWindow(c) && !IsWindow(host); }, 10000));
  EXPECT_TRUE(WaitFor([&] { return GetParent(a) == nullptr && IsWindowVisible(a); }));
}

TEST_F(DockingTest, ASplitterDragSetsSharesThatTheHostKeepsWhenItDoublesItsWidth) {
  HWND a = Open(L"a", 20, 80);
  HWND b = Open(L"b", 300, 200);
  ASSERT_TRUE(a && b);
  // Narrow enough to double on the screen.
  SetWindowPos(a, nullptr, 0, 0, 480, Height(RectOf(a)), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  ASSERT_TRUE(WaitFor([&] { return Width(RectOf(a)) == 480; }));
  HWND host = DockPair(a, b, false);
  ASSERT_TRUE(host);
  const RECT hc = ClientOnScreen(host);
  const int w = Width(hc);
  // Released at x, the splitter's far edge (the left column's limit) is x + 2.
  const int x = (w - kSplitter) / 3 + 2;
  const POINT bar{RectOf(a).right + kSplitter / 2, (hc.top + hc.bottom) / 2};
  Drag(bar, {hc.left + x, bar.y});
  EXPECT_TRUE(WaitFor([&] { return Width(RectOf(a)) == x - 2 && RectOf(b).left == hc.left + x + 2; }, 10000))
      << Width(RectOf(a)) << " " << RectOf(b).left;
  EXPECT_EQ(RectOf(b).right, hc.right);
  const double shareA = double(Width(RectOf(a))) / (Width(RectOf(a)) + Width(RectOf(b)));
  Shot(L"third");

  // Twice as wide: the columns keep 1/3 and 2/3 of the usable width.
  const RECT hr = RectOf(host);
  SetWindowPos(host, nullptr, 0, hr.top, 2 * Width(hr), Height(hr), SWP_NOZORDER | SWP_NOACTIVATE);
  ASSERT_TRUE(WaitFor([&] { return Width(RectOf(host)) == 2 * Width(hr); })) << Width(RectOf(host));
  const int avail = 2 * Width(hr) - kSplitter - 8;
  const int wantA = int(std::lround(shareA * avail));
  const RECT wide = ClientOnScreen(host);
  EXPECT_TRUE(WaitFor([&] {
    return std::abs(Width(RectOf(a)) - wantA) <= 1 && RectOf(b).left == RectOf(a).right + kSplitter &&
           RectOf(b).right == wide.right;
  }, 10000)) << Width(RectOf(a)) << " wanted " << wantA << "; " << Describe(RectOf(b)) << " in " << Describe(wide);
  Shot(L"wide");
}

TEST_F(DockingTest, ALayoutOfThreeSavedAndLoadedAgainGivesTheSameRectangles) {
  HWND a = Open(L"a", 60, 60);
  HWND b = Open(L"b", 300, 200);
  HWND c = Open(L"c", 400, 300);
  ASSERT_TRUE(a && b && c);
  HWND host = DockPair(a, b, true);
  ASSERT_TRUE(host);
  DropOnRightHalf(a, c);
  ASSERT_TRUE(WaitDocked(host, 3));
  // Uneven columns first, so that equal shares would not pass for the layout.
  const RECT hc = ClientOnScreen(host);
  const POINT bar{RectOf(b).right + kSplitter / 2, (hc.top + hc.bottom) / 2};
  Drag(bar, {bar.x - 40, bar.y});
  ASSERT_TRUE(WaitFor([&] { return RectOf(a).left == bar.x - 40 + 2; }, 10000));
  const std::vector<HWND> order = Docked(host);
  std::vector<RECT> saved;
  for (HWND w : order) saved.push_back(RectOf(w));
  DWORD_PTR answer = 0;
  ASSERT_TRUE(SendMessageTimeoutW(host, WM_USER + 60, 0, 0, SMTO_ABORTIFHUNG, 5000, &answer) && answer == 1);

  // Moved on, then the kept layout loaded again.
  const POINT bar2{RectOf(a).right + kSplitter / 2, bar.y};
  Drag(bar2, {bar2.x + 50, bar2.y});
  ASSERT_TRUE(WaitFor([&] { return RectOf(c).left == bar2.x + 50 + 2; }, 10000));
  ASSERT_TRUE(SendMessageTimeoutW(host, WM_USER + 61, 0, 0, SMTO_ABORTIFHUNG, 5000, &answer) && answer == 1);
  EXPECT_TRUE(WaitFor([&] {
    for (size_t i = 0; i < order.size(); ++i)
      if (!SameRect(RectOf(order[i]), saved[i])) return false;
    return true;
  }, 10000)) << Describe(RectOf(order[0])) << " " << Describe(saved[0]) << " / " << Describe(RectOf(order[2]))
             << " " << Describe(saved[2]);
  EXPECT_EQ(Docked(host), order);
}

// A window of another program dragged by its caption over a free file
// manager and over a host: no preview, nothing docks, it stays free.
TEST_F(DockingTest, AWindowOfAnotherKindIsRefusedByAFreeFileManagerAndByAHost) {
  HWND a = Open(L"a", 100, 80);
  HWND b = Open(L"b", 300, 200);
  HWND single = Open(L"single", 420, 330);
  ASSERT_TRUE(a && b && single);
  HWND host = DockPair(a, b, false);
  ASSERT_TRUE(host);
  // A window of another program (this one's, on a thread of its own) that
  // notes what its caption drag goes through.
  TTestWindowOptions options;
  options.Caption = L"Another kind";
  options.ShowCmd = SW_SHOWNORMAL;
  TTestWindow app(options);
  HWND stranger = app.Handle();
  ASSERT_TRUE(stranger);
  for (UINT m : {WM_MOUSEACTIVATE, WM_ACTIVATE, WM_NCLBUTTONDOWN, WM_NCLBUTTONDBLCLK, WM_SYSCOMMAND, WM_ENTERSIZEMOVE,
                 WM_EXITSIZEMOVE, WM_CAPTURECHANGED, WM_LBUTTONUP, WM_CANCELMODE})
    app.Record(m);
  auto journal = [&] {
    std::wstring out;
    for (const TRecordedMessage& m : app.Recorded())
      out += L" " + std::to_wstring(m.Msg) + L"(" + std::to_wstring(m.W) + L")";
    return out;
  };
  auto dockDrags = [&] {
    auto lines = run_.LogLines();
    return std::count_if(lines.begin(), lines.end(), [](const std::wstring& l) { return l.find(L"Dock drag") != l.npos; });
  };
  const auto dragsBefore = dockDrags();

  // Each drag starts at a place of its own: a press where the last one was
  // would be a double click on the caption.
  for (auto [target, place] : {std::pair{single, POINT{600, 10}}, std::pair{host, POINT{650, 60}}}) {
    SCOPED_TRACE(target == host ? "onto the host" : "onto a free file manager");
    SetWindowPos(stranger, nullptr, place.x, place.y, 300, 150, SWP_NOZORDER | SWP_NOACTIVATE);
    ASSERT_TRUE(WaitFor([&] { return RectOf(stranger).left == place.x && RectOf(stranger).top == place.y; }));
    // Onto the right half of the target's client area, where a file manager
    // would dock.
    const RECT c = ClientOnScreen(target);
    const POINT at{c.left + 3 * Width(c) / 4, (c.top + c.bottom) / 2};
    // The target raised without being activated: the platform's move loop
    // ends (WM_CANCELMODE) when the input focus moves to another program's
    // window while it runs, and an activation of the shell's window asked
    // for just before the test's own could reach the display after it.
    ASSERT_TRUE(WaitFor([&] {
      SetWindowPos(target, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      BringToFront(stranger, 1000);
      SendWithTimeout(target, WM_NULL);
      SendWithTimeout(stranger, WM_NULL);
      return TopmostAt(CaptionPoint(stranger), nullptr) == stranger && TopmostAt(at, stranger) == target;
    }, 15000));
    const POINT from = CaptionPoint(stranger);
    const RECT before = RectOf(stranger);
    app.ClearRecorded();
    // The platform's own move loop drags it: the press is taken once the
    // loop has begun, the drop is over once it has ended.
    Mouse(from);
    Mouse(from, MOUSEEVENTF_LEFTDOWN);
    EXPECT_TRUE(app.WaitForMessage(WM_ENTERSIZEMOVE, 10000)) << "the press began no move; the window had:" << journal();
    Mouse({from.x + 12, from.y + 12});
    Mouse({(from.x + at.x) / 2, (from.y + at.y) / 2});
    Mouse(at);
    // Over the target with the button down: the shell shows no preview.
    SendWithTimeout(run_.Taskbar(), WM_NULL);
    EXPECT_EQ(Preview(), nullptr);
    Mouse(at, MOUSEEVENTF_LEFTUP);
    EXPECT_TRUE(app.WaitForMessage(WM_EXITSIZEMOVE, 10000)) << "the move did not end; the window had:" << journal();
    EXPECT_NE(RectOf(stranger).left, before.left) << "the window was not dragged; the window had:" << journal();
    SendWithTimeout(run_.Taskbar(), WM_NULL);
    EXPECT_EQ(Host(), host);
    EXPECT_EQ(Docked(host), (std::vector<HWND>{a, b}));
    EXPECT_EQ(GetParent(stranger), nullptr);
    EXPECT_TRUE(GetParent(single) == nullptr && IsWindowVisible(single));
    EXPECT_EQ(Preview(), nullptr);
    Shot(target == host ? L"host" : L"free");
  }
  // The shell never took it for a docking drag.
  EXPECT_EQ(dockDrags(), dragsBefore);
}

TEST_F(DockingTest, F5CopiesAndF6MovesIntoTheDockedNeighboursFolder) {
  // A third free window: without docking no window would be "the other".
  HWND a = Open(L"src", 100, 80);
  HWND b = Open(L"dst", 300, 200);
  HWND c = Open(L"c", 500, 300);
  ASSERT_TRUE(a && b && c);
  TRemoteListView list(FindChildOfClass(a, L"SysListView32"));
  TRemoteListView other(FindChildOfClass(b, L"SysListView32"));
  auto shows = [](const TRemoteListView& l, const wchar_t* name) {
    auto c = l.Captions();
    return std::find(c.begin(), c.end(), name) != c.end();
  };
  ASSERT_TRUE(BringToFront(c, 10000));
  ASSERT_TRUE(WriteBytes(JoinPath(root_, L"src\\note.txt"), "hello"));
  ASSERT_TRUE(WriteBytes(JoinPath(root_, L"src\\move.txt"), "moved"));
  // A window in the background reads its changed folder and stays there.
  ASSERT_TRUE(WaitFor([&] { return shows(list, L"note") && shows(list, L"move"); }, 10000));
  SendWithTimeout(a, WM_NULL);
  EXPECT_EQ(GetForegroundWindow(), c);
  HWND host = DockPair(a, b, false);
  ASSERT_TRUE(host);
  EXPECT_TRUE(WaitForButtons(1, 1));
  auto exists = [&](const wchar_t* path) {
    return GetFileAttributesW(JoinPath(root_, path).c_str()) != INVALID_FILE_ATTRIBUTES;
  };
  // The entry selected by a click on its icon, then the key.
  auto press = [&](const wchar_t* name, WORD key) {
    int row = -1;
    ASSERT_TRUE(WaitFor([&] {
      auto c = list.Captions();
      row = int(std::find(c.begin(), c.end(), name) - c.begin());
      return row < int(c.size());
    }, 10000)) << "no row for the file";
    ClickAt(list.ItemScreenRect(row, LVIR_ICON));
    ASSERT_TRUE(WaitFor([&] { return list.Selected() == row; }));
    TapKey(key);
  };

  press(L"note", VK_F5);
  EXPECT_TRUE(WaitFor([&] { return exists(L"dst\\note.txt"); }, 10000));
  EXPECT_TRUE(exists(L"src\\note.txt"));
  // The other window follows: its list shows the copy; the keys stay here.
  EXPECT_TRUE(WaitFor([&] { return shows(other, L"note"); }, 10000));
  SendWithTimeout(b, WM_NULL);
  GUITHREADINFO gti{sizeof(gti)};
  EXPECT_TRUE(GetGUIThreadInfo(GetWindowThreadProcessId(host, nullptr), &gti) &&
              gti.hwndFocus == FindChildOfClass(a, L"SysListView32"));

  press(L"move", VK_F6);
  EXPECT_TRUE(WaitFor([&] { return exists(L"dst\\move.txt") && !exists(L"src\\move.txt"); }, 10000));
  // Both follow: the entry leaves this list and shows in the other.
  EXPECT_TRUE(WaitFor([&] { return shows(other, L"move") && !shows(list, L"move"); }, 10000));
  EXPECT_TRUE(shows(list, L"note"));
  Shot(L"moved");
}

} // namespace
