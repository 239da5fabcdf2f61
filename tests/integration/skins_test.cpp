// Skins as the session sees them: the system colours and their registry
// values that a skin sets only when the shell stands in for a running
// standard shell, the end of the shell when the skin file is missing, and
// raised and lowered edges drawn in the skin's light and shadow colours.
#include <gtest/gtest.h>

#include "testbench/Bench.h"

namespace {

const TColors kKnown = {RGB(1, 2, 3), RGB(4, 5, 6), RGB(7, 8, 9), RGB(10, 11, 12), RGB(13, 14, 15)};

bool WaitForSkinApplied(const TShellRun& run) { return run.WaitForFormsMade(15000); }

} // namespace

TEST(Skins, UltraFX2UnderAStandardShellSetsAndWritesTheCaptionColours) {
  TSessionColorsGuard guard;
  SetSessionColors(kKnown);
  TShellRun run;
  ASSERT_TRUE(run.SeedIni(L"General", L"Skin", L"UltraFX2"));
  TShellOptions o;
  o.Mode = TShellStart::UnderExplorer;
  ASSERT_TRUE(run.Start(o));
  ASSERT_TRUE(WaitForSkinApplied(run));

  const std::wstring expected[] = {L"0 0 0", L"103 103 103", L"45 255 45", L"0 0 0", L"0 255 0"};
  for (size_t i = 0; i < kNames.size(); ++i)
    EXPECT_EQ(RegReadString(HKEY_CURRENT_USER, kColors, kNames[i]), expected[i]) << kNames[i];
  EXPECT_EQ(SessionState().Colors,
            (TColors{RGB(0, 0, 0), RGB(103, 103, 103), RGB(45, 255, 45), RGB(0, 0, 0), RGB(0, 255, 0)}));
  // What the colours were before the skin is saved for the restore tool.
  EXPECT_EQ(run.Ini(L"WinSettings", L"ActiveTitle"), std::to_wstring(kKnown[0]));
  EXPECT_EQ(run.Ini(L"WinSettings", L"HilightText"), std::to_wstring(kKnown[4]));
}

TEST(Skins, AsTheSessionsShellNoSystemColourChanges) {
  TSessionColorsGuard guard;
  SetSessionColors(kKnown);
  for (size_t i = 0; i < kNames.size(); ++i) RegWriteString(HKEY_CURRENT_USER, kColors, kNames[i], L"9 9 9");
  TShellRun run;
  ASSERT_TRUE(run.SeedIni(L"General", L"Skin", L"UltraFX2"));
  ASSERT_TRUE(run.Start());
  ASSERT_TRUE(WaitForSkinApplied(run));
  EXPECT_EQ(SessionState().Colors, kKnown);
  for (const wchar_t* name : kNames) EXPECT_EQ(RegReadString(HKEY_CURRENT_USER, kColors, name), L"9 9 9") << name;
}

TEST(Skins, AMissingSkinFileEndsTheShellWithTheMessage) {
  TShellRun run;
  ASSERT_TRUE(run.SeedIni(L"General", L"Skin", L"NoSuchSkin"));
  TShellOptions o;
  o.WaitForTaskbar = false;
  ASSERT_TRUE(run.Start(o));
  HWND box = WaitForWindow(TWindowFilter{L"#32770", std::nullopt, false, run.Process().Pid(), true}, 15000);
  ASSERT_TRUE(box);
  wchar_t text[512] = L"";
  GetDlgItemTextW(box, 0xFFFF, text, 512);
  EXPECT_EQ(std::wstring(text),
            L"Erron on load application. Cannot find skin file\r\nTry to run application one time more or reinstall it.");
  EXPECT_TRUE(run.LogHas(L"Erron on load application. Cannot find skin file"));
  Post(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), LPARAM(GetDlgItem(box, IDOK)));
  EXPECT_TRUE(run.Process().WaitExit(10000)) << "the shell ends";
}

namespace {

// A skin whose every edge colour tells which one it is.
const char kEdgeSkin[] =
    "[Skin]\r\nName=Edges\r\n"
    "[panel]\r\nFace=#202020\r\nBorder=Lowered\r\nLight=#FF0000\r\nShadow=#0000FF\r\nText=#FFFFFF\r\n"
    "[button]\r\nFace=#404040\r\nBorder=Raised\r\nLight=#00FF00\r\nShadow=#FF00FF\r\nText=#FFFFFF\r\n";

// The colours of the four edges of a screen rectangle, each taken a few
// pixels from the corners: top, left, bottom, right.
std::vector<COLORREF> Edges(const RECT& r) {
  return {ScreenPixel(r.left + 6, r.top), ScreenPixel(r.left, r.top + 6), ScreenPixel(r.left + 6, r.bottom - 1),
          ScreenPixel(r.right - 1, r.top + 6)};
}

std::string Hex(const std::vector<COLORREF>& colours) {
  std::string out;
  for (COLORREF c : colours) {
    char buf[16];
    snprintf(buf, sizeof buf, "%02X%02X%02X ", GetRValue(c), GetGValue(c), GetBValue(c));
    out += buf;
  }
  return out;
}

} // namespace

TEST(Skins, RaisedEdgesAreLitAtTheTopLeftAndLoweredOnesAtTheBottomRight) {
  TShellRun run;
  ASSERT_TRUE(run.SeedBytes(L"Skins\\Edges.skn", kEdgeSkin));
  ASSERT_TRUE(run.SeedIni(L"General", L"Skin", L"Edges"));
  ASSERT_TRUE(run.Start());
  ASSERT_TRUE(WaitForSkinApplied(run));
  HWND start = WaitForChildByTextPrefix(run.Taskbar(), L"Start");
  ASSERT_TRUE(start);
  const RECT button = RectOf(start), panel = RectOf(GetParent(start));
  const COLORREF red = RGB(255, 0, 0), blue = RGB(0, 0, 255), green = RGB(0, 255, 0), magenta = RGB(255, 0, 255);
  using Colours = std::vector<COLORREF>;

  // The Start button stands out of its panel, which is sunk into the bar.
  EXPECT_TRUE(WaitFor([&] { return Edges(button) == Colours{green, green, magenta, magenta}; }))
      << "raised button: " << Hex(Edges(button));
  EXPECT_TRUE(WaitFor([&] { return Edges(panel) == Colours{blue, blue, red, red}; }))
      << "lowered panel: " << Hex(Edges(panel));
  SaveScreenshot();

  // Held down by the mouse, the button is pressed in: its edges turn over.
  ASSERT_TRUE(MoveMouseTo(button));
  INPUT down = MouseInputAt({(button.left + button.right) / 2, (button.top + button.bottom) / 2}, MOUSEEVENTF_LEFTDOWN);
  ASSERT_EQ(SendInput(1, &down, sizeof down), 1u);
  EXPECT_TRUE(WaitFor([&] { return Edges(button) == Colours{magenta, magenta, green, green}; }))
      << "pressed button: " << Hex(Edges(button));
  SaveScreenshot(CurrentTestName() + L".pressed");
  // Let go away from the button: no click.
  const POINT away{600, 300};
  INPUT up[] = {MouseInputAt(away), MouseInputAt(away, MOUSEEVENTF_LEFTUP)};
  ASSERT_EQ(SendInput(2, up, sizeof up[0]), 2u);
  EXPECT_TRUE(WaitFor([&] { return Edges(button) == Colours{green, green, magenta, magenta}; }))
      << "released button: " << Hex(Edges(button));
}
