// Skins as the session sees them: the system colours and their registry
// values that a skin sets only when the shell stands in for a running
// standard shell, and the end of the shell when the skin file is missing.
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
