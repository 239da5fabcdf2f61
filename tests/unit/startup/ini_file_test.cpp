/*
 * Checks the INI reader and writer byte by byte against a file store in memory, then the recent
 * and bookmark lists built on it. Each read works from the file's current content. A change
 * rewrites the text with CR LF line ends and replaces the whole file at once, and a call that
 * changes nothing leaves the file alone. The UTF-8 signature decides how bytes become text, and
 * text beyond the code page switches the file to UTF-8.
 */
#include <gtest/gtest.h>

#include "fakes/OsFakes.h"
#include "startup/IniFile.h"

namespace {

const std::wstring kPath = L"C:\\Shell\\v_shell.ini";

// gtest builds a new fixture for each test, so every test starts with an empty store. ini comes
// last because members are initialised in the order of declaration and it is built from the two
// above.
class IniFileTest : public ::testing::Test {
protected:
  TFakeFileStore files;
  TLatin1CodePage codePage;
  TIniFile ini{kPath, files, codePage};

  void Put(const std::string& bytes) { files.Files[kPath] = bytes; }
  // Returns a reference into the store, so a test that compares before and after has to copy it
  // first. For a missing file this would add an empty entry, so ask files.Exists about that
  // instead.
  const std::string& Bytes() { return files.Files[kPath]; }
};

TEST_F(IniFileTest, ReadsValuesByTheSyntaxRules) {
  // Mixes CR LF, LF and a lone CR as line ends, and the last line has none at all.
  Put("Orphan=before any header\r\n"
      "[General]\r\n"
      "Language=Deutsch\r\n"
      "  Skin  =  Blue Steel  \r\n"
      "; Hidden=comment\r\n"
      "junk line without equals\r\n"
      "Dup=first\r\n"
      "Dup=second\n"
      "[DeskApplications]\r"
      "0=2=c:\\tools\\app.exe\r\n"
      "[Desktop]\r\n"
      "[Old] Game=10,20\r\n"
      "a=b=30,40\r\n"
      "[Empty]");
  struct Case { const wchar_t* section; const wchar_t* key; const wchar_t* expected; };
  const Case cases[] = {
      {L"general", L"LANGUAGE", L"Deutsch"},           // case-blind names
      {L"General", L"Skin", L"Blue Steel"},            // blanks around name and value
      {L"General", L"Dup", L"first"},                  // the first of two keys wins
      {L"DeskApplications", L"0", L"2=c:\\tools\\app.exe"}, // the first "=" splits; LF and CR ends
      {L"Desktop", L"[Old] Game", L"10,20"},           // bracketed key stays a key
      {L"Desktop", L"a=b", L"30,40"},                  // a key holding "=" by its full name
      {L"Desktop", L"a", L"b=30,40"},
      {L"General", L"Hidden", L"def"},                 // comments are no keys
      {L"General", L"Orphan", L"def"},                 // lines before any header belong nowhere
      {L"General", L"junk line without equals", L"def"},
      {L"Missing", L"Language", L"def"},
      {L"Empty", L"x", L"def"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ini.ReadString(c.section, c.key, L"def"), c.expected) << c.section << L"/" << c.key;

  // "[Old] Game=10,20" opens no section, as text follows the bracket. A header without keys is
  // still listed.
  EXPECT_EQ(ini.ReadSections(), (std::vector<std::wstring>{L"General", L"DeskApplications", L"Desktop", L"Empty"}));
  // Listings show both Dup lines, although ReadString answers with the first alone.
  EXPECT_EQ(ini.ReadSection(L"GENERAL"),
            (std::vector<std::wstring>{L"Language", L"Skin", L"Dup", L"Dup"}));
  EXPECT_EQ(ini.ReadSectionValues(L"DeskApplications"), (std::vector<std::wstring>{L"0=2=c:\\tools\\app.exe"}));
  EXPECT_TRUE(ini.SectionExists(L"empty"));
  EXPECT_FALSE(ini.SectionExists(L"Orphan"));
  EXPECT_TRUE(ini.ValueExists(L"general", L"skin"));
  EXPECT_FALSE(ini.ValueExists(L"general", L"Hidden"));
  EXPECT_EQ(files.Writes, 0);
}

TEST_F(IniFileTest, RepeatedSectionsMergeForListingsAndEraseTogether) {
  // The two headers differ in case and still name one section. Key 0 stands in both parts, and the
  // first one wins.
  Put("[Recent]\r\n0=a\r\n[Other]\r\nk=v\r\n[recent]\r\n1=b\r\n0=shadowed\r\n");
  EXPECT_EQ(ini.ReadSectionValues(L"Recent"), (std::vector<std::wstring>{L"0=a", L"1=b", L"0=shadowed"}));
  EXPECT_EQ(ini.ReadString(L"Recent", L"0", L""), L"a");
  EXPECT_EQ(ini.ReadSections(), (std::vector<std::wstring>{L"Recent", L"Other"}));

  // Removes the key from both parts. Were only the first match deleted, "shadowed" would come to
  // light as the value of 0.
  ini.DeleteKey(L"RECENT", L"0");
  EXPECT_EQ(Bytes(), "[Recent]\r\n[Other]\r\nk=v\r\n[recent]\r\n1=b\r\n");
  ini.EraseSection(L"recent");
  // Both parts go, header and keys, while the section between them stays.
  EXPECT_EQ(Bytes(), "[Other]\r\nk=v\r\n");
}

TEST_F(IniFileTest, WritesChangeOnlyTheirLineAndGoToDiskAtOnce) {
  Put("; hand-written note\n[General]\nLanguage = English\nSkin=Velmora\n\n[Taskbar]\nTimeFormat=hh:nn\n");
  ini.WriteString(L"general", L"LANGUAGE", L"Deutsch");
  ini.WriteString(L"General", L"Extra", L"x=y");    // new key: after the section's last line
  ini.WriteString(L"TranpMessage", L"Top", L"200"); // new section: at the end
  // The changed line keeps the file's spelling of the key, "Language" and not "LANGUAGE", but
  // loses the blanks around "=". Extra goes in before the blank line that ends its section, and
  // the new section is set off by a blank line.
  EXPECT_EQ(Bytes(),
            "; hand-written note\r\n[General]\r\nLanguage=Deutsch\r\nSkin=Velmora\r\nExtra=x=y\r\n\r\n"
            "[Taskbar]\r\nTimeFormat=hh:nn\r\n\r\n[TranpMessage]\r\nTop=200\r\n");
  // Each change replaces the whole file in one step, never rewrites it in place.
  EXPECT_EQ(files.Replaces, 3);
  EXPECT_EQ(files.Writes, 0);

  // Writing what is already there does not touch the file.
  ini.WriteString(L"General", L"Skin", L"Velmora");
  // Erasing a section or key that does not exist counts as no change.
  ini.EraseSection(L"Nothing");
  ini.DeleteKey(L"General", L"Nothing");
  EXPECT_EQ(files.Replaces, 3);
}

TEST_F(IniFileTest, MissingFileReadsDefaultsAndIsCreatedByTheFirstWrite) {
  EXPECT_EQ(ini.ReadString(L"General", L"Skin", L"Velmora"), L"Velmora");
  EXPECT_EQ(ini.ReadInteger(L"TranpMessage", L"Top", 200), 200);
  EXPECT_TRUE(ini.ReadSections().empty());
  // Neither erasing nor writing an empty list has anything to store, so no file may appear.
  ini.EraseSection(L"Plugins");
  ini.WriteList(L"Plugins", {});
  EXPECT_FALSE(files.Exists(kPath));

  ini.WriteInteger(L"TranpMessage", L"Left", -15);
  EXPECT_EQ(Bytes(), "[TranpMessage]\r\nLeft=-15\r\n");
}

TEST_F(IniFileTest, FileErrorsReachTheCaller) {
  const std::string before = "[General]\r\nSkin=Velmora\r\n";
  Put(before);
  // A read-only file can still be read. A failed write throws and leaves the old bytes whole.
  files.ReadOnly.insert(kPath);
  EXPECT_EQ(ini.ReadString(L"General", L"Skin", L""), L"Velmora");
  EXPECT_THROW(ini.WriteString(L"General", L"Skin", L"Other"), EFileError);
  EXPECT_THROW(AddToRecentList(ini, L"Run", L"calc"), EFileError);
  EXPECT_EQ(Bytes(), before);

  files.Unreadable.insert(kPath);
  // Unlike a missing file, an unreadable one must not answer with the default, or the caller would
  // take it for a file without the key.
  EXPECT_THROW(ini.ReadString(L"General", L"Skin", L"def"), EFileError);
  EXPECT_THROW(ini.ReadSections(), EFileError);
}

TEST_F(IniFileTest, LineBreaksInWrittenTextCannotAddLines) {
  // Each write has to stay one line: line breaks in keys and values turn into blanks, so
  // "two\nlines" is found again as "two lines". Otherwise the value would open a section of its
  // own.
  ini.WriteString(L"Run", L"0", L"calc\r\n[General]\r\nSkin=Evil");
  ini.WriteString(L"Desktop", L"two\nlines", L"1,2");
  EXPECT_EQ(ini.ReadSections(), (std::vector<std::wstring>{L"Run", L"Desktop"}));
  EXPECT_EQ(ini.ReadString(L"General", L"Skin", L"Velmora"), L"Velmora");
  EXPECT_EQ(ini.ReadString(L"Desktop", L"two lines", L""), L"1,2");
}

TEST_F(IniFileTest, KeysThatLookLikeSyntaxRoundTripWithoutGrowingTheFile) {
  // The second pass must find the lines of the first by their full names. If "a=b" were looked up
  // as "a", or ";Notes" skipped as a comment, each save would add a line.
  for (int pass = 0; pass < 2; ++pass) {
    ini.WriteString(L"Desktop", L"a=b", L"10,20");
    ini.WriteString(L"Desktop", L"[Old] Game", L"30,40");
    ini.WriteString(L"Desktop", L";Notes", L"50,60");
  }
  EXPECT_EQ(Bytes(), "[Desktop]\r\na=b=10,20\r\n[Old] Game=30,40\r\n;Notes=50,60\r\n");
  EXPECT_EQ(ini.ReadString(L"Desktop", L"a=b", L""), L"10,20");
  EXPECT_EQ(ini.ReadString(L"Desktop", L"[old] game", L""), L"30,40");
  EXPECT_EQ(ini.ReadString(L"Desktop", L";Notes", L""), L"50,60");
}

TEST_F(IniFileTest, ReadsReturnAtMost2047Characters) {
  std::wstring longValue(3000, L'x');
  // Index 2046 is the last character within the limit of 2047, so finding y at the end shows the
  // cut falls exactly there.
  longValue[2046] = L'y';
  ini.WriteString(L"S", L"k", longValue);
  // The limit applies to reading only. The file holds all 3000 characters.
  EXPECT_EQ(Bytes().size(), std::string("[S]\r\nk=\r\n").size() + 3000); // written whole
  std::wstring read = ini.ReadString(L"S", L"k", L"");
  EXPECT_EQ(read.size(), MaxIniValueLength);
  EXPECT_EQ(read.back(), L'y');
  // The 2 stands for "k=", so the limit counts the value and not the line.
  EXPECT_EQ(ini.ReadSectionValues(L"S").at(0).size(), 2 + MaxIniValueLength);
}

TEST_F(IniFileTest, NumbersAndFlags) {
  struct Case { const char* text; int asInt; int asBool; }; // -1: the default (7 / true)
  // Hex may use all 32 bits, so 0xFFFFFFFF becomes -1, but decimal 2147483648 is one above the
  // largest int and gives the default. "true" and "FALSE" are flags in either case and no numbers.
  const Case cases[] = {
      {"12", 12, 1}, {"-5", -5, 1}, {"+3", 3, 1}, {"0", 0, 0}, {" 42 ", 42, 1},
      {"0x1F", 31, 1}, {"$ff", 255, 1}, {"0xFFFFFFFF", -1, 1}, {"2147483647", 2147483647, 1},
      {"-2147483648", -2147483647 - 1, 1}, {"2147483648", 7, -1}, {"0x100000000", 7, -1},
      {"", 7, -1}, {"12a", 7, -1}, {"-", 7, -1}, {"0x", 7, -1}, {"true", 7, 1}, {"FALSE", 7, 0},
  };
  for (const Case& c : cases) {
    Put(std::string("[S]\r\nk=") + c.text + "\r\n");
    EXPECT_EQ(ini.ReadInteger(L"S", L"k", 7), c.asInt) << c.text;
    // asBool = -1 must follow the default: here it counts as true, in the next line as false.
    EXPECT_EQ(ini.ReadBool(L"S", L"k", true), c.asBool != 0) << c.text;
    EXPECT_EQ(ini.ReadBool(L"S", L"k", false), c.asBool == 1) << c.text;
  }
  ini.WriteBool(L"S", L"b", true);
  ini.WriteBool(L"S", L"c", false);
  // k is left from the last round of the loop, which put FALSE into the file.
  EXPECT_EQ(ini.ReadSectionValues(L"S"), (std::vector<std::wstring>{L"k=FALSE", L"b=1", L"c=0"}));
}

TEST_F(IniFileTest, HostileFilesNeitherCrashNorHideGoodLines) {
  // The length is passed because the text holds NULs. Without it the string would end at the first
  // one and be empty.
  const std::string junk("\0\xff\xfe\x01[\x80]=\0\r\r\n\n", 13); // NULs, odd line ends
  const std::string huge(3 << 20, 'q');
  Put(junk + "[General]\r\n" + std::string("Skin=Vel\0mora\r\n", 15) + "Long=" + huge +
      "\r\n[Last]\r\nk=no newline at end");
  // A NUL inside a value is kept as a character and does not end it: 3 + 1 + 4 = 8.
  EXPECT_EQ(ini.ReadString(L"General", L"Skin", L""), std::wstring(L"Vel\0mora", 8));
  EXPECT_EQ(ini.ReadString(L"General", L"Long", L"").size(), MaxIniValueLength);
  EXPECT_EQ(ini.ReadString(L"Last", L"k", L""), L"no newline at end");

  ini.WriteString(L"Last", L"k2", L"v");
  const std::string& bytes = Bytes();
  // Nine bytes come before the first line end. CR, CR LF and LF then count as three line ends,
  // which makes 9 + 6 = 15.
  EXPECT_EQ(bytes.substr(0, 15), junk.substr(0, 9) + "\r\n\r\n\r\n"); // line ends become CR LF
  // 19 characters and the CR LF that the last line lacked, then 6 for the new line: 27.
  EXPECT_EQ(bytes.substr(bytes.size() - 27), "k=no newline at end\r\nk2=v\r\n");
  // The + 2 after junk is its four line-end bytes turning into six. The other terms are the lines
  // in order, each with its CR LF: 11 for [General], 15 for Skin, 5 + huge + 2 for Long, 8 for
  // [Last], 21 and 6.
  EXPECT_EQ(bytes.size(), junk.size() + 2 + 11 + 15 + 5 + huge.size() + 2 + 8 + 21 + 6);
}

TEST_F(IniFileTest, AFileWithTheUtf8SignatureIsReadAndWrittenAsUtf8) {
  // "Caf\u00e9" in UTF-8; the Latin-1 code page would read it as two characters.
  Put("\xEF\xBB\xBF[General]\r\nSkin=Caf\xC3\xA9\r\n");
  EXPECT_EQ(ini.ReadString(L"General", L"Skin", L""), L"Caf\u00e9");
  EXPECT_EQ(ini.ReadSections(), std::vector<std::wstring>{L"General"}); // the signature is no part of a line
  // Characters outside the ANSI code page survive, and the signature stays.
  ini.WriteString(L"Bookmarks", L"0", L"C:\\\u4e2d");
  // The old value keeps its two bytes C3 A9, and the new character is stored as E4 B8 AD.
  EXPECT_EQ(Bytes(), "\xEF\xBB\xBF[General]\r\nSkin=Caf\xC3\xA9\r\n\r\n[Bookmarks]\r\n0=C:\\\xE4\xB8\xAD\r\n");
  EXPECT_EQ(ini.ReadString(L"Bookmarks", L"0", L""), L"C:\\\u4e2d");
}

TEST_F(IniFileTest, TextTheCodePageHoldsStaysAnsiByteForByte) {
  Put("[General]\r\nSkin=Caf\xe9\r\n");
  // Written twice, so the second write has to find the first by its accented key and replace the
  // value.
  ini.WriteString(L"Desktop", L"R\u00e9sum\u00e9", L"10,20");
  ini.WriteString(L"Desktop", L"R\u00e9sum\u00e9", L"30,40");
  // Each accented letter is still the single byte E9, and no signature was added.
  EXPECT_EQ(Bytes(), "[General]\r\nSkin=Caf\xe9\r\n\r\n[Desktop]\r\nR\xe9sum\xe9=30,40\r\n");
}

TEST_F(IniFileTest, TextBeyondTheCodePageTurnsTheFileIntoUtf8ForGood) {
  Put("[General]\r\nSkin=Caf\xe9\r\n");
  // Keys and values the code page would turn into "?": as "?" they would
  // never match again, and every save would add another line.
  const std::vector<std::pair<std::wstring, std::wstring>> tiles = {
      {L"\u041f\u0440\u0438\u0432\u0435\u0442", L"100,200"}, // Cyrillic
      {L"\u30e1\u30e2\u5e33", L"300,400"},                      // Japanese
      {L"\u041c\u0438\u0440", L"500,600"},                      // another Cyrillic name of the same length as "???"
      {L"Note \U0001F4DD", L"1,2"},                               // beyond the basic plane
      {std::wstring(L"lone ") + wchar_t(0xD800), L"3,4"},          // a file name may hold a lone surrogate
  };
  // Saving three times shows that the keys are found again: a key that no longer matched would
  // leave up to three lines for one tile.
  for (int save = 0; save < 3; ++save) {
    ini.WriteStrings(L"Desktop", tiles);
    ini.WriteString(L"Bookmarks", L"0", L"C:\\\u4e2d");
  }
  // The text already there is converted as well, E9 to C3 A9. The lone surrogate has no UTF-8 form
  // and is stored as EF BF BD, the replacement character.
  const std::string expected = "\xEF\xBB\xBF[General]\r\nSkin=Caf\xC3\xA9\r\n\r\n[Desktop]\r\n"
                               "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82=100,200\r\n"
                               "\xE3\x83\xA1\xE3\x83\xA2\xE5\xB8\xB3=300,400\r\n"
                               "\xD0\x9C\xD0\xB8\xD1\x80=500,600\r\n"
                               "Note \xF0\x9F\x93\x9D=1,2\r\n"
                               "lone \xEF\xBF\xBD=3,4\r\n"
                               "\r\n[Bookmarks]\r\n0=C:\\\xE4\xB8\xAD\r\n";
  EXPECT_EQ(Bytes(), expected);
  // Holds for the lone surrogate too: its key finds the line although the file has the replacement
  // character.
  for (const auto& [key, value] : tiles) EXPECT_EQ(ini.ReadString(L"Desktop", key, L""), value);
  // Once UTF-8, always UTF-8, even for a change the code page could hold.
  ini.DeleteKey(L"Desktop", tiles[0].first);
  ini.WriteString(L"General", L"Skin", L"Velmora");
  // E3 is the first byte of the Japanese key, which moves up to the front once the Cyrillic one is
  // deleted.
  const std::string start = "\xEF\xBB\xBF[General]\r\nSkin=Velmora\r\n\r\n[Desktop]\r\n\xE3";
  EXPECT_EQ(Bytes().substr(0, start.size()), start);
}

// --- Rule A and rule B ---

std::vector<std::wstring> Entries(TIniFile& ini, const std::wstring& section) { return ini.ReadSectionValues(section); }

TEST_F(IniFileTest, RecentListMovesOrInsertsAtTheFront) {
  AddToRecentList(ini, L"Run", L"calc");
  EXPECT_EQ(Bytes(), "[Run]\r\n0=calc\r\n");
  AddToRecentList(ini, L"Run", L"notepad");
  AddToRecentList(ini, L"Run", L"cmd");
  // The newest entry gets number 0 and the older ones move up by one.
  EXPECT_EQ(Entries(ini, L"Run"), (std::vector<std::wstring>{L"0=cmd", L"1=notepad", L"2=calc"}));

  // Already first: nothing is written at all.
  int writes = files.Writes;
  AddToRecentList(ini, L"run", L"cmd");
  EXPECT_EQ(files.Writes, writes);

  // Further down: moved to the front, never twice; comparison with case.
  AddToRecentList(ini, L"Run", L"calc");
  EXPECT_EQ(Entries(ini, L"Run"), (std::vector<std::wstring>{L"0=calc", L"1=cmd", L"2=notepad"}));
  // Differs from "cmd" in case, so it goes in as a new entry and the old one stays.
  AddToRecentList(ini, L"Run", L"CMD");
  EXPECT_EQ(Entries(ini, L"Run"), (std::vector<std::wstring>{L"0=CMD", L"1=calc", L"2=cmd", L"3=notepad"}));
}

TEST_F(IniFileTest, RecentListKeepsTenAndMendsHandEditedLists) {
  // A list with gaps in its numbers and the same path under 3 and 7.
  Put("[Recent]\r\n0=c:\\a\r\n3=c:\\b\r\n7=c:\\b\r\n[General]\r\nSkin=Velmora\r\n");
  AddToRecentList(ini, L"Recent", L"c:\\b");
  // Both copies of c:\b become one at the front and the numbers run from 0 again. The section is
  // written anew, so it now stands at the end of the file.
  EXPECT_EQ(Bytes(), "[General]\r\nSkin=Velmora\r\n\r\n[Recent]\r\n0=c:\\b\r\n1=c:\\a\r\n");

  for (int i = 0; i < 12; ++i) AddToRecentList(ini, L"Recent", L"d" + std::to_wstring(i));
  std::vector<std::wstring> expected;
  // Twelve entries d0 to d11 went in and ten remain: 0 is d11 and 9 is d2. The two paths from
  // before have dropped out.
  for (int i = 0; i < 10; ++i) expected.push_back(std::to_wstring(i) + L"=d" + std::to_wstring(11 - i));
  EXPECT_EQ(Entries(ini, L"Recent"), expected);
}

TEST_F(IniFileTest, BookmarksNeverMoveAndTheEleventhDropsTheOldest) {
  for (int i = 0; i < 10; ++i) AddToBookmarkList(ini, L"c:\\f" + std::to_wstring(i));
  EXPECT_EQ(ini.ReadString(L"Bookmarks", L"0", L""), L"c:\\f9");
  EXPECT_EQ(ini.ReadString(L"Bookmarks", L"9", L""), L"c:\\f0");

  const std::string before = Bytes();
  int writes = files.Writes;
  // c:\f4 stands at number 5 and stays there. A recent list would move it to the front.
  AddToBookmarkList(ini, L"c:\\f4");
  EXPECT_EQ(Bytes(), before);
  EXPECT_EQ(files.Writes, writes);

  AddToBookmarkList(ini, L"c:\\F4"); // another path by case: added
  EXPECT_EQ(ini.ReadSection(L"Bookmarks").size(), 10u);
  EXPECT_EQ(ini.ReadString(L"Bookmarks", L"0", L""), L"c:\\F4");
  // The new path pushed all ten up by one, so c:\f0 fell off the end and c:\f1 is now the oldest.
  EXPECT_EQ(ini.ReadString(L"Bookmarks", L"9", L""), L"c:\\f1");
}

} // namespace
