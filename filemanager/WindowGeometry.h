#pragma once
// How the file manager window and its list columns size each other, and
// which half of the window a docking drop takes.
#include <span>

#include "base/Geometry.h"
#include "ui/AlignLayout.h"

// Column 0's width after the window changed size: what the other columns
// leave of the list's width, never narrower than 50.
int NameColumnWidth(int listWidth, std::span<const int> columnWidths);
// The width of a free window after a column drag: the columns side by side,
// so that the window grows and shrinks with them.
int WindowWidthForColumns(std::span<const int> columnWidths);

struct TDockDrop {
  TRect Rect;   // in the window's client coordinates
  TAlign Side;  // Left or Right
};
// The half of the client area that a drop at point (client coordinates)
// takes: the left half when the point lies in it, otherwise the right half.
TDockDrop DockRectFor(TPoint point, int clientWidth, int clientHeight);
