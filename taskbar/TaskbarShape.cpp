/*
 * Works out, in pixels, the clock panel's width, the rectangles of bar and work area, and the
 * corners of the window's outline.
 */
#include "taskbar/TaskbarShape.h"

int ClockPanelWidth(int textWidth) {
  constexpr int kButtonBorderAndAir = 10;
  // A 74 px text gives 74 + 10 + 8 = 92, just the minimum; 80 px gives 98.
  const int width = textWidth + kButtonBorderAndAir + 2 * kClockButtonInset;
  return width > kClockPanelMinWidth ? width : kClockPanelMinWidth;
}

TRect TaskbarBounds(int screenWidth, int screenHeight) {
  return TRect::FromBounds(0, screenHeight - TaskbarHeight, screenWidth, TaskbarHeight);
}

TRect TaskbarWorkArea(int screenWidth, int screenHeight) {
  return {0, 0, screenWidth, screenHeight - WorkAreaBottomStrip};
}

std::array<TPoint, 10> TaskbarRegionPoints(int s, int c, int e, int w) {
  return {{{0, 0}, {s + 24, 0}, {s + 30, 6}, {s + 30, e + 1}, {c - 30, e + 1}, {c - 30, 6}, {c - 24, 0},
           {w, 0}, {w, TaskbarHeight}, {0, TaskbarHeight}}};
}
