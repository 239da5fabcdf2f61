/*
 * Checks how a drive's letter, type, label and network path become a lower-case menu caption, and
 * how the root folder is won back from such a caption.
 */
#include <gtest/gtest.h>

#include "startpanel/FilesSection.h"

TEST(FilesSection, DriveCaptionsByType) {
  struct Case {
    wchar_t letter;
    unsigned type;
    const wchar_t* label;
    std::optional<std::wstring> network;
    std::optional<std::wstring> caption;
  };
  const Case cases[] = {
      {L'A', DriveRemovable, L"FLOPPY", std::nullopt, L"a: "},
      {L'C', DriveFixed, L"SYSTEM", std::nullopt, L"c: [system]"},
      {L'D', DriveCdRom, L"", std::nullopt, L"d: []"},
      {L'E', DriveRamDisk, L"Ram", std::nullopt, L"e: [ram]"},
      {L'N', DriveRemote, L"LABEL", std::wstring(L"\\\\Server\\Share"), L"n: \\\\server\\share"},
      {L'M', DriveRemote, L"LABEL", std::nullopt, L"m: [label]"},
      {L'X', DriveNoRootDir, L"", std::nullopt, std::nullopt},
      {L'Y', DriveUnknown, L"", std::nullopt, std::nullopt},
  };
  // A remote drive shows its network path when there is one and its label in brackets otherwise; a
  // missing or unknown drive gets no caption at all.
  for (const Case& c : cases) EXPECT_EQ(DriveCaption(c.letter, c.type, c.label, c.network), c.caption) << char(c.letter);
}

TEST(FilesSection, FolderOfADriveEntry) {
  EXPECT_EQ(FolderOfDriveCaption(L"c: [system]"), L"c:\\");
  EXPECT_EQ(FolderOfDriveCaption(L"a: "), L"a:\\");
  EXPECT_EQ(FolderOfDriveCaption(L"  n: \\\\server\\share"), L"n:\\");
  EXPECT_EQ(FolderOfDriveCaption(L"Recent"), L"");
  // A letter and a colon are not enough: without the blank that captions have after the colon, the
  // result is empty.
  EXPECT_EQ(FolderOfDriveCaption(L"c:x"), L"");
}
