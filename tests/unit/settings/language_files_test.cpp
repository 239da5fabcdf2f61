// The shipped language files, read the way the shell reads them.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "fakes/OsFakes.h"
#include "settings/Languages.h"
#include "startup/IniFile.h"

namespace {

namespace fs = std::filesystem;

// Four parent_path calls climb from this source file through settings, unit and tests to the
// project root. __FILE__ is fixed at build time, so the source tree must still be in place when
// the test runs, and moving this file to another depth changes the number of steps.
const fs::path kLanguages = fs::path(__FILE__).parent_path().parent_path().parent_path().parent_path() / "data" / "Languages";

// Binary mode keeps CR LF pairs as they are on Windows, which the line-end checks below depend on.
// A file that cannot be opened gives an empty string, and SetUp turns that into a failure.
std::string ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class LanguageFiles : public ::testing::Test {
protected:
  TFakeFileStore files;
  TLatin1CodePage codePage; // the same as Windows-1252 for every letter the files use
  // Takes the two members above, so it must stay declared after them: members are initialised in
  // order of declaration.
  TIniLanguageStore store{files, codePage};

  void SetUp() override {
    for (const char* name : {"English", "Deutsch"}) {
      std::string bytes = ReadBytes(kLanguages / (std::string(name) + ".lng"));
      ASSERT_FALSE(bytes.empty()) << name;
      // The name is widened character by character, which is enough for these ASCII names. The key
      // must equal the path that TLanguages forms from the folder "L" and the language name.
      files.Files[L"L\\" + std::wstring(name, name + std::strlen(name)) + L".lng"] = bytes;
    }
  }
};

TEST_F(LanguageFiles, AreWindows1252WithCrLfAndAgreeOnTheirKeys) {
  std::map<std::wstring, std::vector<std::wstring>> keysOf;
  for (auto& [path, bytes] : files.Files) {
    for (size_t i = 0; i < bytes.size(); ++i) {
      unsigned char b = static_cast<unsigned char>(bytes[i]);
      // These five byte values have no character assigned in Windows-1252, so finding one points
      // to a file saved in another encoding.
      ASSERT_TRUE(b != 0x81 && b != 0x8D && b != 0x8F && b != 0x90 && b != 0x9D) << "not Windows-1252 at " << i;
      ASSERT_TRUE(b != '\n' || (i > 0 && bytes[i - 1] == '\r')) << "bare LF at " << i;
      ASSERT_TRUE(b != '\r' || (i + 1 < bytes.size() && bytes[i + 1] == '\n')) << "bare CR at " << i;
    }
    TIniFile ini(path, files, codePage);
    std::vector<std::wstring> keys;
    for (const std::wstring& section : ini.ReadSections())
      for (const std::wstring& key : ini.ReadSection(section)) keys.push_back(section + L"/" + key);
    keysOf[path] = keys;
  }
  // Vectors compare by position, so both files must list the same sections and keys in the same
  // order, not merely the same set.
  EXPECT_EQ(keysOf[L"L\\English.lng"], keysOf[L"L\\Deutsch.lng"]);

  TIniFile english(L"L\\English.lng", files, codePage);
  for (const wchar_t* key : {L"CreateLink", L"DeleteLink", L"ControlPanel", L"Shell", L"Quit", L"Taskmgr", L"About",
                             L"RecentSection", L"BookmarkSection", L"Settings", L"DefaultShell", L"SwitchUser", L"Lock",
                             L"LogOff", L"StandBy", L"Hibarnate", L"Restart", L"Shutdown", L"-", L"ErrorOnLoad"})
    EXPECT_TRUE(english.ValueExists(L"Messages", key)) << testing::PrintToString(std::wstring(key));
  EXPECT_EQ(english.ReadString(L"Messages", L"-", L""), L"-"); // separators stay separators
  for (const wchar_t* form : {L"frmTaskbar", L"frmDesktop", L"frmShowMessTransp", L"frmStart", L"frmAbout",
                              L"frmSettings", L"frmFileManager"})
    EXPECT_TRUE(english.SectionExists(form)) << testing::PrintToString(std::wstring(form));
}

TEST_F(LanguageFiles, GermanTranslatesFormsAndMessages) {
  // The form is named with an instance number on purpose: its caption must come from the section
  // frmFileManager, without the "_1".
  TComponent settings(L"frmSettings", TComponentKind::Form, nullptr), fm(L"frmFileManager_1", TComponentKind::Form, nullptr);
  TComponent gbSkins(L"gbSkins", TComponentKind::GroupBox, &settings);
  TComponent lbxSettings(L"lbxSettings", TComponentKind::ListBox, &settings);
  std::wstring formCaption = L"Settings", skinsCaption = L"Skins", fmCaption = L"Internal File Manager";
  // The two leading blanks belong to the item and must survive translation, as the expected "
  // Gruppen" shows.
  std::vector<std::wstring> pages{L"Velmora Panel", L"  Groups"};
  // The property reads and writes the local string through the captured pointer, so a translation
  // shows up directly in the variables checked below.
  auto text = [](std::wstring* field) {
    return TProperty{TPropKind::String, [field] { return TPropValue(*field); },
                     [field](const TPropValue& v) { *field = std::get<std::wstring>(v); }};
  };
  settings.RegisterProperty(L"Caption", text(&formCaption));
  fm.RegisterProperty(L"Caption", text(&fmCaption));
  gbSkins.RegisterProperty(L"Caption", text(&skinsCaption));
  lbxSettings.RegisterProperty(L"Items", {TPropKind::StringList, [&] { return TPropValue(pages); },
                                          [&](const TPropValue& v) { pages = std::get<std::vector<std::wstring>>(v); }});

  TLanguages languages(store, L"L", L"cfg.ini", [&] { return std::vector<TComponent*>{&settings, &fm}; });
  languages.SetCurrent(L"Deutsch");
  languages.TranslateAllForms();
  EXPECT_EQ(formCaption, L"Einstellungen");
  EXPECT_EQ(skinsCaption, L"Skins");
  EXPECT_EQ(pages, (std::vector<std::wstring>{L"Velmora-Panel", L"  Gruppen"}));
  EXPECT_EQ(fmCaption, L"Interner Dateimanager");
  EXPECT_EQ(languages.GetLangMessage(L"Shutdown"), L"Herunterfahren");
  EXPECT_EQ(languages.GetLangMessage(L"NoSuchKey"), L"NoSuchKey");
  EXPECT_EQ(FormatLangText(languages.GetLangMessage(L"ErrorOnLoad"), {L"config"}),
            L"Die Datei config kann nicht ge\u00f6ffnet werden.");

  languages.SetCurrent(L"Klingon"); // no such file: keys and untouched forms
  // Set back to the English text first, so the check after the second pass shows that the pass
  // left it alone.
  formCaption = L"Settings";
  languages.TranslateAllForms();
  EXPECT_EQ(formCaption, L"Settings");
  EXPECT_EQ(languages.GetLangMessage(L"Shutdown"), L"Shutdown");
}

} // namespace
