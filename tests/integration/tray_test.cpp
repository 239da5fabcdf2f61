// The notification area as other programs use it: records in the Windows
// layout sent to "Shell_TrayWnd", a real program calling Shell_NotifyIconW,
// mouse input forwarded to the owners, hostile blocks, a hung owner, and the
// shell's live handles after many cycles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "taskbar/TaskbarMessages.h"
#include "testbench/Bench.h"

namespace {

constexpr UINT kLiveHandles = WM_TASKBAR_LIVE_HANDLES;
constexpr UINT kCallback = WM_APP + 1;
constexpr std::uint32_t kSignature = 0x34753423;

void Put(std::vector<uint8_t>& b, size_t at, std::uint32_t v) { std::memcpy(&b[at], &v, 4); }

// The Windows layout: signature, command, then a NOTIFYICONDATAW with 32-bit handles.
std::vector<uint8_t> WinRecord(std::uint32_t command, HWND owner, std::uint32_t id, std::uint32_t flags = 7,
                               const std::wstring& tip = L"", UINT callback = kCallback, size_t size = 0x3CC) {
  std::vector<uint8_t> b(std::max<size_t>(size, 32 + 256));
  Put(b, 0, kSignature);
  Put(b, 4, command);
  Put(b, 8, std::uint32_t(size - 8));
  Put(b, 12, std::uint32_t(reinterpret_cast<UINT_PTR>(owner)));
  Put(b, 16, id);
  Put(b, 20, flags);
  Put(b, 24, callback);
  std::memcpy(&b[32], tip.c_str(), std::min<size_t>(tip.size(), 127) * 2);
  b.resize(size);
  return b;
}

// Wine's layout with a 16 x 16 icon in one colour (mask first, then colour).
std::vector<uint8_t> WineRecord(HWND owner, std::uint32_t id, std::uint32_t argb, const std::wstring& tip) {
  std::vector<uint8_t> b(960 + 32 + 1024);
  Put(b, 0, std::uint32_t(reinterpret_cast<UINT_PTR>(owner)));
  Put(b, 4, id);
  Put(b, 8, 7);
  Put(b, 12, kCallback);
  std::memcpy(&b[16], tip.c_str(), std::min<size_t>(tip.size(), 127) * 2);
  Put(b, 0x3B0, 16);
  Put(b, 0x3B4, 16);
  Put(b, 0x3B8, 1);
  Put(b, 0x3BC, 32);
  for (size_t i = 0; i < 256; ++i) Put(b, 960 + 32 + 4 * i, argb);
  return b;
}

struct TImage {
  HWND Handle = nullptr;
  RECT Rect{}; // in the panel
  std::wstring Hint;
  bool operator==(const TImage& o) const {
    return Handle == o.Handle && EqualRect(&Rect, &o.Rect) && Hint == o.Hint;
  }
};

class Tray : public ::testing::Test {
protected:
  void SetUp() override {
    TShellOptions o;
    o.Args = L"/debug";
    ASSERT_TRUE(run.Start(o));
    ASSERT_TRUE(run.WaitForLog(L"TTray.Create: length(TrayInfo) = 0", 20000));
    tray = WaitForWindow(TWindowFilter{L"Shell_TrayWnd", std::nullopt, false, run.Process().Pid()});
    ASSERT_TRUE(tray);
    // The panel, found as the parent of a first icon; once that is deleted
    // again the panel is empty and 14 px wide.
    TTestWindow probe;
    ASSERT_EQ(Send(WinRecord(0, probe.Handle(), 1)), 1);
    // (the panel follows the answer through a posted message)
    ASSERT_TRUE(WaitFor([&] { return Images().size() == 1u; }));
    ASSERT_EQ(Send(WinRecord(2, probe.Handle(), 1)), 1);
    ASSERT_TRUE(panel);
    ExpectSlots({});
  }

  // The shell still ends normally, its tray host freed on the way.
  void TearDown() override {
    if (run.Process().Running()) {
      EXPECT_TRUE(run.Stop());
    }
  }

  LRESULT Send(const std::vector<uint8_t>& block, ULONG_PTR kind = 1) {
    auto r = SendCopyData(tray, kind, block);
    EXPECT_TRUE(r) << "the tray did not answer";
    return r.value_or(-1);
  }

  // The icon images shown on the panel, left to right (images of slots no
  // icon uses wait hidden for the next one).
  std::vector<TImage> Images() {
    std::vector<TImage> out;
    EnumChildWindows(
        run.Taskbar(),
        [](HWND w, LPARAM lp) -> BOOL {
          if (ClassOf(w) != L"TTrayImage" || !IsWindowVisible(w)) return TRUE;
          TImage i{w, RectOf(w), CaptionOf(w)};
          MapWindowPoints(HWND_DESKTOP, GetParent(w), reinterpret_cast<POINT*>(&i.Rect), 2);
          reinterpret_cast<std::vector<TImage>*>(lp)->push_back(i);
          return TRUE;
        },
        LPARAM(&out));
    std::sort(out.begin(), out.end(), [](const TImage& a, const TImage& b) { return a.Rect.left < b.Rect.left; });
    if (!out.empty()) panel = GetParent(out[0].Handle);
    return out;
  }

  int PanelWidth() {
    RECT r = RectOf(panel);
    return r.right - r.left;
  }

  bool SlotsAre(const std::vector<std::wstring>& hints) {
    auto images = Images();
    if (images.size() != hints.size()) return false;
    for (size_t i = 0; i < images.size(); ++i) {
      const RECT& r = images[i].Rect;
      if (r.left != int(i) * 20 + 9 || r.top != 3 || r.right - r.left != 16 || r.bottom - r.top != 16 ||
          images[i].Hint != hints[i])
        return false;
    }
    return PanelWidth() == int(hints.size()) * 20 + 14;
  }

  // The panel follows the table right after the answer (its windows change
  // once the sender is free); a program's own Shell_NotifyIconW calls are
  // waited for too.
  void ExpectSlots(const std::vector<std::wstring>& hints) {
    if (WaitFor([&] { return SlotsAre(hints); })) return;
    auto images = Images();
    ADD_FAILURE() << "the panel does not show the expected icons";
    for (auto& i : images) ADD_FAILURE() << "left " << i.Rect.left << " top " << i.Rect.top << " hint " << i.Hint;
    ADD_FAILURE() << "panel width " << PanelWidth();
  }

  // The colour in the middle of slot i, as on the screen.
  COLORREF SlotPixel(size_t i) {
    auto images = Images();
    if (i >= images.size()) return CLR_INVALID;
    RECT r = RectOf(images[i].Handle);
    return ScreenPixel(r.left + 8, r.top + 8);
  }

  // The shell's live handles by kind, from its debug line.
  std::map<std::wstring, int> LiveHandles() {
    auto count = [&] {
      size_t n = 0;
      for (auto& l : run.LogLines()) n += l.find(L"Live handles: ") != std::wstring::npos;
      return n;
    };
    const size_t before = count();
    Post(run.Taskbar(), kLiveHandles);
    EXPECT_TRUE(WaitFor([&] { return count() > before; }));
    std::map<std::wstring, int> counts;
    std::wstring last;
    for (auto& l : run.LogLines())
      if (l.find(L"Live handles: ") != std::wstring::npos) last = l;
    last = last.substr(last.find(L"Live handles: ") + 14);
    size_t at = 0;
    while (at < last.size()) {
      size_t eq = last.find(L'=', at), end = last.find(L' ', at);
      if (eq == std::wstring::npos) break;
      if (end == std::wstring::npos) end = last.size();
      counts[last.substr(at, eq - at)] = _wtoi(last.substr(eq + 1, end - eq - 1).c_str());
      at = end + 1;
    }
    return counts;
  }

  TShellRun run;
  HWND tray = nullptr;
  HWND panel = nullptr;
};

} // namespace

TEST_F(Tray, AddModifyDeleteKeepImagesInTheirSlots) {
  TTestWindow a, b, c, d;
  const std::wstring forty = L"Forty characters of tip text, cut at 32!";
  ASSERT_EQ(forty.size(), 40u);
  EXPECT_EQ(Send(WinRecord(0, a.Handle(), 1, 7, forty)), 1);
  EXPECT_EQ(Send(WinRecord(0, a.Handle(), 1, 7, L"again")), 0) << "same key";
  EXPECT_EQ(Send(WinRecord(0, reinterpret_cast<HWND>(UINT_PTR(0xFFFFFFFF)), 1)), 0);
  HWND dead = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  DestroyWindow(dead);
  EXPECT_EQ(Send(WinRecord(0, dead, 1)), 0) << "not a window";
  EXPECT_EQ(Send(WinRecord(0, b.Handle(), 1, 7, L"B")), 1);
  EXPECT_EQ(Send(WinRecord(0, c.Handle(), 1, 7, L"C")), 1);
  ExpectSlots({forty.substr(0, 32), L"B", L"C"});

  EXPECT_EQ(Send(WinRecord(1, a.Handle(), 1, 0, L"ignored")), 1) << "flags 0";
  EXPECT_EQ(Send(WinRecord(1, b.Handle(), 1, 4, L"B, ten ch.")), 1);
  EXPECT_EQ(Send(WinRecord(1, d.Handle(), 7, 7, L"D")), 1) << "modify of an absent key adds";
  ExpectSlots({forty.substr(0, 32), L"B, ten ch.", L"C", L"D"});

  // Other commands and reserved ids: the default answer, nothing changes.
  EXPECT_EQ(Send(WinRecord(3, a.Handle(), 1)), 0);
  EXPECT_EQ(Send(WinRecord(4, a.Handle(), 1)), 0);
  EXPECT_EQ(Send(WinRecord(2, a.Handle(), 0xFFFFFFA0)), 0);
  EXPECT_EQ(Send(WinRecord(2, d.Handle(), 8)), 0) << "delete of an absent key";

  EXPECT_EQ(Send(WinRecord(2, a.Handle(), 1)), 1);
  ExpectSlots({L"B, ten ch.", L"C", L"D"});
  EXPECT_EQ(Send(WinRecord(2, d.Handle(), 7)), 1);
  EXPECT_EQ(Send(WinRecord(2, b.Handle(), 1)), 1);
  ExpectSlots({L"C"});
  EXPECT_EQ(Send(WinRecord(2, c.Handle(), 1)), 1);
  ExpectSlots({});
  EXPECT_EQ(PanelWidth(), 14);
}

TEST_F(Tray, MouseInputReachesTheOwnerAsItsCallbackMessage) {
  TTestWindow a, b;
  a.Record(kCallback);
  b.Record(kCallback);
  ASSERT_EQ(Send(WinRecord(0, a.Handle(), 5, 7, L"A")), 1);
  ASSERT_EQ(Send(WinRecord(0, b.Handle(), 6, 7, L"B")), 1);
  ExpectSlots({L"A", L"B"});
  auto images = Images();
  ASSERT_EQ(images.size(), 2u);

  // A right press on an icon whose owner is minimised restores it first.
  a.Run([&] { ShowWindow(a.Handle(), SW_MINIMIZE); });
  ASSERT_TRUE(IsIconic(a.Handle()));
  Post(images[0].Handle, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(8, 8));
  // Two steps, so that a failure says which one did not come.
  EXPECT_TRUE(WaitFor([&] { return !IsIconic(a.Handle()); })) << "the owner was not restored";
  ASSERT_TRUE(a.WaitForMessage(kCallback)) << "restored: " << !IsIconic(a.Handle());
  auto got = a.Recorded();
  EXPECT_EQ(got[0].W, 5u);
  EXPECT_EQ(got[0].L, WM_RBUTTONDOWN);

  struct Case {
    UINT input;
    std::vector<LPARAM> posted;
  };
  const Case cases[] = {
      {WM_LBUTTONDOWN, {WM_LBUTTONDOWN}}, {WM_LBUTTONUP, {WM_LBUTTONUP}},
      {WM_MBUTTONDOWN, {WM_MBUTTONDOWN}}, {WM_MBUTTONUP, {WM_MBUTTONUP}},
      {WM_RBUTTONUP, {WM_RBUTTONUP}},     {WM_MOUSEMOVE, {WM_MOUSEMOVE}},
      {WM_LBUTTONDBLCLK, {WM_LBUTTONDBLCLK, WM_LBUTTONDOWN}},
  };
  for (const Case& c : cases) {
    b.ClearRecorded();
    Post(images[1].Handle, c.input, 0, MAKELPARAM(8, 8));
    ASSERT_TRUE(b.WaitForRecorded([&](auto& r) { return r.size() >= c.posted.size(); })) << c.input;
    auto r = b.Recorded();
    for (size_t i = 0; i < c.posted.size(); ++i) {
      EXPECT_EQ(r[i].L, c.posted[i]) << c.input;
      EXPECT_EQ(r[i].W, 6u);
    }
  }

  // After A's entry goes, the first image speaks for B.
  ASSERT_EQ(Send(WinRecord(2, a.Handle(), 5)), 1);
  b.ClearRecorded();
  Post(images[0].Handle, WM_LBUTTONUP, 0, MAKELPARAM(8, 8));
  ASSERT_TRUE(b.WaitForMessage(kCallback));
  EXPECT_EQ(b.Recorded()[0].W, 6u);
}

TEST_F(Tray, AProgramCallingShellNotifyIconGetsItsIconsShown) {
  TProcess& client = run.StartTool(L"trayclient", L"/icons:2 /tip:Wine");
  ExpectSlots({L"Wine 1", L"Wine 2"});
  // The icon's own colour is on the screen: red, then green.
  EXPECT_TRUE(WaitFor([&] { return SlotPixel(0) == RGB(255, 0, 0) && SlotPixel(1) == RGB(0, 200, 0); }))
      << std::hex << SlotPixel(0) << " " << SlotPixel(1);
  // Closing it deletes its icons through Shell_NotifyIconW too.
  HWND w = client.WaitForWindow(L"VTrayClient");
  ASSERT_TRUE(w);
  Post(w, WM_CLOSE);
  EXPECT_TRUE(client.WaitExit());
  ExpectSlots({});
}

TEST(TrayStart, ProgramsPutTheirIconsBackWhenTheTaskbarIsCreated) {
  TShellRun run;
  // Running before the shell: its icon went to another tray. The shell's
  // "TaskbarCreated" broadcast makes it add the icon again.
  run.StartTool(L"trayclient", L"/icons:1 /tip:Early");
  ASSERT_TRUE(WaitForWindow(TWindowFilter{L"VTrayClient"}));
  ASSERT_TRUE(run.Start());
  EXPECT_TRUE(WaitFor(
      [&] {
        bool found = false;
        EnumChildWindows(
            run.Taskbar(),
            [](HWND w, LPARAM lp) -> BOOL {
              if (ClassOf(w) == L"TTrayImage" && CaptionOf(w) == L"Early 1") *reinterpret_cast<bool*>(lp) = true;
              return TRUE;
            },
            LPARAM(&found));
        return found;
      },
      15000));
}

// The tray's start as the system sees it: the five registrations run by
// full path from the system folder, in their order, and a working service
// object is opened at the start and closed and released at the end. A
// recording copy stands in for regsvr32.exe (the prefix is told to load it
// in place of its own), and the test's service object records its commands.
TEST(TrayStart, RegistersTheTrayComponentsAndOpensAndClosesServiceObjects) {
  const wchar_t delayLoad[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\ShellServiceObjectDelayLoad";
  const wchar_t clsid[] = L"{5C0E1F4A-7B2D-4E61-9A83-2F6D0B1C7E45}";
  const std::wstring server = std::wstring(L"Software\\Classes\\CLSID\\") + clsid;
  const wchar_t overrides[] = L"Software\\Wine\\DllOverrides";
  wchar_t system[MAX_PATH] = {};
  ASSERT_GT(GetSystemDirectoryW(system, MAX_PATH), 0u);
  const std::wstring regsvr32 = JoinPath(system, L"regsvr32.exe"), saved = regsvr32 + L".vtest";
  const std::wstring marks = JoinPath(system, L"marks.txt");
  struct TCleanup {
    std::wstring regsvr32, saved, marks, server;
    const wchar_t *delayLoad, *overrides;
    ~TCleanup() {
      if (FileExists(saved)) MoveFileExW(saved.c_str(), regsvr32.c_str(), MOVEFILE_REPLACE_EXISTING);
      DeleteFileW(marks.c_str());
      RegDeleteValueOf(HKEY_CURRENT_USER, overrides, L"regsvr32.exe");
      RegDeleteValueOf(HKEY_LOCAL_MACHINE, delayLoad, L"VTestWorking");
      RegDeleteKeyTree(HKEY_LOCAL_MACHINE, server);
    }
  } cleanup{regsvr32, saved, marks, server, delayLoad, overrides};
  ASSERT_TRUE(CopyFileW(regsvr32.c_str(), saved.c_str(), FALSE));
  ASSERT_TRUE(CopyFileW(ToolPath(L"marker").c_str(), regsvr32.c_str(), FALSE));
  ASSERT_TRUE(RegWriteString(HKEY_CURRENT_USER, overrides, L"regsvr32.exe", L"native"));

  TShellRun run;
  const std::wstring dll = run.PathOf(L"serviceobject.dll"), record = run.PathOf(L"serviceobject.txt");
  ASSERT_TRUE(run.SeedCopy(JoinPath(ToolsDir(), L"serviceobject.dll"), L"serviceobject.dll"));
  // Registered for the machine: this Wine's class lookup does not read the user's classes.
  ASSERT_TRUE(RegWriteString(HKEY_LOCAL_MACHINE, server + L"\\InprocServer32", L"", dll));
  ASSERT_TRUE(RegWriteString(HKEY_LOCAL_MACHINE, server + L"\\InprocServer32", L"ThreadingModel", L"Apartment"));
  ASSERT_TRUE(RegWriteString(HKEY_LOCAL_MACHINE, delayLoad, L"VTestWorking", clsid));
  ASSERT_TRUE(run.Start());

  // The registrations are started without waiting: the creation times give their order.
  auto ran = [&] { return TextsByLeadingNumber(marks); };
  EXPECT_TRUE(WaitFor([&] { return ran().size() >= 5; }, 20000));
  EXPECT_EQ(ran(), (std::vector<std::wstring>{L"regsvr32 /i /s shell32.dll", L"regsvr32 /s stobject.dll",
                                              L"regsvr32 /s netshell.dll", L"regsvr32 /s netcfgx.dll",
                                              L"regsvr32 /s netman.dll"}));

  EXPECT_TRUE(WaitFor([&] { return ReadAnsiLines(record) == std::vector<std::wstring>{L"open"}; }, 20000))
      << "opened once at the start";
  size_t trayLines = 0;
  for (auto& l : run.LogLines()) trayLines += l.find(L" TTray.Create: ") != std::wstring::npos;
  EXPECT_EQ(trayLines, 1u) << "only the length line: a working object logs nothing";
  ASSERT_TRUE(run.Stop());
  EXPECT_EQ(ReadAnsiLines(record), (std::vector<std::wstring>{L"open", L"close", L"released"}))
      << "closed and released when the shell ends";
}

TEST(TrayStart, ServiceObjectsThatCannotStartAreLoggedAndSkipped) {
  const wchar_t key[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\ShellServiceObjectDelayLoad";
  struct TCleanup {
    const wchar_t* key;
    ~TCleanup() {
      RegDeleteValueOf(HKEY_LOCAL_MACHINE, key, L"VTestNoGuid");
      RegDeleteValueOf(HKEY_LOCAL_MACHINE, key, L"VTestUnknown");
    }
  } cleanup{key};
  ASSERT_TRUE(RegWriteString(HKEY_LOCAL_MACHINE, key, L"VTestNoGuid", L"not a class id"));
  ASSERT_TRUE(RegWriteString(HKEY_LOCAL_MACHINE, key, L"VTestUnknown", L"{6B1D2A70-0F2C-4E55-9C3E-5A0E7A1D2B11}"));
  TShellRun run;
  ASSERT_TRUE(run.Start());
  ASSERT_TRUE(run.WaitForLog(L"TTray.Create: 'not a class id' is not a valid class id", 20000));
  // The values come in the registry's order: the other one's line may still be on its way.
  auto lines = [&] {
    size_t n = 0;
    for (auto& l : run.LogLines()) n += l.find(L" TTray.Create: ") != std::wstring::npos;
    return n;
  };
  EXPECT_TRUE(WaitFor([&] { return lines() >= 3; }, 20000));
  EXPECT_EQ(lines(), 3u) << "the length line and one line for each value";
  // The tray works all the same.
  TTestWindow owner;
  HWND tray = WaitForWindow(TWindowFilter{L"Shell_TrayWnd", std::nullopt, false, run.Process().Pid()});
  EXPECT_EQ(SendCopyData(tray, 1, WinRecord(0, owner.Handle(), 1)), std::optional<LRESULT>(1));
}

TEST_F(Tray, HostileBlocksLeaveTheShellAndItsTableAlone) {
  TTestWindow a, b;
  ASSERT_EQ(Send(WinRecord(0, a.Handle(), 1, 7, L"A")), 1);
  ASSERT_EQ(Send(WineRecord(b.Handle(), 2, 0xFF0000FF, L"B"), 0), 1);
  ExpectSlots({L"A", L"B"});
  const auto before = Images();
  ASSERT_EQ(before.size(), 2u);
  const int width = PanelWidth();

  std::mt19937 random(4);
  std::vector<uint8_t> noise(1 << 20);
  for (auto& x : noise) x = uint8_t(random());
  std::vector<uint8_t> signedNoise = noise;
  Put(signedNoise, 0, kSignature);
  Put(signedNoise, 4, 9); // no command
  std::vector<uint8_t> hugeIcon = WineRecord(b.Handle(), 3, 0, L"huge");
  Put(hugeIcon, 0x3B0, 4096);
  Put(hugeIcon, 0x3B4, 4096);
  std::vector<uint8_t> iconCutShort = WineRecord(b.Handle(), 3, 0, L"cut");
  iconCutShort.resize(960 + 100);
  struct Case {
    const char* what;
    ULONG_PTR kind;
    const void* data;
    DWORD size;
  };
  const std::vector<uint8_t> shortRecord = WinRecord(0, a.Handle(), 9, 7, L"", kCallback, 95);
  const Case cases[] = {
      {"null block with a size", 1, nullptr, 100},
      {"empty block", 1, noise.data(), 0},
      {"signature only", 1, signedNoise.data(), 4},
      {"short record", 1, shortRecord.data(), DWORD(shortRecord.size())},
      {"application-bar message", 0, noise.data(), 36},
      {"a megabyte of noise", 1, noise.data(), DWORD(noise.size())},
      {"a signed megabyte with no command", 1, signedNoise.data(), DWORD(signedNoise.size())},
      {"Wine record with a huge icon", 0, hugeIcon.data(), DWORD(hugeIcon.size())},
      {"Wine record with its icon cut short", 0, iconCutShort.data(), DWORD(iconCutShort.size())},
  };
  for (const Case& c : cases) {
    auto r = SendCopyData(tray, c.kind, c.data, c.size);
    ASSERT_TRUE(r) << c.what << ": no answer";
    EXPECT_EQ(*r, 0) << c.what;
    ASSERT_TRUE(run.Process().Running()) << c.what;
  }
  EXPECT_EQ(Images(), before);
  EXPECT_EQ(PanelWidth(), width);
  EXPECT_EQ(Send(WinRecord(0, a.Handle(), 1)), 0) << "A's key is still there";
  EXPECT_EQ(Send(WinRecord(2, b.Handle(), 2)), 1) << "and B's";
}

TEST_F(Tray, AHungOwnerDoesNotHoldTheShellUp) {
  TTestWindow hung, other;
  other.Record(kCallback);
  ASSERT_EQ(Send(WinRecord(0, hung.Handle(), 1, 7, L"hung")), 1);
  ASSERT_EQ(Send(WinRecord(0, other.Handle(), 1, 7, L"other")), 1);
  ExpectSlots({L"hung", L"other"});
  auto images = Images();
  ASSERT_EQ(images.size(), 2u);

  ASSERT_TRUE(hung.Hang());
  // A press brings the owner forward and posts to it: neither may wait for it.
  Post(images[0].Handle, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(8, 8));
  Post(images[0].Handle, WM_LBUTTONUP, 0, MAKELPARAM(8, 8));
  // Posted, so that a taskbar stuck in a call to the hung window cannot
  // answer it (sent messages are served even there).
  EXPECT_TRUE(run.Flush()) << "the taskbar still handles posted messages";
  EXPECT_EQ(Send(WinRecord(1, other.Handle(), 1, 4, L"still answering")), 1);
  Post(images[1].Handle, WM_RBUTTONUP, 0, MAKELPARAM(8, 8));
  EXPECT_TRUE(other.WaitForMessage(kCallback));
  hung.Resume();
}

TEST_F(Tray, ManyCyclesLeaveNoHandlesBehind) {
  TTestWindow owner;
  auto cycles = [&](int n) {
    for (int i = 0; i < n; ++i) {
      ASSERT_EQ(Send(WineRecord(owner.Handle(), 1, 0xFF00FF00, L"cycle"), 0), 1);
      ASSERT_EQ(Send(WineRecord(owner.Handle(), 2, 0xFFFF0000, L"second"), 0), 1);
      std::vector<uint8_t> modify = WineRecord(owner.Handle(), 1, 0xFF0000FF, L"modified");
      ASSERT_EQ(Send(modify, 1), 1);
      ASSERT_EQ(Send(WinRecord(2, owner.Handle(), 1)), 1);
      ASSERT_EQ(Send(WinRecord(2, owner.Handle(), 2)), 1);
    }
  };
  // Warm up, so that lazily made shared objects (fonts, the tooltip's own,
  // the images of the slots the cycles use, the system's cache of window
  // DCs) are counted on both sides.
  cycles(20);
  // Fonts are shared for the whole run and made at the taskbar's first paint.
  ASSERT_TRUE(WaitFor([&] { return LiveHandles()[L"fonts"] > 0; }));
  const auto before = LiveHandles();
  // What the platform holds for the shell, whatever its own counts say.
  const DWORD pid = run.Process().Pid();
  const auto gdiBefore = GdiObjectsOf(pid);
  ASSERT_TRUE(gdiBefore);
  const size_t windowsBefore = WindowsOf(pid);
  cycles(300);
  EXPECT_EQ(LiveHandles(), before);
  EXPECT_TRUE(WaitFor([&] { return GdiWithin(GdiObjectsOf(pid), *gdiBefore, kGdiPaintSlack); }))
      << GdiText(GdiObjectsOf(pid)) << " after 600 icons, " << GdiText(gdiBefore) << " before";
  EXPECT_EQ(WindowsOf(pid), windowsBefore);
}

TEST_F(Tray, Screenshot) {
  TTestWindow owner;
  run.StartTool(L"trayclient", L"/icons:4 /tip:Client");
  ExpectSlots({L"Client 1", L"Client 2", L"Client 3", L"Client 4"});
  ASSERT_EQ(Send(WineRecord(owner.Handle(), 9, 0xFFFFFFFF, L"White"), 0), 1);
  EXPECT_TRUE(WaitFor([&] { return SlotPixel(4) == RGB(255, 255, 255) && SlotPixel(3) == RGB(255, 200, 0); }));
  EXPECT_FALSE(SaveScreenshot(L"tray_icons").empty());

  // Resting the mouse on an icon shows its hint.
  RECT r = RectOf(Images()[1].Handle);
  INPUT move{};
  move.type = INPUT_MOUSE;
  move.mi.dx = (r.left + 8) * 65535 / (GetSystemMetrics(SM_CXSCREEN) - 1);
  move.mi.dy = (r.top + 8) * 65535 / (GetSystemMetrics(SM_CYSCREEN) - 1);
  move.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  ASSERT_EQ(SendInput(1, &move, sizeof move), 1u);
  HWND tip = WaitForWindow(TWindowFilter{L"tooltips_class32", std::nullopt, false, run.Process().Pid(), true});
  ASSERT_TRUE(tip);
  const RECT tr = RectOf(tip);
  EXPECT_GT(tr.right - tr.left, 16) << "room for the hint's text";
  // Its text is drawn in the tooltip's text colour once it has painted.
  const COLORREF ink = GetSysColor(COLOR_INFOTEXT);
  EXPECT_TRUE(WaitFor([&] {
    for (LONG y = tr.top; y < tr.bottom; ++y)
      for (LONG x = tr.left; x < tr.right; ++x)
        if (ScreenPixel(x, y) == ink) return true;
    return false;
  }));
  EXPECT_FALSE(SaveScreenshot(L"tray_tooltip").empty());
}
