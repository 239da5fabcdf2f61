// The shell utility routines against the real system: captions, module
// names, ending processes, shortcut files and icons.
#include <gtest/gtest.h>

#include <shobjidl.h>

#include <chrono>
#include <future>

#include "shellintegration/win/ShellUtilsWin.h"
#include "testbench/Bench.h"

namespace {

std::wstring Lower(std::wstring s) {
  for (auto& c : s) c = wchar_t(towlower(c));
  return s;
}

// A scratch folder of this test, fresh each time.
std::wstring ScratchDir() {
  std::wstring dir = JoinPath(L"C:\\vtest", CurrentTestName());
  DeleteTree(dir);
  MakeDirs(dir);
  return dir;
}

} // namespace

TEST(ShellUtils, CaptionNeverBlocksAndEmptyReadsAsQuestionMarks) {
  TTestWindowOptions o;
  o.Caption = L"";
  TTestWindow empty(o);
  EXPECT_EQ(GetWindowCaption(empty.Handle()), L"???");

  o.Caption = L"A caption of some length";
  TTestWindow named(o);
  ASSERT_TRUE(named.Hang());
  // Read on a thread of its own: a read that waits for the window would wait
  // until it is resumed.
  auto read = std::async(std::launch::async, [&] { return GetWindowCaption(named.Handle()); });
  // The result is noted before the window resumes, so a blocked read counts as a failure even
  // though it finishes afterwards.
  const bool done = read.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
  // Must come before the future is read or destroyed: both wait for the thread, so a read stuck on
  // the hung window would hang the test too.
  named.Resume();
  EXPECT_TRUE(done) << "a hung window must not stall the caption read";
  EXPECT_EQ(read.get(), L"A caption of some length");
}

TEST(ShellUtils, ModuleNameOfWindowsOfThisAndOtherProcesses) {
  TTestWindow own;
  wchar_t exe[MAX_PATH];
  GetModuleFileNameW(nullptr, exe, MAX_PATH);
  EXPECT_EQ(GetWindowModuleName(own.Handle()), Lower(exe));

  TProcess app = TProcess::Start(ToolPath(L"appwin"));
  HWND w = app.WaitForWindow(L"VStandInApp");
  ASSERT_TRUE(w);
  EXPECT_EQ(GetWindowModuleName(w), Lower(ToolPath(L"appwin")));
  EXPECT_EQ(GetWindowModuleName(nullptr), L"");
}

TEST(ShellUtils, KillProcessEndsEveryMatchByNameOrPathCaseBlind) {
  std::wstring dir = ScratchDir();
  std::wstring exe = JoinPath(dir, L"vkilltarget.exe");
  ASSERT_TRUE(CopyFileW(ToolPath(L"appwin").c_str(), exe.c_str(), FALSE));
  TProcess a = TProcess::Start(exe, L"/class:VKillA");
  TProcess b = TProcess::Start(exe, L"/class:VKillB");
  ASSERT_TRUE(a.WaitForWindow(L"VKillA"));
  ASSERT_TRUE(b.WaitForWindow(L"VKillB"));

  EXPECT_TRUE(KillProcess(L"VKILLTARGET.EXE"));
  ASSERT_TRUE(a.WaitExit());
  ASSERT_TRUE(b.WaitExit());
  // Exit code 1 is the one KillProcess ends its targets with; both copies must show it, not just
  // the first match.
  EXPECT_EQ(a.ExitCode(), 1u);
  EXPECT_EQ(b.ExitCode(), 1u);
  EXPECT_FALSE(KillProcess(L"vkilltarget.exe")) << "nothing left to end";

  TProcess c = TProcess::Start(exe, L"/class:VKillC");
  ASSERT_TRUE(c.WaitForWindow(L"VKillC"));
  EXPECT_TRUE(KillProcess(Lower(exe)));
  EXPECT_TRUE(c.WaitExit());
}

TEST(ShellUtils, ShortcutsRoundTripThroughTheLinkObject) {
  std::wstring dir = ScratchDir();
  std::wstring target = ToolPath(L"appwin");
  std::wstring lnk = JoinPath(dir, L"App.lnk");
  ASSERT_TRUE(CreateShortcut(target, lnk, L"/caption:Linked", L"A description", L"C:\\windows\\explorer.exe"));
  TShortcutInfo info = ReadShortcut(lnk);
  ASSERT_TRUE(info.Loaded);
  EXPECT_TRUE(_wcsicmp(info.Target.c_str(), target.c_str()) == 0) << info.Target;
  // No working folder was passed in, so CreateShortcut takes it from the folder of the target.
  EXPECT_TRUE(_wcsicmp(info.WorkDir.c_str(), ToolsDir().c_str()) == 0) << info.WorkDir;
  EXPECT_EQ(info.HotKey, 0);
  EXPECT_EQ(info.ShowCmd, SW_SHOWNORMAL);

  // Hot key and show command as another program stores them.
  {
    // Declared first and so destroyed last: both interface pointers are released before the COM
    // scope ends.
    TComScope com;
    TComPtr<IShellLinkW> link;
    TComPtr<IPersistFile> file;
    ASSERT_TRUE(SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, link.put_void())));
    ASSERT_TRUE(SUCCEEDED(link->QueryInterface(IID_IPersistFile, file.put_void())));
    // Loading the existing link first keeps its target and other fields when it is saved again
    // with only two changes.
    ASSERT_TRUE(SUCCEEDED(file->Load(lnk.c_str(), STGM_READWRITE)));
    // The low byte is the key and the high byte the modifiers: 'Q' is 0x51, Ctrl 2 and Alt 4 give
    // 6, so 0x0651 is stored.
    link->SetHotkey(MAKEWORD('Q', HOTKEYF_CONTROL | HOTKEYF_ALT));
    link->SetShowCmd(SW_SHOWMAXIMIZED);
    ASSERT_TRUE(SUCCEEDED(file->Save(lnk.c_str(), TRUE)));
  }
  info = ReadShortcut(lnk);
  EXPECT_EQ(info.HotKey, MAKEWORD('Q', HOTKEYF_CONTROL | HOTKEYF_ALT));
  EXPECT_EQ(info.ShowCmd, SW_SHOWMAXIMIZED);

  // Overwriting gives the new target; an unsavable path leaves nothing.
  ASSERT_TRUE(CreateShortcut(L"C:\\windows\\notepad.exe", lnk, L"", L"", L""));
  info = ReadShortcut(lnk);
  EXPECT_TRUE(_wcsicmp(info.Target.c_str(), L"C:\\windows\\notepad.exe") == 0) << info.Target;
  // A zero hot key shows that overwriting starts from an empty link and does not carry over the
  // Ctrl+Alt+Q saved above.
  EXPECT_EQ(info.HotKey, 0);
  std::wstring nowhere = JoinPath(dir, L"missing folder\\x.lnk");
  EXPECT_FALSE(CreateShortcut(target, nowhere, L"", L"", L""));
  EXPECT_FALSE(FileExists(nowhere));
  EXPECT_FALSE(ReadShortcut(JoinPath(dir, L"none.lnk")).Loaded);
}

TEST(ShellUtils, IconsByFileTypeAndTheirSixteenPixelBitmaps) {
  // Neither folder nor file exists, so the icon can only come from the extension.
  TIcon big = GetShellIcon(L"C:\\no such folder\\readme.txt", false);
  TIcon small = GetShellIcon(L"C:\\no such folder\\readme.txt", true);
  ASSERT_TRUE(big);
  ASSERT_TRUE(small);
  auto width = [](HICON icon) {
    ICONINFO ii{};
    if (!GetIconInfo(icon, &ii)) return 0L;
    BITMAP bm{};
    // A monochrome icon has no colour bitmap, so its mask gives the width. GetIconInfo hands over
    // copies of both bitmaps, which the caller must delete.
    GetObjectW(ii.hbmColor ? ii.hbmColor : ii.hbmMask, sizeof bm, &bm);
    if (ii.hbmColor) DeleteObject(ii.hbmColor);
    DeleteObject(ii.hbmMask);
    return bm.bmWidth;
  };
  EXPECT_EQ(width(small.get()), GetSystemMetrics(SM_CXSMICON));
  EXPECT_EQ(width(big.get()), GetSystemMetrics(SM_CXICON));

  auto pixels = [](HBITMAP bmp, long& w, long& h) {
    BITMAP bm{};
    GetObjectW(bmp, sizeof bm, &bm);
    w = bm.bmWidth;
    h = bm.bmHeight;
    BITMAPINFO bi{};
    // The negative height asks for rows from the top down; 16 x 16 pixels of 32 bits fill exactly
    // the 256 DWORDs below.
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), 16, -16, 1, 32, BI_RGB};
    std::vector<DWORD> px(256);
    TWindowDC screen(nullptr);
    GetDIBits(screen.get(), bmp, 0, 16, px.data(), &bi, DIB_RGB_COLORS);
    size_t drawn = 0;
    // The top byte is no colour and is masked off, so a black pixel counts as undrawn whatever its
    // alpha.
    for (DWORD p : px) drawn += (p & 0xFFFFFF) != 0;
    return drawn;
  };
  long w = 0, h = 0;
  TBitmap empty = IconToBitmap(nullptr);
  ASSERT_TRUE(empty);
  EXPECT_EQ(pixels(empty.get(), w, h), 0u);
  EXPECT_EQ(w, 16);
  EXPECT_EQ(h, 16);
  TBitmap drawn = IconToBitmap(small.get());
  EXPECT_GT(pixels(drawn.get(), w, h), 0u);
  EXPECT_EQ(w, 16);
  // The temporary bitmap lives until the whole expression ends, so its handle is still valid while
  // the pixels are counted.
  EXPECT_EQ(pixels(IconToBitmap(HICON(HANDLE(ULONG_PTR(0x1234)))).get(), w, h), 0u) << "an invalid handle draws nothing";
}
