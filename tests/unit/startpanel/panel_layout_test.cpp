/*
 * Feeds the panel's slide, fold, arrow and selection functions plain numbers, with no window
 * involved. The functions get their state as arguments and return the next one, so the tests play
 * the caller: each Left goes into the next SlideTick, and each Height and Tag into the next
 * ToggleFold. Pixel results build on a row height of 19 and a slide step of 14.
 */
#include <gtest/gtest.h>

#include "startpanel/PanelSections.h"
#include "startpanel/PanelSlide.h"

TEST(PanelSlide, InAndOutTakeElevenTicksAtDesignWidth) {
  const int w = kPanelDesignWidth;
  TStartPress press = StartButtonPress(-w);
  EXPECT_EQ(press.Direction, TSlideDirection::In);
  EXPECT_TRUE(press.ShowWindow);
  std::vector<int> lefts;
  int left = -w, arrived = 0;
  // Ten steps of 14 go from -145 to -5. The eleventh would land on 9 and is held at 0, which also
  // stops the timer.
  for (bool stop = false; !stop;) {
    TSlideStep s = SlideTick(left, w, int(TSlideDirection::In));
    left = s.Left;
    stop = s.StopTimer;
    arrived += s.ArrivedIn;
    lefts.push_back(left);
  }
  EXPECT_EQ(lefts, (std::vector<int>{-131, -117, -103, -89, -75, -61, -47, -33, -19, -5, 0}));
  EXPECT_EQ(arrived, 1);
  // With the flag false the panel is at rest: here at 0 after direction 1 it counts as shown,
  // below at -w after direction 2 as hidden.
  EXPECT_EQ(SlideState(left, false, 1), TSlideState::Shown);

  press = StartButtonPress(0);
  EXPECT_EQ(press.Direction, TSlideDirection::Out);
  EXPECT_FALSE(press.ShowWindow);
  int ticks = 0;
  for (bool stop = false; !stop; ++ticks) {
    // Holds on the first pass too, where left is still 0, so the flag and the direction mark the
    // slide and not the position.
    EXPECT_EQ(SlideState(left, true, 2), TSlideState::SlidingOut);
    TSlideStep s = SlideTick(left, w, int(TSlideDirection::Out));
    EXPECT_FALSE(s.ArrivedIn);
    left = s.Left;
    stop = s.StopTimer;
  }
  EXPECT_EQ(ticks, 11);
  EXPECT_EQ(left, -w);
  EXPECT_EQ(SlideState(left, false, 2), TSlideState::Hidden);
}

TEST(PanelSlide, PressDuringSlideOutComesBackFromWhereItIs) {
  TStartPress press = StartButtonPress(-61);
  EXPECT_EQ(press.Direction, TSlideDirection::In);
  TSlideStep s = SlideTick(-61, kPanelDesignWidth, 1);
  EXPECT_EQ(s.Left, -47);
  EXPECT_FALSE(s.StopTimer);
  // Landing exactly on 0 does not end the slide in: only passing it does.
  s = SlideTick(-14, 140, 1);
  EXPECT_EQ(s.Left, 0);
  EXPECT_FALSE(s.StopTimer);
  // One more step would give 14, past the edge, so Left is held at 0 and the arrival is reported
  // now.
  s = SlideTick(0, 140, 1);
  EXPECT_EQ(s.Left, 0);
  EXPECT_TRUE(s.ArrivedIn);
  // Any tag but 1 slides out; a wider panel stops at its own width.
  s = SlideTick(-290, 300, 0);
  // -290 - 14 = -304, held at -300.
  EXPECT_EQ(s.Left, -300);
  EXPECT_TRUE(s.StopTimer);
}

TEST(PanelSections, HeightsAndFolding) {
  EXPECT_EQ(SectionHeight(0), 23);
  // 23 for the title plus 3 rows of 19 = 80.
  EXPECT_EQ(SectionHeight(3), 80);
  // Folding puts the open height into Tag, and unfolding reads it back from there. Image 0 goes
  // with folded, 1 with open.
  TFoldStep f = ToggleFold(80, 0);
  EXPECT_EQ(f.Height, 23);
  EXPECT_EQ(f.Tag, 80);
  EXPECT_EQ(f.ImageIndex, 0);
  f = ToggleFold(f.Height, f.Tag);
  EXPECT_EQ(f.Height, 80);
  EXPECT_EQ(f.ImageIndex, 1);
  // Run folds from its design height and comes back to it.
  EXPECT_EQ(ToggleFold(ToggleFold(kRunSectionHeight, 0).Height, kRunSectionHeight).Height, kRunSectionHeight);
  // Regression: an empty list never folded used to go to its tag, 0, and
  // lose its title and fold button.
  f = ToggleFold(SectionHeight(0), 0);
  EXPECT_EQ(f.Height, 23);
  EXPECT_EQ(f.ImageIndex, 1);
}

TEST(PanelSections, ArrowsAndTheirPlace) {
  struct Case { TSection s; int index; bool folder; bool arrow; };
  // Programs row 4 follows its folder flag, while Files row 0 and System rows 0 and 1 carry an
  // arrow without being folders.
  const Case cases[] = {
      {TSection::Programs, 4, true, true},  {TSection::Programs, 4, false, false},
      {TSection::Files, 0, false, true},    {TSection::System, 0, false, true},
      {TSection::System, 1, false, true},   {TSection::System, 2, true, true},
      {TSection::System, 3, false, false},  {TSection::Help, 1, false, false},
      {TSection::Groups, 0, false, false},  {TSection::Plugins, 0, true, true},
  };
  for (const Case& c : cases) EXPECT_EQ(EntryHasArrow(c.s, c.index, c.folder), c.arrow) << int(c.s) << "/" << c.index;
  auto p = ArrowPoints(TRect{0, 19, 145, 38});
  // The tip is 3 left of the right edge, 145 - 3, at the middle 19 + 19 / 2 = 28. The two base
  // points are 8 left of the edge, 2 above and below the middle.
  EXPECT_EQ(p[0], (TPoint{142, 28}));
  EXPECT_EQ(p[1], (TPoint{137, 26}));
  EXPECT_EQ(p[2], (TPoint{137, 30}));
}

TEST(PanelSections, OnlyTheRightBorderResizes) {
  // caption, left, top, top-left, top-right, bottom, bottom-left, bottom-right
  for (int code : {2, 10, 12, 13, 14, 15, 16, 17}) EXPECT_EQ(PanelHitTest(code), 1) << code;
  // 11 is HTRIGHT and passes unchanged. The codes above become 1, HTCLIENT, so Windows starts no
  // sizing or moving there.
  for (int code : {0, 1, 11, 3, 18, -1}) EXPECT_EQ(PanelHitTest(code), code) << code;
  // x = 0 + 145, y = 40 + 2 * 19 = 78.
  EXPECT_EQ(SectionMenuPoint(0, 145, 40, 2), (TPoint{145, 78}));
}

TEST(PanelSections, ArrowKeysWalkThroughTheLists) {
  // Programs 2, Files 0 (folded), System 3, Groups 0, Desktops 0, Plugins 0, Run, Help 1
  const std::vector<int> counts{2, 0, 3, 0, 0, 0, 0, 1};
  struct Case { TEntryPos from; int step; std::optional<TEntryPos> to; };
  // Index -1 means nothing is selected in that section yet: +1 takes its first entry, -1 its last,
  // and an empty section is passed over. There is no wrapping, so both ends give nullopt.
  const Case cases[] = {
      {{0, 0}, +1, TEntryPos{0, 1}},  {{0, 1}, +1, TEntryPos{2, 0}}, {{2, 0}, -1, TEntryPos{0, 1}},
      {{2, 2}, +1, TEntryPos{7, 0}},  {{7, 0}, +1, std::nullopt},    {{0, 0}, -1, std::nullopt},
      {{2, -1}, +1, TEntryPos{2, 0}}, {{2, -1}, -1, TEntryPos{2, 2}}, {{1, -1}, +1, TEntryPos{2, 0}},
      {{7, 0}, -1, TEntryPos{2, 2}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MoveSelection(counts, c.from, c.step), c.to) << c.from.Section << "/" << c.from.Index << " " << c.step;
  }
}
