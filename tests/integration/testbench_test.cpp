// The test bench checked against stand-ins: the shell fixture's two start
// modes and its teardown, hung windows, copied data, registry and files.
#include <gtest/gtest.h>

#include "testbench/Bench.h"

namespace {

// Puts the built shellstub under the name the run launches, so it has to be called before Start.
// The check is EXPECT_TRUE because the ASSERT macros return void and cannot stand in a function
// with a result; the caller's ASSERT on Start is what stops the test. The pointer returned is to
// the caller's own object.
TShellRun* StubShell(TShellRun& run) {
  EXPECT_TRUE(run.SeedCopy(ToolPath(L"shellstub"), TShellRun::kExeName));
  return &run;
}

TEST(ShellRun, AsShellEndsWineExplorerFirstAndStopsCleanly) {
  TShellRun run;
  StubShell(run);
  TShellOptions o;
  o.Args = L"/spawn:" + ToolPath(L"appwin");
  ASSERT_TRUE(run.Start(o));
  EXPECT_TRUE(run.WaitForLog(L"Run on Windows start"));
  EXPECT_EQ(run.Taskbar(), FindTopWindow(L"TfrmTaskbar", L"Taskbar", /*caseBlind=*/true));
  HWND child = WaitForWindow(TWindowFilter{L"VStandInApp"});
  ASSERT_TRUE(child);

  EXPECT_TRUE(run.Stop());
  EXPECT_TRUE(run.LogHas(L"Work end"));
  EXPECT_TRUE(WaitForWindowGone(child)) << "what the shell started ends with it";
  EXPECT_FALSE(run.Process().Running());
}

TEST(ShellRun, UnderExplorerHasTheStandInRunning) {
  TShellRun run;
  StubShell(run);
  TShellOptions o;
  o.Mode = TShellStart::UnderExplorer;
  ASSERT_TRUE(run.Start(o));
  EXPECT_TRUE(run.WaitForLog(L"Run under explorer"));
  EXPECT_TRUE(run.Explorer().WaitExit()) << "the shell ends the explorer it finds";
}

TEST(ShellRun, StopTerminatesAShellThatIgnoresTheRequest) {
  TShellRun run;
  StubShell(run);
  TShellOptions o;
  o.Args = L"/deaf";
  ASSERT_TRUE(run.Start(o));
  // The result tells how the shell ended, not whether it did: false here, yet the process is gone
  // and the log has no closing line.
  EXPECT_FALSE(run.Stop(500));
  EXPECT_FALSE(run.Process().Running());
  EXPECT_FALSE(run.LogHas(L"Work end"));
}

TEST(TestWindow, HungWindowTimesOutThenAnswersAgain) {
  TTestWindow w;
  ASSERT_TRUE(SendWithTimeout(w.Handle(), WM_NULL));
  ASSERT_TRUE(w.Hang());
  // SMTO_NORMAL waits out the whole 300 ms, and WM_NULL asks nothing of the window, so a failure
  // can only mean that its thread does not answer.
  EXPECT_FALSE(SendWithTimeout(w.Handle(), WM_NULL, 0, 0, 300, SMTO_NORMAL));
  w.Resume();
  EXPECT_TRUE(SendWithTimeout(w.Handle(), WM_NULL));
}

TEST(TestWindow, RecordsCopyDataBytesAndStyles) {
  TTestWindowOptions o;
  o.ExStyle = WS_EX_TOOLWINDOW;
  o.UserData = 0x7FFFFFFF;
  TTestWindow w(o);
  w.Record(WM_COPYDATA);
  w.SetCopyDataReply(7);
  // Zero bytes at the start and in the middle show that the block travels by its length; read as a
  // string it would be empty.
  std::vector<uint8_t> block{0, 1, 2, 0xFF, 0, 9};
  EXPECT_EQ(SendCopyData(w.Handle(), 42, block), 7);
  auto rec = w.Recorded();
  ASSERT_EQ(rec.size(), 1u);
  EXPECT_EQ(rec[0].CopyKind, 42u);
  EXPECT_EQ(rec[0].CopyBytes, block);

  TWindowInfo info = DescribeWindow(w.Handle());
  EXPECT_TRUE(info.ExStyle & WS_EX_TOOLWINDOW);
  EXPECT_EQ(info.UserData, 0x7FFFFFFF);
  EXPECT_EQ(info.Pid, GetCurrentProcessId());
  EXPECT_TRUE(info.Visible);
}

TEST(Registry, RoundTripAndTreeDelete) {
  const std::wstring key = L"Software\\VelmoraBench\\Probe";
  ASSERT_TRUE(RegWriteString(HKEY_CURRENT_USER, key + L"\\Sub", L"Text", L"caf\u00e9"));
  ASSERT_TRUE(RegWriteDword(HKEY_CURRENT_USER, key, L"Number", 1234));
  EXPECT_EQ(RegReadString(HKEY_CURRENT_USER, key + L"\\Sub", L"Text"), L"caf\u00e9");
  EXPECT_EQ(RegReadDword(HKEY_CURRENT_USER, key, L"Number"), 1234u);
  EXPECT_FALSE(RegReadString(HKEY_CURRENT_USER, key, L"Number")) << "a DWORD is not a string";
  // Deletes from the parent of Probe, so the call has to remove two levels of nested keys.
  EXPECT_TRUE(RegDeleteKeyTree(HKEY_CURRENT_USER, L"Software\\VelmoraBench"));
  EXPECT_FALSE(RegReadDword(HKEY_CURRENT_USER, key, L"Number"));
}

TEST(Files, AnsiTextIniAndTreeCopy) {
  const std::wstring dir = L"C:\\vtest\\bench-files";
  // Clears what an interrupted run left behind, and has to succeed as well when the folder does
  // not exist.
  ASSERT_TRUE(DeleteTree(dir));
  ASSERT_TRUE(MakeDirs(dir + L"\\a\\b"));
  ASSERT_TRUE(WriteAnsiText(dir + L"\\a\\b\\x.ini", L"; comment\r\n[Main]\r\n Key = caf\u00e9 \r\n[Other]\r\nKey=2\r\n"));
  // Section and key match without regard to case, and the blanks around name and value are
  // dropped.
  EXPECT_EQ(IniRead(dir + L"\\a\\b\\x.ini", L"main", L"KEY"), L"caf\u00e9");
  EXPECT_EQ(IniRead(dir + L"\\a\\b\\x.ini", L"Other", L"Key"), L"2");
  EXPECT_FALSE(IniRead(dir + L"\\a\\b\\x.ini", L"Missing", L"Key"));

  ASSERT_TRUE(CopyTree(dir + L"\\a", dir + L"\\copy"));
  auto lines = ReadAnsiLines(dir + L"\\copy\\b\\x.ini");
  // Five lines: the final line break does not add an empty sixth. Unlike IniRead, the line reader
  // keeps the outer blanks.
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[2], L" Key = caf\u00e9 ");
  EXPECT_TRUE(DeleteTree(dir));
}

TEST(Screenshot, SavesWhatIsOnTheScreen) {
  TTestWindowOptions o;
  o.Style = WS_POPUP;
  o.X = 50, o.Y = 60, o.Width = 100, o.Height = 80;
  TTestWindow w(o); // painted in the window colour
  COLORREF expected = GetSysColor(COLOR_WINDOW);
  // Painting comes some time after creation, hence the wait. The window covers x 50 to 149 and y
  // 60 to 139, so (100, 100) lies inside it.
  ASSERT_TRUE(WaitFor([&] { return ScreenPixel(100, 100) == expected; })) << std::hex << ScreenPixel(100, 100);

  std::wstring path = SaveScreenshot();
  ASSERT_FALSE(path.empty());
  auto bytes = ReadBytes(path);
  ASSERT_TRUE(bytes);
  int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
  // Bitmap rows are padded to a multiple of four bytes: a width of 1366 gives 4098 bytes, rounded
  // up to 4100.
  size_t stride = (size_t(width) * 3 + 3) & ~size_t(3);
  ASSERT_EQ(bytes->size(), 54 + stride * height);
  // Rows are stored bottom-up, pixels as blue, green, red.
  const auto* px = reinterpret_cast<const unsigned char*>(bytes->data()) + 54 + stride * (height - 1 - 100) + 100 * 3;
  EXPECT_EQ(RGB(px[2], px[1], px[0]), expected);
}

} // namespace
