/*
 * Checks the rules for names, file lists, desktop assignments and colours in the settings data,
 * and the order in which edited values reach the INI file. For saving, values are loaded from a
 * fake file, edited and written back, while TRecordingSteps notes which sections exist at each
 * callback; its Ini pointer must be set before the save. The list tests carry their state from one
 * call to the next, so their lines depend on order.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "fakes/OsFakes.h"
#include "settings/SettingsData.h"
#include "settings/SkinScheme.h"
#include "taskbar/TaskTextColors.h"

using ::testing::ElementsAre;

TEST(GroupNames, OnlyPlainFolderNamesPass) {
  // Device names are refused only as the whole part before the dot: "con" and "nul.txt" fail,
  // while "console" and "Com10" pass. Dots are fine inside or at the start of a name, but not at
  // its end, where Windows would drop them.
  for (const wchar_t* ok : {L"Games", L"My tools", L"a.b", L"Com10", L"console", L"..x", L"x..y", L"\u00e9t\u00e9"})
    EXPECT_TRUE(IsValidGroupName(ok)) << std::wstring(ok).size();
  // Each of these could name, empty or create a folder outside "Links\Groups".
  for (const wchar_t* bad : {L"", L".", L"..", L"...", L"..\\x", L"../x", L"x\\..", L"a\\b", L"a/b", L"C:", L"C:\\x",
                             L"\\\\server\\share", L"x:stream", L"con", L"CON", L"nul.txt", L"Aux", L"prn ", L"com1",
                             L"LPT9.log", L"name.", L"name ", L" name", L"a*b", L"a?b", L"a\"b", L"a<b", L"a|b", L"a\tb"})
    EXPECT_FALSE(IsValidGroupName(bad)) << std::wstring(bad).size();
  EXPECT_FALSE(IsValidGroupName(std::wstring(201, L'x')));
}

TEST(FileBases, NamesBeforeTheFirstExtensionMatchCaseSensitively) {
  // The base ends at the first ".skn", so "old.skn.bak" yields "old". "Upper.SKN" is left out
  // because the comparison respects case.
  EXPECT_THAT(FileBases({L".", L"..", L"Velmora.skn", L"UltraFX2.skn", L"old.skn.bak", L"Upper.SKN", L"readme.txt",
                         L"noext"},
                        L"skn"),
              ElementsAre(L"Velmora", L"UltraFX2", L"old"));
}

TEST(Wallpaper, KindByTheLowerCaseExtension) {
  // The extension is whatever follows the last dot of the file name itself. A dot in a folder
  // name, as in "pics.bmp", does not count, nor does a file simply called "bmp".
  const std::pair<const wchar_t*, TWallpaperKind> cases[] = {
      {L"C:\\pics\\sea.bmp", TWallpaperKind::Bitmap},  {L"C:\\pics\\SEA.BMP", TWallpaperKind::Bitmap},
      {L"C:\\pics\\sea.jpg", TWallpaperKind::Jpeg},    {L"sea.JPeg", TWallpaperKind::Jpeg},
      {L"C:\\pics\\sea.png", TWallpaperKind::None},    {L"C:\\pics\\sea.bmp.txt", TWallpaperKind::None},
      {L"C:\\pics.bmp\\sea", TWallpaperKind::None},    {L"C:\\pics\\bmp", TWallpaperKind::None},
      {L"", TWallpaperKind::None}};
  for (auto [path, kind] : cases) EXPECT_EQ(WallpaperKindOf(path), kind) << testing::PrintToString(std::wstring(path));
}

TEST(DeskAppList, EachExecutableOncePerDesktopCaseBlind) {
  TDeskAppList list;
  // Add returns the line's index and whether it was new. The path is trimmed and put in lower
  // case, then stored as "desktop=path", so the next call finds index 0 and adds nothing, while
  // the same path on desktop 2 gets a line of its own.
  EXPECT_EQ(list.Add(1, L"  C:\\Tools\\Editor.EXE "), std::make_pair(std::size_t(0), true));
  EXPECT_EQ(list.Add(1, L"c:\\tools\\editor.exe"), std::make_pair(std::size_t(0), false));
  EXPECT_EQ(list.Add(2, L"C:\\Tools\\Editor.exe"), std::make_pair(std::size_t(1), true));
  // A line as an older file may hold it, not in lower case, is still found.
  list.Lines.push_back(L"3=C:\\Games\\Game.exe");
  EXPECT_FALSE(list.Add(3, L"c:\\games\\GAME.exe").second);
  EXPECT_THAT(list.Lines, ElementsAre(L"1=c:\\tools\\editor.exe", L"2=c:\\tools\\editor.exe", L"3=C:\\Games\\Game.exe"));

  // The game is listed, but under desktop 3, so asking for it on desktop 1 removes nothing.
  EXPECT_FALSE(list.Remove(1, L"c:\\games\\game.exe"));
  EXPECT_TRUE(list.Remove(2, L"C:\\TOOLS\\EDITOR.EXE"));
  EXPECT_THAT(list.LinesOf(1), ElementsAre(0u));
  EXPECT_TRUE(list.LinesOf(2).empty());
}

TEST(DeskAppList, MembershipOfDesktopsZeroToTwoHundredFiftyFive) {
  TDeskAppList list;
  // Desktop 0 stands for all desktops, so the browser is a member on both 2 and 3. The 300 line
  // matches neither 300 nor 44, which is 300 cut down to a byte. An empty path is no member
  // despite the "2=" line, and blanks around the number are ignored.
  list.Lines = {L"x=c:\\bad.exe", L"1=c:\\editor.exe", L"0=c:\\browser.exe", L"300=c:\\far.exe", L"2=", L" 2 =c:\\game.exe"};
  struct Case {
    const wchar_t* path;
    int chosen;
    bool member;
  };
  const Case cases[] = {
      {L"c:\\editor.exe", 1, true},   {L"c:\\editor.exe", 2, false}, {L"c:\\browser.exe", 2, true},
      {L"c:\\browser.exe", 3, true},  {L"c:\\far.exe", 300, false},  {L"c:\\far.exe", 44, false},
      {L"c:\\bad.exe", 0, false},     {L"", 2, false},               {L"c:\\game.exe", 2, true},
      {L"C:\\EDITOR.EXE", 1, false}, // the switcher compares exactly, lower case on both sides
  };
  for (const Case& c : cases) EXPECT_EQ(list.IsMember(c.path, c.chosen), c.member) << c.chosen;
  EXPECT_EQ(DesktopOfLine(L"12=c:\\x"), 12);
  // A negative number is still parsed here. Trailing letters, a missing "=" and a number too large
  // for 32 bits give no value instead.
  EXPECT_EQ(DesktopOfLine(L"-1=c:\\x"), -1);
  EXPECT_FALSE(DesktopOfLine(L"1x=c:\\x"));
  EXPECT_FALSE(DesktopOfLine(L"c:\\x"));
  EXPECT_FALSE(DesktopOfLine(L"99999999999=c:\\x"));
}

TEST(DeskAppList, RunningProcessesOfferedOnceEach) {
  EXPECT_THAT(RunningProcessCaptions({L" C:\\a.exe ", L"", L"C:\\a.exe", L"C:\\??\\b.exe", L"C:\\c.exe", L"c:\\A.exe"}),
              ElementsAre(L"C:\\a.exe", L"C:\\c.exe", L"c:\\A.exe"));
}

namespace {

// Records the steps of saving and the file's text at each of them.
struct TRecordingSteps : ISettingsSaveSteps {
  TIniFile* Ini = nullptr;
  std::vector<std::wstring> Log;
  void SetTaskbarTimeFormat(const std::wstring& f) override { Log.push_back(L"time format " + f + Saved()); }
  void SaveWallpaper() override { Log.push_back(L"wallpaper" + Saved()); }
  void ReloadPlugins() override { Log.push_back(L"plugins" + Saved()); }
  void RebuildDesktopsMenu() override { Log.push_back(L"desktops menu" + Saved()); }
  // Lists the sections in file order, so a section that was deleted and written again shows up at
  // the end of the log line.
  std::wstring Saved() {
    std::wstring s;
    for (const std::wstring& section : Ini->ReadSections()) s += L" [" + section + L"]";
    return s;
  }
};

} // namespace

TEST(SettingsValues, SavedInOrderWithFreshListSections) {
  TFakeFileStore files;
  TLatin1CodePage cp;
  files.Files[L"v.ini"] =
      "[Plugins]\r\nold.plg=1\r\n[Desktops]\r\n0=Main\r\n1=Work\r\n2=Games\r\n[DeskApplications]\r\n0=c:\\old.exe\r\n"
      "[Run]\r\n0=calc\r\n";
  TIniFile ini(L"v.ini", files, cp);
  // The second argument supplies the plugin files to list; the INI file only decides their check
  // marks. a.plg has no entry and starts unchecked, old.plg=1 is checked, and the absent Language
  // and Skin take their defaults.
  TSettingsValues v = LoadSettingsValues(ini, {L"a.plg", L"old.plg"});
  EXPECT_EQ(v.Language, L"English");
  EXPECT_EQ(v.Skin, L"Velmora");
  ASSERT_EQ(v.Plugins.size(), 2u);
  EXPECT_FALSE(v.Plugins[0].Checked);
  EXPECT_TRUE(v.Plugins[1].Checked);
  EXPECT_THAT(v.Desktops, ElementsAre(L"Main", L"Work", L"Games"));

  v.Language = L"Deutsch";
  v.Skin = L"UltraFX2";
  v.TimeFormat = L"hh:nn";
  v.Plugins[0].Checked = true;
  v.Plugins[1].Checked = false;
  v.Desktops = {L"Main", L"Games"};
  v.DeskApps.Add(1, L"C:\\Game.exe");
  TRecordingSteps steps;
  steps.Ini = &ini;
  SaveSettingsValues(ini, v, true, steps);

  // The steps run between the writes: the time format is announced before [Taskbar] exists, and
  // plugins are reloaded only once [Plugins] has been rewritten. The desktops menu comes last,
  // when both desktop sections are in place.
  EXPECT_THAT(steps.Log, ElementsAre(L"time format hh:nn [Plugins] [Desktops] [DeskApplications] [Run] [General]",
                                     L"wallpaper [Plugins] [Desktops] [DeskApplications] [Run] [General] [Taskbar]",
                                     L"plugins [Desktops] [DeskApplications] [Run] [General] [Taskbar] [Plugins]",
                                     L"desktops menu [Run] [General] [Taskbar] [Plugins] [Desktops] [DeskApplications]"));
  // List sections are emptied before writing, so Games moves from key 2 to 1 and no stale entry
  // remains. In "1=1=c:\\game.exe" the first 1 is the position in the list and the second is the
  // desktop. The old line without a desktop number is kept, and [Run] is left untouched.
  EXPECT_EQ(files.Files[L"v.ini"],
            "[Run]\r\n0=calc\r\n\r\n[General]\r\nLanguage=Deutsch\r\nSkin=UltraFX2\r\n\r\n[Taskbar]\r\n"
            "TimeFormat=hh:nn\r\n\r\n[Plugins]\r\na.plg=1\r\nold.plg=0\r\n\r\n[Desktops]\r\n0=Main\r\n1=Games\r\n\r\n"
            "[DeskApplications]\r\n0=c:\\old.exe\r\n1=1=c:\\game.exe\r\n");

  // Without a new wallpaper nothing asks for it.
  steps.Log.clear();
  SaveSettingsValues(ini, v, false, steps);
  // The three steps left are the time format, the plugins and the desktops menu.
  EXPECT_EQ(steps.Log.size(), 3u);
}

TEST(SettingsValues, AFileErrorStopsSavingAndKeepsWhatWasWritten) {
  TFakeFileStore files;
  TLatin1CodePage cp;
  TIniFile ini(L"v.ini", files, cp);
  TSettingsValues v;
  TRecordingSteps steps;
  steps.Ini = &ini;
  files.ReadOnly.insert(L"v.ini");
  // The first write comes before the first step, so when it throws, no step has run and the log
  // stays empty.
  EXPECT_THROW(SaveSettingsValues(ini, v, false, steps), EFileError);
  EXPECT_TRUE(steps.Log.empty());
}

TEST(SkinScheme, ColumnsChosenByTheExactName) {
  TSkinScheme nextgen = SkinSchemeByName(L"Nextgen_blue");
  EXPECT_EQ(nextgen.PanelTextColor, RGBColor(0, 0, 0));
  EXPECT_EQ(nextgen.MenuTextOffset, 0);
  EXPECT_EQ(nextgen.PanelArrowColor, TSchemeColor::System(kSysColorGrayTextIndex));
  EXPECT_EQ(nextgen.PanelBackColor, TSchemeColor::System(kSysColorWindowIndex));
  EXPECT_EQ(nextgen.PanelGradient.size(), 2u);

  TSkinScheme ultra = SkinSchemeByName(L"UltraFX2");
  EXPECT_EQ(ultra.PanelGradient.size(), 3u);
  EXPECT_EQ(ultra.SysColors[0], RGBColor(0, 0, 0));
  EXPECT_EQ(ultra.SysColors[4], RGBColor(0, 255, 0));
  EXPECT_FALSE(ultra.PanelBackColor.IsSystem());

  const TSkinScheme other = SkinSchemeByName(L"Velmora");
  // A wrong case, an empty name and an unknown name all get the same colours as "Velmora", so that
  // column also serves as the default.
  for (const wchar_t* name : {L"ultrafx2", L"NEXTGEN_BLUE", L"", L"Anything"}) {
    TSkinScheme s = SkinSchemeByName(name);
    EXPECT_EQ(s.PanelTextColor, other.PanelTextColor);
    EXPECT_EQ(s.SysColors, other.SysColors);
  }
  EXPECT_EQ(other.PanelTextColor, RGBColor(96, 129, 35));
}

TEST(TaskTextColors, FromTheSkinsTaskButtonLookWhereItGivesThem) {
  // Six different numbers make it plain which fallback colour was used.
  const TTaskTextColors fallback{RGBColor(1, 2, 3), RGBColor(4, 5, 6)};
  TSkinData skin;
  skin.LoadFromText("[Skin]\n[panel]\nText=9,9,9\nTextDown=8,8,8\n");
  EXPECT_EQ(TaskTextColorsOf(skin, fallback), fallback) << "the panel look is no task button look";
  skin.LoadFromText("[Skin]\n[resizebutton]\nText=0,0,0\n");
  // Each colour falls back by itself: Text is given, TextDown is not. Black counts as a given
  // colour, not as a missing one.
  EXPECT_EQ(TaskTextColorsOf(skin, fallback), (TTaskTextColors{RGBColor(0, 0, 0), RGBColor(4, 5, 6)}));
  // Colours may be written as #RRGGBB or as three decimal numbers, even within one section.
  skin.LoadFromText("[Skin]\n[resizebutton]\nText=#00FF00\nTextDown=255,255,255\n");
  EXPECT_EQ(TaskTextColorsOf(skin, fallback), (TTaskTextColors{RGBColor(0, 255, 0), RGBColor(255, 255, 255)}));
}
