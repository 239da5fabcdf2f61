#include <gtest/gtest.h>

#include <stdexcept>

#include "desktop/DesktopTiles.h"

namespace {

TEST(DesktopTiles, CaptionEndsBeforeTheFirstLnkWithCase) {
  const struct {
    const wchar_t *name, *caption;
  } cases[] = {
      {L"Mail.lnk", L"Mail"},       {L"Notes.LNK", L"Notes.LNK"}, {L"a.lnk.txt", L"a"},
      {L".lnk", L".lnk"},           {L"x.lnk", L"x"},             {L"notes.txt", L"notes.txt"},
      {L"a.lnkb.lnk", L"a"},        {L"", L""},                   {L"Set default shell.lnk", L"Set default shell"},
  };
  for (const auto& c : cases) EXPECT_EQ(LinkCaption(c.name), c.caption) << c.name;
}

TEST(DesktopTiles, StoredPositionsParseOrFallBack) {
  const struct {
    const wchar_t* value;
    std::optional<int> x, y;
    bool usable, error;
  } cases[] = {
      {L"100,200", 100, 200, true, false},
      {L"0,0", 0, 0, true, false},
      {L"-1,200", -1, 200, false, false},
      {L"100,-5", 100, -5, false, false},
      {L"100", {}, {}, false, false},
      {L"", {}, {}, false, false},
      {L"abc,200", {}, {}, false, true}, // a bad left leaves both unknown
      {L"100,abc", 100, {}, false, true},
      {L"100,200,300", 100, {}, false, true}, // top is all that follows the first ","
      {L",", {}, {}, false, true},
      {L" 100, 200", 100, 200, true, false},
      {L"$10,0x20", 16, 32, true, false},
      {L"99999999999,1", {}, {}, false, true},
  };
  for (const auto& c : cases) {
    TStoredPosition p = ParseStoredPosition(c.value);
    EXPECT_EQ(p.X, c.x) << c.value;
    EXPECT_EQ(p.Y, c.y) << c.value;
    EXPECT_EQ(p.Usable(), c.usable) << c.value;
    EXPECT_EQ(!p.Error.empty(), c.error) << c.value;
  }
  EXPECT_EQ(ParseStoredPosition(L"abc,200").Error, L"'abc' is not a valid integer value");
  EXPECT_EQ(FormatStoredPosition(490, -3), L"490,-3");
}

TEST(DesktopTiles, StrToIntKeepsToThirtyTwoBits) {
  EXPECT_EQ(StrToInt(L"2147483647"), 2147483647);
  EXPECT_EQ(StrToInt(L"-2147483648"), -2147483647 - 1);
  EXPECT_EQ(StrToInt(L"$FFFFFFFF"), -1);
  for (const wchar_t* bad : {L"2147483648", L"$100000000", L"1 ", L"+", L"0x", L"1e3", L"٣"})
    EXPECT_THROW(StrToInt(bad), std::invalid_argument) << bad;
}

TEST(DesktopTiles, AutomaticPlacesFillTheGridThenTheColumn) {
  // 1024 x 768, both counters at 0: three grid places for a folder, then
  // the right-hand column.
  TTilePlacer p;
  EXPECT_EQ(p.PlaceAutomatically(0, 1024, 768), (TPoint{415, 300}));
  EXPECT_EQ(p.PlaceAutomatically(1, 1024, 768), (TPoint{415, 360}));
  EXPECT_EQ(p.PlaceAutomatically(2, 1024, 768), (TPoint{415, 420}));
  EXPECT_EQ(p.PlaceAutomatically(3, 1024, 768), (TPoint{874, 100}));
  EXPECT_EQ(p.PlaceAutomatically(4, 1024, 768), (TPoint{874, 130}));
  EXPECT_EQ(p.GridCount(), 3);
  EXPECT_EQ(p.ColumnCount(), 2);
  // The next folder starts with the grid again, where the counter stands.
  EXPECT_EQ(p.PlaceAutomatically(0, 1024, 768), (TPoint{415, 480}));

  // With 13 earlier grid places the grid has wrapped into its second column.
  p.SetCounters(13, 0);
  EXPECT_EQ(p.PlaceAutomatically(0, 1024, 768), (TPoint{490, 312}));
  EXPECT_TRUE(InRightStrip(874, 1024));
  EXPECT_FALSE(InRightStrip(873, 1024));
}

TEST(DesktopTiles, DraggingAcrossTheStripEdgeSwitchesLayoutAndCounters) {
  TTilePlacer p;
  p.SetCounters(2, 1);
  std::optional<TPoint> move;
  // Over the strip, a large tile turns small and goes to the column.
  EXPECT_TRUE(p.DragOver(875, false, 1024, &move));
  EXPECT_EQ(move, (TPoint{874, 20 + 30 * 1}));
  EXPECT_EQ(p.GridCount(), 1);
  EXPECT_EQ(p.ColumnCount(), 2);
  // Further moves over the strip change nothing for a small tile.
  move.reset();
  EXPECT_TRUE(p.DragOver(900, true, 1024, &move));
  EXPECT_FALSE(move);
  // Exactly on the edge nothing changes either way.
  EXPECT_TRUE(p.DragOver(874, true, 1024, &move));
  EXPECT_FALSE(p.DragOver(874, false, 1024, &move));
  EXPECT_EQ(p.GridCount(), 1);
  // Back to the left: large again.
  EXPECT_FALSE(p.DragOver(873, true, 1024, &move));
  EXPECT_FALSE(move);
  EXPECT_EQ(p.GridCount(), 2);
  EXPECT_EQ(p.ColumnCount(), 1);
}

TEST(DesktopTiles, CountersNeitherWrapBelowZeroNorAboveTheirTop) {
  // A tile placed from its stored position and dragged across the edge
  // takes from a counter that may be 0.
  TTilePlacer p;
  std::optional<TPoint> move;
  p.DragOver(900, false, 1024, &move);
  EXPECT_EQ(p.GridCount(), 0);
  EXPECT_EQ(p.ColumnCount(), 1);
  p.DragOver(100, true, 1024, &move);
  p.DragOver(100, true, 1024, &move);
  EXPECT_EQ(p.ColumnCount(), 0);
  p.SetCounters(UINT16_MAX, UINT16_MAX);
  p.PlaceAutomatically(0, 1024, 768);
  p.PlaceAutomatically(3, 1024, 768);
  EXPECT_EQ(p.GridCount(), UINT16_MAX);
  EXPECT_EQ(p.ColumnCount(), UINT16_MAX);
}

TEST(DesktopTiles, DragStartsAtTheThresholdAndDropsByTheGrabOffset) {
  const struct {
    TPoint now;
    bool started;
  } cases[] = {{{10, 10}, false}, {{13, 12}, false}, {{14, 10}, true}, {{6, 10}, true},
               {{10, 14}, true},  {{10, 6}, true},   {{7, 13}, false}};
  for (const auto& c : cases)
    EXPECT_EQ(DragThresholdPassed({10, 10}, c.now, 4, 4), c.started) << c.now.X << "," << c.now.Y;
  // Grabbed on the caption at (10, 5) and dropped at (500, 400).
  EXPECT_EQ(DropPosition({500, 400}, {10, 5}), (TPoint{490, 395}));
}

} // namespace
