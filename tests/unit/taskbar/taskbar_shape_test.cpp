/*
 * Checks the taskbar's bounds, work area and window outline against fixed pixel values.
 */
#include <gtest/gtest.h>

#include "taskbar/TaskbarShape.h"

TEST(TaskbarShape, PlacementAndWorkAreaOn1024x768) {
  EXPECT_EQ(TaskbarBounds(1024, 768), (TRect{0, 738, 1024, 768}));
  // The work area ends at 742, 4 pixels below the top of the 30 pixel high bar.
  EXPECT_EQ(TaskbarWorkArea(1024, 768), (TRect{0, 0, 1024, 742}));
}

TEST(TaskbarShape, RegionCutsTheMiddleDownToSevenPixels) {
  // Start 92 wide, clock from 932, plEmpty 6 high, on a 1024 wide bar.
  auto p = TaskbarRegionPoints(92, 932, 6, 1024);
  const std::array<TPoint, 10> expected = {{{0, 0}, {116, 0}, {122, 6}, {122, 7}, {902, 7}, {902, 6},
                                            {908, 0}, {1024, 0}, {1024, 30}, {0, 30}}};
  EXPECT_EQ(p, expected);
}
