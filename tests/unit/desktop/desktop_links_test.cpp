/*
 * Runs TDesktopLinks against in-memory folders, shortcuts and files, and checks the tiles, hot
 * keys and log lines that come out. Read lists a folder through TFakeFolders, takes stored places
 * from the "Desktop" section of Ini or automatic ones from Placer, and hands each tile to
 * TRecordingSink. Placer, HotKeys, Log and Sink live as long as one test, so a second Read
 * continues from what the first one left. SaveLinks is the way back, from positions to the
 * configuration file.
 */
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

#include "desktop/DesktopLinks.h"
#include "fakes/OsFakes.h"

namespace {

const std::wstring kUser = L"C:\\users\\u\\Desktop";
const std::wstring kCommon = L"C:\\users\\Public\\Desktop";
const std::wstring kIni = L"C:\\v\\v_shell.ini";

// A folder or shortcut that was not set up is no error: it gives an empty list or a default
// TDesktopShortcut. Only FailingFolder throws.
class TFakeFolders : public IDesktopFolderSource {
public:
  std::map<std::wstring, std::vector<std::wstring>> Entries;
  std::map<std::wstring, TDesktopShortcut> Links;
  std::wstring FailingFolder;

  std::vector<std::wstring> ListEntries(const std::wstring& folder) override {
    if (folder == FailingFolder) throw std::runtime_error("Access is denied");
    auto it = Entries.find(folder);
    return it == Entries.end() ? std::vector<std::wstring>{} : it->second;
  }
  TDesktopShortcut ReadShortcut(const std::wstring& path) override {
    auto it = Links.find(path);
    return it == Links.end() ? TDesktopShortcut{} : it->second;
  }
};

class TRecordingSink : public ITileSink {
public:
  std::vector<TDesktopItem> Items;
  std::wstring FailOn;
  void AddTile(const TDesktopItem& item) override {
    // Throws before storing, so the failing tile is missing from Items while earlier ones stay.
    if (item.Caption == FailOn) throw std::runtime_error("Error creating window handle");
    Items.push_back(item);
  }
  // Gives the first tile with the caption, or null. The pointer goes into Items, so a later
  // AddTile may leave it dangling.
  const TDesktopItem* Find(const std::wstring& caption) const {
    for (const auto& i : Items)
      if (i.Caption == caption) return &i;
    return nullptr;
  }
};

// The order of the members matters: Ini is built on Files and CodePage, and Links on Folders,
// Placer and HotKeys, so these must be declared first.
struct DesktopLinks : ::testing::Test {
  TFakeFileStore Files;
  TLatin1CodePage CodePage;
  TIniFile Ini{kIni, Files, CodePage};
  TFakeFolders Folders;
  TTilePlacer Placer;
  std::vector<THotKeys> HotKeys;
  std::vector<std::wstring> Log;
  TDesktopLinks Links{Folders, Placer, HotKeys, [this](const std::wstring& l) { Log.push_back(l); }};
  TRecordingSink Sink;

  // The expected automatic places below all follow from this 1024 x 768 screen.
  void Read(const std::wstring& folder, std::uint8_t source = kSourceUserDesktop) {
    Links.AddIconsFromFolder(Ini, folder, source, 1024, 768, Sink);
  }
};

TEST_F(DesktopLinks, EntriesWithoutStoredPlacesFillTheGridThenTheColumn) {
  Folders.Entries[kUser] = {L"Mail.lnk", L"notes.txt", L"desktop.ini", L"Fourth.lnk", L"Sub"};
  Folders.Links[kUser + L"\\Mail.lnk"] = {L"C:\\mail.exe", L"C:\\", 0, 3};
  Read(kUser);
  ASSERT_EQ(Sink.Items.size(), 5u);
  const TDesktopItem& mail = Sink.Items[0];
  EXPECT_EQ(mail.Caption, L"Mail");
  EXPECT_EQ(mail.LinkFile, kUser + L"\\Mail.lnk");
  EXPECT_EQ(mail.Hint, L"C:\\mail.exe");
  EXPECT_EQ(mail.WorkingDir, L"C:\\");
  EXPECT_EQ(mail.ShowCommand, 3);
  EXPECT_EQ(mail.SourceFolder, kSourceUserDesktop);
  // The first three automatic places of a folder go down the grid in steps of 60 (300, 360, 420);
  // from the fourth on, small tiles go down the right-hand column in steps of 30.
  EXPECT_EQ(mail.Position, (TPoint{415, 300}));
  EXPECT_FALSE(mail.Little);
  // A file that is no shortcut: no hint, opened in a normal window.
  EXPECT_EQ(Sink.Items[1].Position, (TPoint{415, 360}));
  EXPECT_EQ(Sink.Items[1].Hint, L"");
  EXPECT_EQ(Sink.Items[1].ShowCommand, 1);
  EXPECT_EQ(Sink.Items[2].Position, (TPoint{415, 420}));
  EXPECT_EQ(Sink.Items[3].Position, (TPoint{874, 100}));
  EXPECT_TRUE(Sink.Items[3].Little);
  EXPECT_EQ(Sink.Items[4].Position, (TPoint{874, 130}));
  EXPECT_TRUE(Log.empty());

  // The next folder has three grid places of its own, after the first ones.
  Folders.Entries[kCommon] = {L"a", L"b", L"c", L"d"};
  Read(kCommon, kSourceCommonDesktop);
  // The count within a folder starts again, but Placer's counters go on: three grid places are
  // taken, so this one is at 300 + 3 * 60 = 480. Likewise "d" is third in the column, at 100 + 2 *
  // 30 = 160.
  EXPECT_EQ(Sink.Find(L"a")->Position, (TPoint{415, 480}));
  EXPECT_EQ(Sink.Find(L"a")->SourceFolder, kSourceCommonDesktop);
  EXPECT_EQ(Sink.Find(L"d")->Position, (TPoint{874, 160}));
  EXPECT_EQ(Placer.GridCount(), 6);
  EXPECT_EQ(Placer.ColumnCount(), 3);
}

TEST_F(DesktopLinks, StoredPositionsAreHonouredOrLoggedAndReplaced) {
  Ini.WriteString(L"Desktop", L"Mail", L"100,200");
  Ini.WriteString(L"Desktop", L"Right", L"900,40");
  Ini.WriteString(L"Desktop", L"Minus", L"-1,200");
  Ini.WriteString(L"Desktop", L"Bad", L"abc,200");
  Ini.WriteString(L"Desktop", L"Single", L"100");
  Folders.Entries[kUser] = {L"Mail.lnk", L"Right.lnk", L"Minus.lnk", L"Bad.lnk", L"Single.lnk"};
  Read(kUser);
  EXPECT_EQ(Sink.Find(L"Mail")->Position, (TPoint{100, 200}));
  EXPECT_EQ(Sink.Find(L"Right")->Position, (TPoint{900, 40}));
  EXPECT_TRUE(Sink.Find(L"Right")->Little);
  // Stored places do not count as automatic ones: three grid places follow.
  EXPECT_EQ(Sink.Find(L"Minus")->Position, (TPoint{415, 300}));
  EXPECT_EQ(Sink.Find(L"Bad")->Position, (TPoint{415, 360}));
  EXPECT_EQ(Sink.Find(L"Single")->Position, (TPoint{415, 420}));
  // Three values were replaced but only one is logged: a negative coordinate or a missing comma
  // falls back silently, while text that is no number leaves a line.
  EXPECT_EQ(Log, (std::vector<std::wstring>{L"TfrmDesktop.AddDesktopItem: 'abc' is not a valid integer value"}));
}

TEST_F(DesktopLinks, ThePositionsOfAFolderComeFromOneReadOfTheFile) {
  std::vector<std::pair<std::wstring, TPoint>> stored;
  for (int i = 0; i < 500; ++i) {
    Folders.Entries[kUser].push_back(L"Item " + std::to_wstring(i) + L".lnk");
    stored.emplace_back(L"item " + std::to_wstring(i), TPoint{i, 2 * i}); // keys compare case-blind
  }
  SaveLinks(Ini, stored);
  // The sum is compared because either way of writing the file will do, as long as all 500
  // positions go out together.
  EXPECT_EQ(Files.Writes + Files.Replaces, 1);
  // Reads made while saving must not count towards the folder's pass.
  Files.Reads = 0;
  Read(kUser);
  EXPECT_EQ(Files.Reads, 1);
  ASSERT_EQ(Sink.Items.size(), 500u);
  // A stored place is kept even below the screen's lower edge: 998 is more than the height of 768.
  EXPECT_EQ(Sink.Items[499].Position, (TPoint{499, 998}));
}

TEST_F(DesktopLinks, SavedPositionsReadBackAndEqualCaptionsShareOneKey) {
  SaveLinks(Ini, {{L"Mail", {10, 20}}, {L"notes.txt", {30, 40}}, {L"Mail", {50, 60}}, {L"a=b", {1, 2}}});
  // The second Mail overwrites the value of the first but keeps its line at the top.
  EXPECT_EQ(Ini.ReadSectionValues(L"Desktop"),
            (std::vector<std::wstring>{L"Mail=50,60", L"notes.txt=30,40", L"a=b=1,2"}));
  // Both Mail shortcuts read the one key.
  Folders.Entries[kUser] = {L"Mail.lnk", L"a=b"};
  Folders.Entries[kCommon] = {L"Mail.lnk"};
  Read(kUser);
  Read(kCommon, kSourceCommonDesktop);
  EXPECT_EQ(Sink.Items[0].Position, (TPoint{50, 60}));
  // The caption itself holds an equals sign, so the line "a=b=1,2" must be matched by the whole
  // key. Split at its first sign it would give key "a" and value "b=1,2", and the place would be
  // lost.
  EXPECT_EQ(Sink.Items[1].Position, (TPoint{1, 2}));
  EXPECT_EQ(Sink.Items[2].Position, (TPoint{50, 60}));
  // Saving what is already there writes nothing.
  const int writes = Files.Writes + Files.Replaces;
  SaveLinks(Ini, {{L"Mail", {50, 60}}});
  EXPECT_EQ(Files.Writes + Files.Replaces, writes);
}

TEST_F(DesktopLinks, HotKeysJoinTheTableOncePerShortcut) {
  Folders.Entries[kUser] = {L"Mail.lnk", L"Plain.lnk"};
  Folders.Links[kUser + L"\\Mail.lnk"] = {L"C:\\mail.exe", L"", 0x064E, 1};
  HotKeys.push_back({0x0641, L"C:\\menu\\a.lnk"});
  Read(kUser);
  Read(kUser); // a re-read offers the same entry again
  // The entry present before and the one of Mail.lnk. Plain.lnk has a default shortcut and adds
  // nothing.
  EXPECT_EQ(HotKeys.size(), 2u);
  EXPECT_EQ(HotKeys[1].Key, 0x064E);
  EXPECT_EQ(HotKeys[1].LinkPath, kUser + L"\\Mail.lnk");
}

TEST_F(DesktopLinks, FailuresAreLoggedAndKeepTheTilesMadeBefore) {
  Folders.Entries[kUser] = {L"one", L"two", L"three"};
  Sink.FailOn = L"two";
  Read(kUser);
  // The exception at "two" ends the whole pass, so "three" is not tried either.
  EXPECT_EQ(Sink.Items.size(), 1u);
  Folders.FailingFolder = kCommon;
  Read(kCommon, kSourceCommonDesktop);
  Read(L"C:\\missing");
  EXPECT_EQ(Sink.Items.size(), 1u);
  // The missing folder adds no line, since its list is merely empty. The texts are compared
  // character by character, including the unclosed bracket.
  EXPECT_EQ(Log, (std::vector<std::wstring>{L"TfrmDesktop.AddIconsFromFolder(: Error creating window handle",
                                            L"TfrmDesktop.AddIconsFromFolder(: Access is denied"}));
  // A configuration file that cannot be read ends the folder's pass too.
  Files.Unreadable.insert(kIni);
  Log.clear();
  Read(kUser);
  ASSERT_EQ(Log.size(), 1u);
  // Only the beginning is compared; rfind with position 0 can match nowhere else. Sink still fails
  // on "two", so this being the single line shows that the pass ended before reaching that tile.
  EXPECT_EQ(Log[0].rfind(L"TfrmDesktop.AddIconsFromFolder(: Cannot open file", 0), 0u);
}

TEST(DesktopLinkFiles, ProgramFolderAndTheShortcutThatDeleteRemoves) {
  EXPECT_EQ(ProgramDesktopFolder(L"C:\\v", L"English"), L"C:\\v\\Links\\Desktop\\En");
  // A backslash at the end of the program folder must not be doubled.
  EXPECT_EQ(ProgramDesktopFolder(L"C:\\v\\", L"Deutsch"), L"C:\\v\\Links\\Desktop\\De");
  const struct {
    const wchar_t *folder, *caption, *linkFile;
    std::optional<std::wstring> deleted;
  } cases[] = {
      {L"C:\\d", L"Mail", L"C:\\d\\Mail.lnk", L"C:\\d\\Mail.lnk"},
      {L"C:\\v\\Links\\Desktop\\En", L"Help", L"C:\\v\\Links\\Desktop\\En\\Help.lnk",
       L"C:\\v\\Links\\Desktop\\En\\Help.lnk"},
      {L"C:\\d", L"notes.txt", L"C:\\d\\notes.txt", std::nullopt},
      {L"C:\\d", L"a", L"C:\\d\\a.lnk.txt", std::nullopt}, // would take a.lnk with it
      {L"C:\\d", L"Notes.LNK", L"C:\\d\\Notes.LNK", std::nullopt},
      {L"", L"Mail", L"C:\\d\\Mail.lnk", std::nullopt},
      {L"C:\\e", L"Mail", L"C:\\d\\Mail.lnk", std::nullopt},
  };
  // The expected results fit one rule: a path comes back only if folder, backslash, caption and
  // ".lnk" joined give exactly linkFile. For "notes.txt" that would be notes.txt.lnk, which is
  // another file, so nothing is to be deleted.
  for (const auto& c : cases) EXPECT_EQ(LinkFileToDelete(c.folder, c.caption, c.linkFile), c.deleted) << c.linkFile;
}

} // namespace
