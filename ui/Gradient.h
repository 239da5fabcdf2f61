#pragma once
// Colour of a vertical gradient through evenly spaced stops at one row.
#include <vector>

#include "ui/Skin.h"

TColor GradientColorAt(const std::vector<TColor>& stops, int row, int height);
