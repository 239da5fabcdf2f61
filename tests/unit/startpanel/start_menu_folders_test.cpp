/*
 * Builds the start panel's lists and menus from folder listings held in memory. The all-users
 * folder is read before the user's own, and a later entry with the same caption is dropped, so the
 * order of reading decides which path an entry starts. The fake reader counts its reads, which
 * lets the tests prove that an empty path is never listed. The last test covers when a folder item
 * counts as read and how a path is put together for starting.
 */
#include <gtest/gtest.h>

#include <map>

#include "startpanel/StartMenuFolders.h"

// gtest finds this by argument-dependent lookup, so it stands in the global namespace beside the
// type. Inside the unnamed namespace it would not be found.
void PrintTo(const TStartMenuEntry& e, std::ostream* os) {
  *os << "{" << testing::PrintToString(e.Caption) << (e.Folder ? " folder " : " file ") << testing::PrintToString(e.Path)
      << "}";
}

namespace {

// Folders as listings; every read is counted.
class TFakeFolders : public IFolderReader {
public:
  std::map<std::wstring, std::vector<TFolderItem>> Folders;
  std::map<std::wstring, int> Reads;
  std::optional<std::vector<TFolderItem>> ReadFolder(const std::wstring& folder) override {
    // Counted before the lookup, so a read of an unknown folder shows up too.
    ++Reads[folder];
    auto it = Folders.find(folder);
    if (it == Folders.end()) return std::nullopt;
    // A real Windows listing holds these two entries as well, so the code under test has to leave
    // them out.
    std::vector<TFolderItem> all{{L".", true}, {L"..", true}};
    all.insert(all.end(), it->second.begin(), it->second.end());
    return all;
  }
};

const std::wstring kCommon = L"C:\\ProgramData\\Start Menu";
const std::wstring kUser = L"C:\\users\\u\\Start Menu";
const std::wstring kPrograms = kUser + L"\\Programs";

TFakeFolders TwoStartMenus() {
  TFakeFolders f;
  // The two folders overlap on purpose: Mail.lnk and mail.lnk differ only in case, Games and
  // Programs are in both, and each has one hidden item.
  f.Folders[kCommon] = {{L"Mail.lnk"}, {L"Games", true}, {L"Programs", true}, {L"Secret.lnk", false, true}};
  f.Folders[kUser] = {{L"Programs", true}, {L"mail.lnk"}, {L"Readme.txt"}, {L"Games", true}, {L"Tools", true},
                      {L".lnk"}, {L"Hidden dir", true, true}};
  return f;
}

} // namespace

TEST(StartMenuFolders, CaptionRule) {
  struct Case { const wchar_t* name; const wchar_t* list; const wchar_t* menu; };
  // The list caption ends at the first ".lnk", matched with case: "a.lnk.lnk" gives "a", while
  // "Old.LNK" stays whole. The menu caption is the same, except that it falls back to the full
  // name where nothing would be left.
  const Case cases[] = {
      {L"Mail.lnk", L"Mail", L"Mail"},         {L"Readme.txt", L"Readme.txt", L"Readme.txt"},
      {L"a.lnk.lnk", L"a", L"a"},              {L"Old.LNK", L"Old.LNK", L"Old.LNK"},
      {L".lnk", L"", L".lnk"},                 {L".lnkfile", L"", L".lnkfile"},
      {L"x.lnkabc", L"x", L"x"},               {L"Games", L"Games", L"Games"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ListCaption(c.name), c.list) << c.name;
    EXPECT_EQ(MenuCaption(c.name), c.menu) << c.name;
  }
}

TEST(StartMenuFolders, ProgramsListMergesBothStartMenusFirstWins) {
  TFakeFolders f = TwoStartMenus();
  TProgramsList list = BuildProgramsList(f, kCommon, kUser, kPrograms);
  EXPECT_EQ(list.ProgramsFolderName, L"Programs");
  // Entries keep the order of reading, unsorted. The Programs folder is left out of both listings
  // and comes once at the end, with the path passed in. The item ".lnk" stays, with an empty
  // caption.
  EXPECT_EQ(list.Entries, (std::vector<TStartMenuEntry>{
                              {L"Mail", false, kCommon + L"\\Mail.lnk"},
                              {L"Games", true, kCommon + L"\\Games"},
                              {L"Readme.txt", false, kUser + L"\\Readme.txt"},
                              {L"Tools", true, kUser + L"\\Tools"},
                              {L"", false, kUser + L"\\.lnk"},
                              {L"Programs", true, kPrograms},
                          }));
  // The first folder in the merged list gives the icon.
  EXPECT_EQ(list.FolderIconSource, kCommon + L"\\Games");
}

TEST(StartMenuFolders, UnresolvedFoldersAndNoFolders) {
  TFakeFolders f;
  f.Folders[kUser] = {{L"Mail.lnk"}};
  // No all-users folder: it is skipped; no folder listed: the Programs
  // folder gives the icon.
  TProgramsList list = BuildProgramsList(f, L"", kUser, kPrograms);
  // count looks without inserting, whereas Reads[L""] would create the entry it checks for.
  EXPECT_EQ(f.Reads.count(L""), 0u);
  ASSERT_EQ(list.Entries.size(), 2u);
  EXPECT_EQ(list.FolderIconSource, kPrograms);
  // An empty user path finds nothing (it would list the drive's root).
  list = BuildProgramsList(f, L"", L"", L"");
  EXPECT_EQ(f.Reads.count(L""), 0u);
  // The closing Programs entry is added even when nothing was found, here with empty caption and
  // path.
  EXPECT_EQ(list.Entries, (std::vector<TStartMenuEntry>{{L"", true, L""}}));
}

TEST(StartMenuFolders, MenusMergeAllUsersFirstAndSkipHidden) {
  TFakeFolders f;
  f.Folders[kCommon + L"\\Games"] = {{L"Chess.lnk"}, {L"Cards", true}, {L"Old.lnk", false, true}};
  f.Folders[kUser + L"\\Games"] = {{L"chess.lnk"}, {L"Mines.lnk"}, {L".lnk"}, {L"Cards", true}};
  auto common = MenuEntriesFromFolder(f, kCommon + L"\\Games", {});
  std::vector<std::wstring> captions;
  for (auto& e : common) captions.push_back(e.Caption);
  // The captions from the first menu are passed in, so chess.lnk is dropped against "Chess"
  // despite its case, and Cards is not listed twice.
  auto user = MenuEntriesFromFolder(f, kUser + L"\\Games", captions);
  EXPECT_EQ(common, (std::vector<TStartMenuEntry>{{L"Chess", false, kCommon + L"\\Games\\Chess.lnk"},
                                             {L"Cards", true, kCommon + L"\\Games\\Cards"}}));
  EXPECT_EQ(user, (std::vector<TStartMenuEntry>{{L"Mines", false, kUser + L"\\Games\\Mines.lnk"},
                                           {L".lnk", false, kUser + L"\\Games\\.lnk"}}));
  EXPECT_TRUE(MenuEntriesFromFolder(f, L"C:\\missing", {}).empty());
}

TEST(StartMenuFolders, GroupsListEverythingHiddenToo) {
  TFakeFolders f;
  const std::wstring groups = L"C:\\shell\\Links\\Groups\\";
  f.Folders[groups] = {{L"Office", true}, {L"Notes.lnk", false, true}, {L"Secret", true, true}};
  // The folder path already ends in a backslash, so names are joined to it without another one.
  EXPECT_EQ(BuildGroupsList(f, groups), (std::vector<TStartMenuEntry>{{L"Office", true, groups + L"Office"},
                                                                  {L"Notes", false, groups + L"Notes.lnk"},
                                                                  {L"Secret", true, groups + L"Secret"}}));
}

TEST(StartMenuFolders, FolderItemsReadOnceAndPathsToStart) {
  struct Case { size_t count; const wchar_t* first; TFolderItemState state; };
  // A lone child whose text equals the placeholder, the third argument, means the folder was not
  // read yet. Two children count as read even if the first has that text, and none makes a leaf.
  const Case cases[] = {
      {0, L"", TFolderItemState::Leaf},    {1, L"", TFolderItemState::Unread},
      {1, L"Chess", TFolderItemState::Read}, {2, L"", TFolderItemState::Read},
  };
  for (const Case& c : cases) EXPECT_EQ(FolderItemState(c.count, c.first, L""), c.state) << c.count << c.first;
  EXPECT_EQ(FolderItemState(1, L"Empty folder", L"Empty folder"), TFolderItemState::Unread);

  // The leading backslash lets the result be put straight behind a start menu folder.
  EXPECT_EQ(ProgramsRelativePath(L"Accessories", {L"System Tools", L"Backup"}), L"\\Accessories\\System Tools\\Backup");
  auto inCommon = [](const std::wstring& p) { return p == kCommon + L"\\Mail.lnk"; };
  EXPECT_EQ(ProgramsShortcut(kCommon, kUser, L"\\Mail", inCommon), kCommon + L"\\Mail.lnk");
  // The user's path is the fallback and is returned without having been found: inCommon says no to
  // it.
  EXPECT_EQ(ProgramsShortcut(kCommon, kUser, L"\\Tools", inCommon), kUser + L"\\Tools.lnk");
  // An empty all-users folder is passed over, even though this check would accept any path.
  EXPECT_EQ(ProgramsShortcut(L"", kUser, L"\\Mail", [](const std::wstring&) { return true; }), kUser + L"\\Mail.lnk");
}
