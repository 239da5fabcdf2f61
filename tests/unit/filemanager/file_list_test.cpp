/*
 * Checks the file list against a shell folder kept in memory: row order, splitting of names, row
 * texts, prefix search, and what is read from the folder and when. Fill puts the ".." row first
 * and sorts the entries by SortColumn, whose number picks the key and whose sign the direction.
 * DataHint then completes the rows about to be shown, so tests that need extensions, types or
 * icons call it after filling. The fake folder counts requests by kind, which shows when work is
 * put off or repeated.
 */
#include <gtest/gtest.h>

#include "filemanager/FileList.h"
#include "filemanager/FileListTexts.h"
#include "FakeFolder.h"

namespace {

// File times count in steps of 100 nanoseconds, so ten million make a second.
constexpr std::uint64_t kTicksPerSecond = 10000000;
// 2024-03-09 14:05:07 UTC as a file time.
constexpr std::uint64_t kSomeTime = 13354466707ULL * kTicksPerSecond;

std::vector<std::wstring> Shown(const TFileList& list) {
  std::vector<std::wstring> out;
  // Joins the parts again, so a row reads the same whether its name is still whole or already
  // split.
  for (const auto& item : list.Items())
    out.push_back(item->Extension.empty() ? item->Name : item->Name + L"." + item->Extension);
  return out;
}

struct FileListTest : ::testing::Test {
  std::vector<std::wstring> logged;
  // Declared after logged because its callback writes there: members are destroyed in reverse
  // order, so the vector outlives the list.
  TFileList list{[this](const std::wstring& line) { logged.push_back(line); }};
  std::shared_ptr<TFakeFolder> folder;

  void Show(std::vector<TFakeEntry> entries, bool unsorted = false) {
    folder = std::make_shared<TFakeFolder>(std::move(entries));
    list.Fill(folder, unsorted);
  }
  // Reads the same folder object again with its counters cleared, so the counts that follow belong
  // to this fill alone.
  void Refill() {
    folder->Asked.clear();
    list.Fill(folder, false);
  }
};

TEST_F(FileListTest, TypeOrderKeepsUpAndFoldersOnTopInBothDirections) {
  Show({{L"b.doc"}, {L"a.txt"}, {L"Zed", true}});
  EXPECT_EQ(Shown(list), (std::vector<std::wstring>{L"..", L"Zed", L"b.doc", L"a.txt"}));
  list.ColumnClick(ColType);
  // Type is the starting column, so clicking it flips the sign from 2 to -2.
  EXPECT_EQ(list.SortColumn, -2);
  Refill();
  EXPECT_EQ(Shown(list), (std::vector<std::wstring>{L"..", L"Zed", L"a.txt", L"b.doc"}));
  list.ColumnClick(ColSize); // another column: ascending by it
  EXPECT_EQ(list.SortColumn, 3);
}

TEST_F(FileListTest, EqualKeysFallBackToNamesAscendingWhateverTheDirection) {
  std::vector<TFakeEntry> entries = {
      {L"c.bin", false, 10}, {L"A.bin", false, 10}, {L"b.bin", false, 10},
      // 2^24 and 2^24 + 1 bytes: equal as 32-bit floats, different sizes.
      {L"big2.bin", false, 16777217}, {L"big1.bin", false, 16777216}};
  list.SortColumn = 3;
  Show(entries);
  EXPECT_EQ(Shown(list), (std::vector<std::wstring>{L"..", L"A.bin", L"b.bin", L"c.bin", L"big1.bin", L"big2.bin"}));
  list.SortColumn = -3;
  Refill();
  // Only the size comparison is turned round. The three entries of 10 bytes tie and stay A, b, c,
  // while big2, one byte larger than big1, now goes first.
  EXPECT_EQ(Shown(list), (std::vector<std::wstring>{L"..", L"big2.bin", L"big1.bin", L"A.bin", L"b.bin", L"c.bin"}));
}

TEST(FileListTexts, KeysCompareOrdinallyAfterUpperCasingOnlyAsciiLetters) {
  struct Case { const wchar_t* a; const wchar_t* b; int expected; };
  const Case cases[] = {
      {L"abc", L"ABC", 0},
      {L"a", L"B", -1},
      {L"_", L"a", 1},            // 'a' becomes 'A' (0x41), below '_' (0x5F)
      {L"Z", L"\u00e9", -1},      // beyond ASCII: by code, not alphabet
      {L"\u00e9", L"\u00c9", 1},  // and not upper-cased
      {L"ab", L"abc", -1},
      {L"\uff21", L"z", 1},       // a full-width letter stays above ASCII
  };
  for (const Case& c : cases) EXPECT_EQ(CompareUpperAscii(c.a, c.b), c.expected) << int(c.a[0]);
}

TEST_F(FileListTest, SortsByEveryKeyAndVirtualFoldersKeepTheShellOrder) {
  std::vector<TFakeEntry> entries = {
      {L"b.txt", false, 5, kSomeTime + 2 * kTicksPerSecond, 0, L"", L"Text"},
      {L"a.zip", false, 9, kSomeTime, 0, L"", L"Archive"},
      {L"c.doc", false, 1, kSomeTime + kTicksPerSecond, 0, L"", L"Document"}};
  // The columns are 1 name, 2 extension, 3 size, 4 date and 5 type description. By size, for
  // instance, 1, 5 and 9 bytes give c, b, a.
  struct Case { std::int16_t column; std::vector<std::wstring> order; };
  const Case cases[] = {
      {1, {L"..", L"a.zip", L"b.txt", L"c.doc"}},
      {-1, {L"..", L"c.doc", L"b.txt", L"a.zip"}},
      {2, {L"..", L"c.doc", L"b.txt", L"a.zip"}},
      {3, {L"..", L"c.doc", L"b.txt", L"a.zip"}},
      {4, {L"..", L"a.zip", L"c.doc", L"b.txt"}},
      {5, {L"..", L"a.zip", L"c.doc", L"b.txt"}},
      {-5, {L"..", L"b.txt", L"c.doc", L"a.zip"}},
  };
  for (const Case& c : cases) {
    list.SortColumn = c.column;
    Show(entries);
    list.DataHint(0, int(list.Count()) - 1); // names settle into name and extension
    EXPECT_EQ(Shown(list), c.order) << "column " << c.column;
  }
  // SortColumn is still -5 from the last case, so getting the folder's own order shows that the
  // flag overrides it.
  Show(entries, /*unsorted=*/true);
  list.DataHint(0, int(list.Count()) - 1);
  EXPECT_EQ(Shown(list), (std::vector<std::wstring>{L"..", L"b.txt", L"a.zip", L"c.doc"}));
}

TEST_F(FileListTest, FillReadsOnlyTheSortKeyAndShowingReadsTheRestOnce) {
  std::vector<TFakeEntry> entries(50, TFakeEntry{L"f.txt", false, 1, kSomeTime});
  list.SortColumn = 3;
  Show(entries);
  EXPECT_EQ(folder->Asked["FindData"], 50);
  // Sorting by size needs only the directory data; type names, icons and local times wait until a
  // row is shown.
  EXPECT_EQ(folder->Asked["TypeName"], 0);
  EXPECT_EQ(folder->Asked["SmallIconIndex"], 0);
  EXPECT_EQ(folder->Asked["ToLocalFileTime"], 0);
  EXPECT_EQ(folder->Asked["IsFolder"], 50); // once per entry, not per comparison

  list.DataHint(10, 19);
  EXPECT_EQ(folder->Asked["TypeName"], 10);
  EXPECT_EQ(folder->Asked["SmallIconIndex"], 10);
  EXPECT_EQ(folder->Asked["ToLocalFileTime"], 10);
  list.DataHint(10, 19); // shown rows are not read again
  // The last row is 50, as the up row joins the 50 entries. A range running past it is dropped
  // whole, so rows 45 to 50 are not read either.
  list.DataHint(45, 60); // beyond the list: nothing
  EXPECT_EQ(folder->Asked["TypeName"], 10);

  // Sorting by description joins and reads the type while filling, and not again.
  list.SortColumn = 5;
  Refill();
  EXPECT_EQ(folder->Asked["TypeName"], 50);
  // The absolute id list made for the type name is kept, so the icons read by the next DataHint
  // ask for no second one.
  EXPECT_EQ(folder->Asked["Absolute"], 50);
  list.DataHint(0, 50);
  EXPECT_EQ(folder->Asked["TypeName"], 50);
  EXPECT_EQ(folder->Asked["Absolute"], 50);
  EXPECT_EQ(folder->Asked["SmallIconIndex"], 50);
}

TEST_F(FileListTest, NamesAndExtensionsComeFromTheDirectoryData) {
  // Only the last dot splits a file name. A leading dot leaves the name empty, and a dot at the
  // very end splits nothing.
  struct Case { TFakeEntry entry; const wchar_t* name; const wchar_t* extension; };
  const Case cases[] = {
      {{L"archive.tar.gz"}, L"archive.tar", L"gz"},
      {{L".profile"}, L"", L"profile"},
      {{L"README"}, L"README", L""},
      {{L"trailing."}, L"trailing.", L""},
      {{L"my.dir", true, 0, 0, 0, L"my.dir (shown)"}, L"my.dir (shown)", L""}, // folders: the display name
      {{L"   ", false, 0, 0, 0, L"Shown name"}, L"Shown name", L""},          // blank data name
      {{L"", false, 0, 0, 0, L"Unreadable"}, L"Unreadable", L""},
  };
  for (std::int16_t column : {std::int16_t(2), std::int16_t(1)}) {
    list.SortColumn = column; // by Type while filling, otherwise once shown
    for (const Case& c : cases) {
      Show({c.entry});
      list.DataHint(0, 1);
      ASSERT_EQ(list.Count(), 2u);
      EXPECT_EQ(list.At(1)->Name, c.name) << c.entry.FileName.size();
      EXPECT_EQ(list.At(1)->Extension, c.extension);
    }
  }
}

TEST_F(FileListTest, RowTextsForFilesFoldersAndTheUpRow) {
  TListFormats formats = TListFormats::From(EnglishFormatSettings(), L',');
  Show({{L"Zed", true, 4096, kSomeTime, 0, L"", L"File folder", 7},
        {L"movie.avi", false, 5368709120ULL, kSomeTime, FileAttributeHidden, L"", L"Video", 9},
        {L"undated.txt", false, 1536, 0}});
  auto up = list.RowTexts(0, formats);
  ASSERT_TRUE(up);
  EXPECT_EQ(up->Caption, L"..");
  EXPECT_FALSE(up->HasDetails);
  EXPECT_EQ(list.At(0)->IconIndex, UpIconIndex);

  auto zed = list.RowTexts(1, formats);
  ASSERT_TRUE(zed);
  EXPECT_EQ(zed->Caption, L"Zed");
  EXPECT_EQ(zed->ImageIndex, 7);
  EXPECT_EQ(zed->SubItems[0], L"");  // a folder has no type
  EXPECT_EQ(zed->SubItems[1], L"");  // nor a size
  EXPECT_EQ(zed->SubItems[2], L"3/9/2024 2:05:07 PM");
  EXPECT_EQ(zed->SubItems[3], L"File folder");

  auto movie = list.RowTexts(2, formats); // by type: avi before txt
  ASSERT_TRUE(movie);
  EXPECT_EQ(movie->Caption, L"movie");
  EXPECT_EQ(movie->SubItems[0], L"avi");
  // 5368709120 is 5 * 2^30, and the 1536 further down is 1.5 * 1024. The decimal comma comes from
  // the L',' given to the formats, not from the English settings.
  EXPECT_EQ(movie->SubItems[1], L"5,00 G");
  EXPECT_TRUE(IsDimmedEntry(list.At(2)->FileAttributes));
  EXPECT_FALSE(IsDimmedEntry(list.At(1)->FileAttributes & ~FileAttributeDirectory));

  auto undated = list.RowTexts(3, formats);
  ASSERT_TRUE(undated);
  EXPECT_EQ(undated->SubItems[1], L"1,5 K");
  EXPECT_FALSE(undated->HasDate);
  // The rows run from 0 to 3 here; an index outside them gives no texts and does not throw.
  EXPECT_FALSE(list.RowTexts(4, formats));
  EXPECT_FALSE(list.RowTexts(-1, formats));
}

TEST_F(FileListTest, DatesThatCannotBeConvertedStayUnknown) {
  const std::uint64_t year10000 = 265046774400ULL * kTicksPerSecond; // 10000-01-01 UTC
  list.SortColumn = 4;
  // The fake folder converts any number, so it is the list's side that turns down the year 10000
  // and the value with the top bit set.
  Show({{L"a.txt", false, 0, kSomeTime}, {L"b.txt", false, 0, year10000}, {L"c.txt", false, 0, 1ULL << 63}});
  // Unknown dates are 0 and sort first, by name.
  EXPECT_EQ(Shown(list), (std::vector<std::wstring>{L"..", L"b.txt", L"c.txt", L"a.txt"}));
  EXPECT_EQ(list.At(1)->Modified, 0u);
  EXPECT_EQ(list.At(2)->Modified, 0u);
  EXPECT_EQ(list.At(3)->Modified, kSomeTime);
  folder->LocalOffset = 3600 * kTicksPerSecond;
  Refill();
  EXPECT_EQ(list.At(3)->Modified, kSomeTime + 3600 * kTicksPerSecond);
  folder->LocalTimeFails = true;
  Refill();
  for (const auto& item : list.Items()) EXPECT_EQ(item->Modified, 0u);
}

TEST_F(FileListTest, ARecordThatFailsIsLoggedAndTheOthersGoOn) {
  folder = std::make_shared<TFakeFolder>(std::vector<TFakeEntry>{{L"a.txt"}, {L"b.txt"}, {L"c.txt"}});
  folder->FailTypeNameOf = 1;
  list.SortColumn = 1;
  list.Fill(folder, true);
  list.DataHint(1, 3);
  EXPECT_EQ(logged, (std::vector<std::wstring>{L"CheckShellItems: no type"}));
  EXPECT_EQ(list.At(1)->TypeText, L"File");
  // Entry 1 of the folder is row 2 because of the up row. Its type stays empty, and the rows on
  // both sides are still read.
  EXPECT_EQ(list.At(2)->TypeText, L"");
  EXPECT_EQ(list.At(3)->TypeText, L"File");
}

TEST_F(FileListTest, AFolderThatCannotBeReadLeavesOnlyTheUpRow) {
  Show({{L"old.txt"}});
  auto broken = std::make_shared<TFakeFolder>(std::vector<TFakeEntry>{{L"new.txt"}});
  broken->EnumerationFails = true;
  EXPECT_THROW(list.Fill(broken, false), EShellError);
  EXPECT_EQ(Shown(list), (std::vector<std::wstring>{L".."}));
  // The new folder is already current and the old rows are gone when the error reaches the caller,
  // so old.txt does not linger under the wrong folder.
  EXPECT_EQ(list.CurrentFolder(), broken.get());
}

TEST_F(FileListTest, TypeAheadFindsNamesOrExtensionsInAnyAsciiCase) {
  list.SortColumn = 1;
  Show({{L"alpha.txt"}, {L"Notes.md"}, {L"nothing.TXT"}, {L"zulu.cfg"}}, true);
  // Splits the names first, since a search text starting with "." is matched against the
  // extension.
  list.DataHint(0, 4);
  // The unsorted fill gives rows 1 alpha, 2 Notes, 3 nothing and 4 zulu. The start row itself is
  // searched too: "NO" from row 3 finds row 3.
  struct Case { const wchar_t* text; int start; bool wrap; int expected; };
  const Case cases[] = {
      {L"no", 0, false, 2},   // Notes
      {L"NO", 3, false, 3},   // nothing, from row 3 on
      {L"no", 4, false, -1},  // nothing after row 4 without wrapping
      {L"no", 4, true, 2},    // wraps round to Notes
      {L".tx", 2, false, 3},  // by extension: nothing.TXT
      {L".TX", 4, true, 1},   // alpha.txt after wrapping
      {L"q", 0, true, -1},    // no match ends instead of circling
      {L"q", 3, true, -1},
      {L"..", 0, false, -1},  // a leading "." looks at extensions only
  };
  for (const Case& c : cases)
    EXPECT_EQ(list.FindPrefix(c.text, c.start, c.wrap), c.expected) << c.start;
}

TEST_F(FileListTest, RemovingARecordKeepsTheOtherRowsInPlace) {
  list.SortColumn = 1;
  Show({{L"a.txt"}, {L"b.txt"}, {L"c.txt"}});
  list.Remove(2);
  EXPECT_EQ(Shown(list), (std::vector<std::wstring>{L"..", L"a.txt", L"c.txt"}));
  // There is no row 7, so the call changes nothing.
  list.Remove(7);
  EXPECT_EQ(list.Count(), 3u);
}

} // namespace
