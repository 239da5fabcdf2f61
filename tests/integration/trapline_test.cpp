// The hook library seen from the shell's side: a window of ours is the target,
// other processes make windows and the display gets keys, and the posted
// messages must tell each event once, in order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testbench/Bench.h"
#include "trapline/trapline.h"

namespace {

constexpr UINT WM_LOADER_WINDOW = WM_APP + 0x51; // trapload reports its window

std::wstring Hex(const void* p) {
  wchar_t buf[32];
  swprintf(buf, 32, L"%llx", static_cast<unsigned long long>(reinterpret_cast<ULONG_PTR>(p)));
  return buf;
}

std::wstring LibraryPath() {
  wchar_t path[MAX_PATH];
  GetModuleFileNameW(GetModuleHandleW(L"trapline.dll"), path, MAX_PATH);
  return path;
}

class Trapline : public ::testing::Test {
protected:
  void SetUp() override {
    TTestWindowOptions o;
    o.Caption = L"Trapline target";
    o.Show = false;
    target_ = std::make_unique<TTestWindow>(o);
    target_->Record(WM_TRAP_SHELLEVENT);
    target_->Record(WM_TRAP_KEY);
    target_->Record(WM_LOADER_WINDOW);
    // The shell sets both hooks from its user-interface thread; so do we, from
    // the thread that pumps the target window (the low-level keyboard hook
    // runs on the thread that set it).
    int shell = 0, keys = 0;
    target_->Run([&] {
      shell = SetShellHook(target_->Handle());
      keys = SetKeyBoardHook();
    });
    ASSERT_EQ(shell, 1);
    ASSERT_EQ(keys, 1);
    // This Wine has no working shell hook window: the library falls back to its hooks.
    ASSERT_EQ(ShellEventSource(), TrapSourceInjectedHooks);
  }

  void TearDown() override {
    target_->Run([] {
      RemoveKeyBoardHook();
      RemoveShellHook();
    });
    target_.reset();
  }

  // The event codes posted so far about window w, in arrival order.
  std::vector<int> CodesFor(HWND w) const {
    std::vector<int> codes;
    for (auto& m : target_->Recorded())
      if (m.Msg == WM_TRAP_SHELLEVENT && HWND(m.W) == w) codes.push_back(int(m.L));
    return codes;
  }

  ::testing::AssertionResult WaitForCodes(HWND w, const std::vector<int>& expected) const {
    WaitFor([&] { return CodesFor(w).size() >= expected.size(); });
    std::vector<int> got = CodesFor(w);
    if (got == expected) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "events posted: " << ::testing::PrintToString(got);
  }

  // Events of one process arrive in order; a window of ours shown after the
  // others' events have been posted marks the point up to which everything
  // has arrived, so that "nothing more" can be checked without sleeping.
  void Flush() {
    TTestWindowOptions o;
    o.Caption = L"Flush marker";
    TTestWindow marker(o);
    EXPECT_TRUE(WaitFor([&] { return !CodesFor(marker.Handle()).empty(); })) << "the hooks have stopped";
  }

  std::vector<std::pair<WPARAM, LPARAM>> Keys() const {
    std::vector<std::pair<WPARAM, LPARAM>> keys;
    for (auto& m : target_->Recorded())
      if (m.Msg == WM_TRAP_KEY) keys.emplace_back(m.W, m.L);
    return keys;
  }

  std::unique_ptr<TTestWindow> target_;
};

TEST_F(Trapline, AnotherProcessWindowIsCreatedActivatedRenamedDestroyedOnceEachInOrder) {
  // Shown without activation, so that activating it is a step of its own.
  TProcess app = TProcess::Start(ToolPath(L"appwin"), L"/caption:Lifecycle /show:8");
  HWND w = app.WaitForWindow(L"VStandInApp");
  ASSERT_TRUE(w);
  ASSERT_TRUE(WaitForCodes(w, {TrapWindowCreated})) << "created is posted once the window is visible";
  EXPECT_TRUE(IsWindowVisible(w));

  SetWindowTextW(w, L"Lifecycle"); // the caption it was shown with: no change
  ASSERT_TRUE(BringToFront(w));
  ASSERT_TRUE(WaitForCodes(w, {TrapWindowCreated, TrapWindowActivated}));

  SetWindowTextW(w, L"Renamed");
  ASSERT_TRUE(WaitForCodes(w, {TrapWindowCreated, TrapWindowActivated, TrapWindowRedraw}));
  SetWindowTextW(w, L"Renamed"); // the same caption again changes nothing

  Post(w, WM_CLOSE);
  ASSERT_TRUE(app.WaitExit());
  Flush();
  EXPECT_EQ(CodesFor(w), (std::vector<int>{TrapWindowCreated, TrapWindowActivated, TrapWindowRedraw,
                                           TrapWindowDestroyed}));
}

TEST_F(Trapline, WindowShownActiveIsCreatedBeforeItIsActivated) {
  TProcess app = TProcess::Start(ToolPath(L"appwin"), L"/caption:Active /show:1");
  HWND w = app.WaitForWindow(L"VStandInApp");
  ASSERT_TRUE(w);
  ASSERT_TRUE(WaitForCodes(w, {TrapWindowCreated, TrapWindowActivated}));
  Post(w, WM_CLOSE);
  ASSERT_TRUE(app.WaitExit());
  Flush();
  EXPECT_EQ(CodesFor(w), (std::vector<int>{TrapWindowCreated, TrapWindowActivated, TrapWindowDestroyed}));
}

TEST_F(Trapline, HidingAndShowingPairUpAndHiddenWindowsStayQuiet) {
  TProcess hidden = TProcess::Start(ToolPath(L"appwin"), L"/caption:Hidden /class:VHiddenApp /show:-1");
  HWND h = hidden.WaitForWindow(L"VHiddenApp");
  ASSERT_TRUE(h);
  SetWindowTextW(h, L"Hidden and renamed");

  // Tool windows (menus, tooltips) never get a button and are not reported
  // while they come and go; with the application-window flag they are.
  TProcess tool = TProcess::Start(ToolPath(L"appwin"), L"/caption:Tool /class:VToolApp /exstyle:80 /show:8");
  HWND t = tool.WaitForWindow(L"VToolApp");
  ASSERT_TRUE(t);
  TProcess appTool =
      TProcess::Start(ToolPath(L"appwin"), L"/caption:AppTool /class:VAppToolApp /exstyle:40080 /show:8");
  HWND at = appTool.WaitForWindow(L"VAppToolApp");
  ASSERT_TRUE(at);
  ASSERT_TRUE(WaitForCodes(at, {TrapWindowCreated}));

  TProcess app = TProcess::Start(ToolPath(L"appwin"), L"/caption:Toggled /show:8");
  HWND w = app.WaitForWindow(L"VStandInApp");
  ASSERT_TRUE(w);
  ASSERT_TRUE(WaitForCodes(w, {TrapWindowCreated}));
  ShowWindow(t, SW_HIDE);
  ShowWindow(t, SW_SHOWNA);
  ShowWindow(w, SW_HIDE);
  ASSERT_TRUE(WaitForCodes(w, {TrapWindowCreated, TrapWindowDestroyed}));
  ShowWindow(w, SW_SHOWNA);
  ASSERT_TRUE(WaitForCodes(w, {TrapWindowCreated, TrapWindowDestroyed, TrapWindowCreated}));

  // Child windows are never reported.
  TTestWindowOptions parent;
  parent.Caption = L"Parent";
  TTestWindow p(parent);
  HWND child = nullptr;
  p.Run([&] {
    child = CreateWindowExW(0, L"STATIC", L"child", WS_CHILD | WS_VISIBLE, 0, 0, 20, 20, p.Handle(), nullptr,
                            nullptr, nullptr);
    SetWindowTextW(child, L"child renamed");
    DestroyWindow(child);
  });

  Flush();
  EXPECT_TRUE(CodesFor(h).empty()) << "a window never shown has no events";
  EXPECT_TRUE(CodesFor(child).empty());
  EXPECT_TRUE(CodesFor(t).empty()) << "a tool window's showing and hiding are not reported";

  ShowWindow(h, SW_SHOWNA);
  EXPECT_TRUE(WaitForCodes(h, {TrapWindowCreated}));
}

TEST_F(Trapline, KeysArriveWithPressReleaseAndRepeatFlags) {
  struct Case {
    const char* Name;
    std::vector<std::pair<WORD, bool>> Typed; // key, up
    std::vector<std::pair<WPARAM, LPARAM>> Posted; // key, flags masked to bits 30 and 31
  };
  const LPARAM press = 0, repeat = TrapKeyWasDown, release = TrapKeyReleased | TrapKeyWasDown;
  const Case cases[] = {
      {"shift and a letter",
       {{VK_LSHIFT, false}, {'A', false}, {'A', true}, {VK_LSHIFT, true}},
       {{VK_SHIFT, press}, {'A', press}, {'A', release}, {VK_SHIFT, release}}},
      {"auto-repeat",
       {{'B', false}, {'B', false}, {'B', false}, {'B', true}},
       {{'B', press}, {'B', repeat}, {'B', repeat}, {'B', release}}},
      {"both Windows keys, right Ctrl and Alt under their common codes",
       {{VK_LWIN, false}, {VK_LWIN, true}, {VK_RWIN, false}, {VK_RWIN, true},
        {VK_RCONTROL, false}, {VK_RCONTROL, true}, {VK_LMENU, false}, {VK_LMENU, true}},
       {{VK_LWIN, press}, {VK_LWIN, release}, {VK_RWIN, press}, {VK_RWIN, release},
        {VK_CONTROL, press}, {VK_CONTROL, release}, {VK_MENU, press}, {VK_MENU, release}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    target_->ClearRecorded();
    for (auto [vk, up] : c.Typed) ASSERT_TRUE(up ? KeyUp(vk) : KeyDown(vk));
    ASSERT_TRUE(WaitFor([&] { return Keys().size() >= c.Posted.size(); }));
    std::vector<std::pair<WPARAM, LPARAM>> got;
    for (auto [vk, flags] : Keys()) got.emplace_back(vk, flags & (TrapKeyReleased | TrapKeyWasDown));
    EXPECT_EQ(got, c.Posted);
  }
}

TEST_F(Trapline, AModifierReleaseTheHookMissedIsReportedBeforeTheNextKey) {
  // Pressed a while ago: a modifier that went down just now is not compared
  // with the system's state, which may still trail the hook.
  ASSERT_TRUE(KeyDown(VK_LCONTROL, GetTickCount() - 5000));
  ASSERT_TRUE(WaitFor([&] { return Keys().size() == 1; }));
  // Released while no hook watched, as on the secure desktop after a lock.
  target_->Run([] { RemoveKeyBoardHook(); });
  ASSERT_TRUE(KeyUp(VK_LCONTROL));
  int again = 0;
  target_->Run([&] { again = SetKeyBoardHook(); });
  ASSERT_EQ(again, 1);
  target_->ClearRecorded();
  ASSERT_TRUE(KeyDown('R'));
  ASSERT_TRUE(KeyUp('R'));
  ASSERT_TRUE(WaitFor([&] { return Keys().size() >= 3; }));
  std::vector<std::pair<WPARAM, LPARAM>> got;
  for (auto [vk, flags] : Keys()) got.emplace_back(vk, flags & (TrapKeyReleased | TrapKeyWasDown));
  const LPARAM release = TrapKeyReleased | TrapKeyWasDown;
  EXPECT_EQ(got, (std::vector<std::pair<WPARAM, LPARAM>>{{VK_CONTROL, release}, {'R', 0}, {'R', release}}))
      << "Ctrl let go first, so R is a plain R";
}

TEST_F(Trapline, ProcessesLoadingTheLibraryAtOnceLeaveTheTargetIntact) {
  const std::wstring go = L"VelmoraTraplineGo", done = L"VelmoraTraplineDone";
  TKernelHandle goEvent(CreateEventW(nullptr, TRUE, FALSE, go.c_str()));
  TKernelHandle doneEvent(CreateEventW(nullptr, TRUE, FALSE, done.c_str()));
  std::wstring args = L"\"" + LibraryPath() + L"\" /go:" + go + L" /until:" + done + L" /report:" +
                      Hex(target_->Handle());
  TProcess a = TProcess::Start(ToolPath(L"trapload"), args);
  // The second one also sets the hooks, to the same target: our hook
  // procedure is then twice in every chain and must still report once.
  TProcess b = TProcess::Start(ToolPath(L"trapload"), args + L" /hook:" + Hex(target_->Handle()));
  SetEvent(goEvent.get());

  std::vector<HWND> loaders;
  ASSERT_TRUE(WaitFor([&] {
    loaders.clear();
    for (auto& m : target_->Recorded())
      if (m.Msg == WM_LOADER_WINDOW) loaders.push_back(HWND(m.W));
    return loaders.size() == 2;
  }));
  for (HWND l : loaders) EXPECT_TRUE(WaitForCodes(l, {TrapWindowCreated, TrapWindowDestroyed}));

  TProcess app = TProcess::Start(ToolPath(L"appwin"), L"/caption:While two hold it /show:1");
  HWND w = app.WaitForWindow(L"VStandInApp");
  ASSERT_TRUE(w);
  SetWindowTextW(w, L"Renamed while two hold it");
  Post(w, WM_CLOSE);
  ASSERT_TRUE(app.WaitExit());

  SetEvent(doneEvent.get());
  ASSERT_TRUE(a.WaitExit());
  ASSERT_TRUE(b.WaitExit());
  EXPECT_EQ(a.ExitCode(), 0u);
  EXPECT_EQ(b.ExitCode(), 0u);
  Flush(); // the target still receives after both have gone
  EXPECT_EQ(CodesFor(w), (std::vector<int>{TrapWindowCreated, TrapWindowActivated, TrapWindowRedraw,
                                           TrapWindowDestroyed}));
}

TEST_F(Trapline, RemoveShellHookFromAnotherProcessStopsTheEvents) {
  // The restore tool calls RemoveShellHook in its own process before it asks
  // the running shell to end.
  TProcess tool = TProcess::Start(ToolPath(L"trapload"), L"\"" + LibraryPath() + L"\" /remove");
  ASSERT_TRUE(tool.WaitExit());
  ASSERT_EQ(tool.ExitCode(), 0u);

  TProcess app = TProcess::Start(ToolPath(L"appwin"), L"/caption:Unwatched /show:1");
  HWND w = app.WaitForWindow(L"VStandInApp");
  ASSERT_TRUE(w);
  Post(w, WM_CLOSE);
  ASSERT_TRUE(app.WaitExit());

  int again = 0;
  target_->Run([&] { again = SetShellHook(target_->Handle()); });
  EXPECT_EQ(again, 1);
  Flush();
  EXPECT_TRUE(CodesFor(w).empty());
}

} // namespace
