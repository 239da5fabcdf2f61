#include <gtest/gtest.h>

#include "startpanel/PanelGradient.h"

namespace {

// The colour each offset ends with once all lines are painted in order.
std::vector<TColor> Painted(int extent, const std::vector<TColor>& colors) {
  std::vector<TColor> rows(size_t(extent), 0xFFFFFFFF);
  for (const TGradientLine& l : GradientLines(extent, colors)) rows.at(size_t(l.Offset)) = l.Color;
  return rows;
}

} // namespace

TEST(PanelGradient, SelectedEntryRunsFromFirstToLastColour) {
  const TColor c0 = RGBColor(236, 245, 196), c1 = RGBColor(202, 222, 132);
  auto lines = GradientLines(19, {c0, c1});
  ASSERT_EQ(lines.size(), 19u);
  EXPECT_EQ(lines.front(), (TGradientLine{0, c0}));
  EXPECT_EQ(lines.back(), (TGradientLine{18, c1}));
  // t = 9/18: 236 - 17 = 219, 245 - 11.5 = 233.5 -> 233, 196 - 32 = 164.
  EXPECT_EQ(lines[9].Color, RGBColor(219, 233, 164));
  // The fraction is cut off, not rounded: 0 + 255 * 1/18 = 14.17 -> 14.
  EXPECT_EQ(GradientLines(19, {RGBColor(0, 0, 0), RGBColor(255, 255, 255)})[1].Color, RGBColor(14, 14, 14));
}

TEST(PanelGradient, ThreeColoursMeetInTheMiddle) {
  const TColor g = RGBColor(0, 155, 3), k = RGBColor(0, 0, 0);
  // band = 19 / 2 = 9.5 -> 10 (halves to even); the first band ends on row 10
  // in the middle colour and the second starts there again.
  auto rows = Painted(19, {g, k, g});
  EXPECT_EQ(rows[0], g);
  EXPECT_EQ(rows[10], k);
  EXPECT_EQ(rows[18], g);
  EXPECT_EQ(rows[14], RGBColor(0, 77, 1)); // t = 4/8 of the second band
  for (TColor c : rows) EXPECT_NE(c, 0xFFFFFFFFu);
}

TEST(PanelGradient, RoundingDegenerateBandsAndErrors) {
  struct Case { int n, d, q; };
  for (Case c : {Case{19, 2, 10}, {5, 2, 2}, {7, 2, 4}, {3, 4, 1}, {1, 2, 0}, {10, 4, 2}, {14, 4, 4}, {18, 1, 18}})
    EXPECT_EQ(DivRoundHalfEven(c.n, c.d), c.q) << c.n << "/" << c.d;
  // One line has no length to divide by: it takes the first colour.
  EXPECT_EQ(Painted(1, {RGBColor(1, 2, 3), RGBColor(9, 9, 9)}), (std::vector<TColor>{RGBColor(1, 2, 3)}));
  // Rounded-up bands would run past the rectangle; nothing is drawn outside.
  for (const TGradientLine& l : GradientLines(3, {1, 2, 3, 4, 5})) EXPECT_LT(l.Offset, 3);
  EXPECT_TRUE(GradientLines(0, {1, 2}).empty());
  try {
    GradientLines(19, {RGBColor(1, 1, 1)});
    FAIL() << "one colour must be refused";
  } catch (const EGradientError& e) {
    EXPECT_STREQ(e.what(), "Es mussen mindestens zwei Farben angegeben werden.");
  }
}
