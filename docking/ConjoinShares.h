#pragma once
// What the floating dock host decides without asking the platform: the
// columns' shares of the host's width, the limits that keep those shares when
// the host changes size, and when a press has become a drag.
#include <vector>

#include "base/Geometry.h"

class IDockControl;

// Each width divided by the sum of all, as the 32-bit float the host keeps
// per docked window; all zeros when the widths add up to nothing.
std::vector<float> DockShares(const std::vector<int>& widths);

// The width the columns share: the host's width less the splitters, twice the
// border width and 8 pixels.
int SharedColumnWidth(int hostWidth, int columns, int splitterWidth, int borderWidth);

// A press at start has become a drag once the mouse leaves the rectangle of
// the platform's drag threshold (cx by cy) centred on it.
bool BeyondDragThreshold(TPoint start, TPoint p, int cx, int cy);
