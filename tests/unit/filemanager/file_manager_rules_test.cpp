/*
 * Checks file manager decisions that need no real window: column and docking geometry, the fade on
 * opening and closing, key and menu mapping, path and name building, and the list of visited
 * paths. Plain functions are called with numbers or strings and their results compared. The fade
 * and the history keep state between calls, so in their tests the order of the calls matters.
 */
#include <gtest/gtest.h>

#include <set>

#include "filemanager/FileCommands.h"
#include "filemanager/FileManagerFade.h"
#include "filemanager/PathHistory.h"
#include "filemanager/WindowGeometry.h"

TEST(WindowGeometry, ColumnsAndWindowWidthFollowEachOther) {
  std::vector<int> widths = {155, 37, 55, 120, 150};
  // Each column after the first takes its width plus 1. With 300 the same sum would give -62, so
  // the minimum of 50 applies.
  EXPECT_EQ(NameColumnWidth(520, widths), 158); // 520 - (38 + 56 + 121 + 151) + 4
  EXPECT_EQ(NameColumnWidth(300, widths), 50);  // never narrower than 50
  const int window = WindowWidthForColumns(widths);
  EXPECT_EQ(window, 155 + 37 + 55 + 120 + 150 + 8);
  widths[2] += 20; // a column dragged 20 pixels wider widens the window by 20
  EXPECT_EQ(WindowWidthForColumns(widths), window + 20);
}

TEST(WindowGeometry, DockRectForPicksTheHalfThePointLiesIn) {
  struct Case { TPoint p; TAlign side; };
  const Case cases[] = {
      {{0, 0}, TAlign::Left}, {{259, 399}, TAlign::Left},
      {{260, 0}, TAlign::Right},   // the right edge of the left half is exclusive
      {{100, 400}, TAlign::Right}, // below the client area: not in the left half
      {{-1, 10}, TAlign::Right},
  };
  for (const Case& c : cases) {
    TDockDrop d = DockRectFor(c.p, 520, 400);
    EXPECT_EQ(d.Side, c.side) << c.p.X << "," << c.p.Y;
    EXPECT_EQ(d.Rect, (c.side == TAlign::Left ? TRect{0, 0, 260, 400} : TRect{260, 0, 520, 400}));
  }
  // An odd width splits at 521 / 2 = 260, and the right half gets the spare pixel.
  EXPECT_EQ(DockRectFor({260, 5}, 521, 10).Rect, (TRect{260, 0, 521, 10}));
}

TEST(FileManagerFade, FadesInAndOutOver28TicksAndClosesAtTheEnd) {
  TFileManagerFade f;
  f.Show();
  EXPECT_EQ(f.Direction(), TFileManagerFade::In);
  int ticks = 0;
  // A true from Tick asks for the close, so fading in must yield false throughout. The limit of
  // 100 ends the test if the timer never stops.
  while (f.TimerOn() && ticks < 100) { EXPECT_FALSE(f.Tick()); ++ticks; }
  EXPECT_EQ(ticks, 28);
  EXPECT_EQ(f.Opacity(), 255);
  EXPECT_FALSE(f.AlphaBlend());

  EXPECT_FALSE(f.CloseQuery(true, false)); // refused: fades out first
  EXPECT_TRUE(f.AlphaBlend());
  ticks = 0;
  bool close = false;
  // The last tick returns true and the caller then closes the window, which asks CloseQuery again;
  // a second refusal there would keep the window open for good.
  while (!close && ticks < 100) { close = f.Tick(); ++ticks; }
  EXPECT_EQ(ticks, 28);
  EXPECT_EQ(f.Opacity(), 0);
  EXPECT_FALSE(f.TimerOn());
  EXPECT_TRUE(f.CloseQuery(true, false)); // the close that follows passes
}

TEST(FileManagerFade, ClosesAtOnceWithoutOpacityOrWhenDocked) {
  TFileManagerFade f;
  f.Show();
  while (f.TimerOn()) f.Tick();
  // The first argument tells whether opacity can be used, the second whether the window is docked;
  // either reason lets the close through without starting the timer.
  EXPECT_TRUE(f.CloseQuery(false, false));
  EXPECT_TRUE(f.CloseQuery(true, true));
  EXPECT_FALSE(f.TimerOn());
}

TEST(FileCommands, KeysMapToCommands) {
  struct Case { unsigned key; bool ctrl; TFileCommand command; };
  const Case cases[] = {
      {8, false, TFileCommand::GoUp},     {13, false, TFileCommand::Open},
      {37, true, TFileCommand::ShowInOther}, {39, true, TFileCommand::ShowInOther},
      {37, false, TFileCommand::None},    {39, false, TFileCommand::None},
      {46, false, TFileCommand::Delete},  {119, false, TFileCommand::Delete},
      {113, false, TFileCommand::Rename}, {115, false, TFileCommand::Edit},
      {116, false, TFileCommand::Copy},   {117, false, TFileCommand::Move},
      {118, false, TFileCommand::NewFolder}, {123, false, TFileCommand::Close},
      {120, false, TFileCommand::None},   {121, false, TFileCommand::None}, {122, false, TFileCommand::None},
      {'N', false, TFileCommand::None},
  };
  for (const Case& c : cases) EXPECT_EQ(CommandForKey(c.key, c.ctrl), c.command) << c.key;
  EXPECT_TRUE(ActsOnSelectedEntry(TFileCommand::Move));
  EXPECT_FALSE(ActsOnSelectedEntry(TFileCommand::NewFolder));
  EXPECT_FALSE(ActsOnSelectedEntry(TFileCommand::GoUp));
}

TEST(FileCommands, ContextMenuIdentifiersAndMessageRouting) {
  EXPECT_EQ(ContextMenuChoice(0).Kind, TMenuChoice::Nothing);
  EXPECT_EQ(ContextMenuChoice(1001).Kind, TMenuChoice::AddBookmark);
  EXPECT_EQ(ContextMenuChoice(1002).Kind, TMenuChoice::Rename);
  EXPECT_EQ(ContextMenuChoice(1003).Kind, TMenuChoice::CreateFolder);
  EXPECT_EQ(ContextMenuChoice(1).Kind, TMenuChoice::ShellCommand);
  EXPECT_EQ(ContextMenuChoice(1).ShellOffset, 0u);
  // Shell commands count from 1 in the menu but their offsets from 0, so 1004, just past the three
  // own entries, gives 1003.
  EXPECT_EQ(ContextMenuChoice(1004).ShellOffset, 1003u);

  using R = TMenuMessageRoute;
  struct Case { unsigned msg; std::uintptr_t wp; int version; R route; };
  // For 0x2C a nonzero second value keeps the message from the handler, for 0x2B it does not.
  // 0x120 needs version 3, and with version 1 even 0x117 goes to the old procedure alone.
  const Case cases[] = {
      {0x117, 0, 2, R::HandlerThenOldProc}, {0x2B, 5, 3, R::HandlerThenOldProc},
      {0x2C, 0, 2, R::HandlerThenOldProc},  {0x2C, 7, 3, R::OldProcOnly}, // a control's own item
      {0x120, 0, 3, R::Handler2Only},       {0x120, 0, 2, R::OldProcOnly},
      {0x0F, 0, 3, R::OldProcOnly},         {0x117, 0, 1, R::OldProcOnly},
  };
  for (const Case& c : cases) EXPECT_EQ(RouteMenuMessage(c.msg, c.wp, c.version), c.route) << c.msg;
}

TEST(FileCommands, PathsAndNamesForFileOperations) {
  // The list ends with an extra null, so the expected string needs its length given: 8 characters
  // and 2 nulls make 10. Without it the text would stop at the first null.
  EXPECT_EQ(ShellPathList({L"C:\\a.txt"}), std::wstring(L"C:\\a.txt\0\0", 10));
  EXPECT_EQ(ShellPathList({L"a", L"b"}), std::wstring(L"a\0b\0\0", 5));
  EXPECT_EQ(EditorCommandLine(L"C:\\My Files\\a b.txt"), L"notepad \"C:\\My Files\\a b.txt\"");
  EXPECT_EQ(EntryPath(L"C:\\", L"archive.tar", L"gz"), L"C:\\archive.tar.gz");
  EXPECT_EQ(EntryPath(L"C:\\dir", L".profile", L""), L"C:\\dir\\.profile");
  EXPECT_EQ(EntryPath(L"C:\\dir", L"", L"profile"), L"C:\\dir\\.profile");

  std::set<std::wstring> taken = {L"a (2).txt", L"Dir.old (2)"};
  auto isTaken = [&](const std::wstring& n) { return taken.count(n) != 0; };
  // Numbers start at 2 and go before the extension. A folder's dot and a leading dot start no
  // extension, so there the number goes at the end.
  EXPECT_EQ(UnusedName(L"a.txt", false, isTaken), L"a (3).txt");
  EXPECT_EQ(UnusedName(L"Dir.old", true, isTaken), L"Dir.old (3)");
  EXPECT_EQ(UnusedName(L".profile", false, isTaken), L".profile (2)");

  EXPECT_EQ(KeptSelection(5, 10), 5);
  // Index 5 no longer exists among 3 entries, so the last one, 2, is chosen; an empty list gives
  // -1.
  EXPECT_EQ(KeptSelection(5, 3), 2);
  EXPECT_EQ(KeptSelection(-1, 3), -1);
  EXPECT_EQ(KeptSelection(0, 0), -1);
}

TEST(PathHistory, NewPathsGoOnTopAndKnownOnesStayWhereTheyAre) {
  TPathHistory h;
  int copies = 0;
  // Counts the copies, since only a path not yet in the list should cost one.
  auto copy = [&] { ++copies; return NoIdList(); };
  EXPECT_EQ(h.Visit(L"C:\\", copy), 0);
  EXPECT_EQ(h.Visit(L"C:\\Windows", copy), 0);
  EXPECT_EQ(h.Visit(L"c:\\", copy), 1); // found without regard to case; not moved
  EXPECT_EQ(copies, 2);
  ASSERT_EQ(h.Entries().size(), 2u);
  EXPECT_EQ(h.Entries()[0].Path, L"C:\\Windows");
  EXPECT_EQ(h.IndexOf(L"C:\\WINDOWS"), 0);
  EXPECT_EQ(h.IndexOf(L"D:\\"), -1);
}
