#include <gtest/gtest.h>

#include "ui/AlignLayout.h"

// The taskbar's nesting: Start left, clock right, the middle panel fills the rest.
TEST(AlignLayout, TaskbarStrip) {
  std::vector<TAlignItem> items = {
      {TAlign::Left, TRect::FromBounds(0, 0, 92, 10)},
      {TAlign::Right, TRect::FromBounds(0, 0, 92, 10)},
      {TAlign::Client, {}},
  };
  AlignControls(TRect::FromBounds(0, 0, 1024, 30), items);
  EXPECT_EQ(items[0].Bounds, TRect::FromBounds(0, 0, 92, 30));
  EXPECT_EQ(items[1].Bounds, TRect::FromBounds(932, 0, 92, 30));
  EXPECT_EQ(items[2].Bounds, TRect::FromBounds(92, 0, 840, 30));
}

TEST(AlignLayout, TopBeforeSidesHiddenTakeNoRoomAndSizesSurviveATooSmallParent) {
  std::vector<TAlignItem> items = {
      {TAlign::Right, TRect::FromBounds(0, 0, 18, 5)},
      {TAlign::Top, TRect::FromBounds(0, 0, 50, 6)},
      {TAlign::Left, TRect::FromBounds(0, 0, 40, 5), false},
      {TAlign::Left, TRect::FromBounds(0, 0, 900, 5)},
      {TAlign::Client, {}},
  };
  AlignControls(TRect::FromBounds(0, 0, 100, 30), items);
  EXPECT_EQ(items[1].Bounds, TRect::FromBounds(0, 0, 100, 6));
  EXPECT_EQ(items[3].Bounds, TRect::FromBounds(0, 6, 900, 24)); // keeps its width
  EXPECT_EQ(items[0].Bounds.Width(), 18);
  EXPECT_EQ(items[4].Bounds.Width(), 0); // nothing left for the client

  // A parent laid out at zero size first keeps the children's heights.
  std::vector<TAlignItem> nested = {{TAlign::Top, TRect::FromBounds(0, 0, 0, 6)}, {TAlign::Client, {}}};
  AlignControls(TRect{}, nested);
  AlignControls(TRect::FromBounds(0, 0, 800, 28), nested);
  EXPECT_EQ(nested[0].Bounds, TRect::FromBounds(0, 0, 800, 6));
  EXPECT_EQ(nested[1].Bounds, TRect::FromBounds(0, 6, 800, 22));
}
