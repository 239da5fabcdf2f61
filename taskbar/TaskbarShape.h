#pragma once
// Where the taskbar stands and the outline of its window.
#include <array>

#include "base/Geometry.h"

constexpr int TaskbarHeight = 30;
// The work area leaves this strip at the bottom; the bar's top 4 px overlap it.
constexpr int WorkAreaBottomStrip = 26;
// Maximised windows are refitted to the screen minus this strip.
constexpr int MaximizedBottomStrip = 25;

// The clock panel is at least this wide; its button stands 4 px inside it.
constexpr int kClockPanelMinWidth = 92;
constexpr int kClockButtonInset = 4;
// The clock panel's width for a caption textWidth pixels wide: room for the
// text, the button's border and a little air, never below the minimum.
int ClockPanelWidth(int textWidth);

TRect TaskbarBounds(int screenWidth, int screenHeight);
TRect TaskbarWorkArea(int screenWidth, int screenHeight);

// The ten corners of the window region in window coordinates: the Start and
// clock ends keep the full height, between them the top edge is cut down to
// emptyHeight + 1 with 6-pixel slopes. startWidth: width of the Start panel;
// clockLeft: left edge of the clock panel; width: the window's width.
std::array<TPoint, 10> TaskbarRegionPoints(int startWidth, int clockLeft, int emptyHeight, int width);
