/*
 * Turns column widths into fractions of their sum, and fractions of an available width back into
 * running zone limits in the dock tree, from which the forms are then placed.
 */
#include "docking/ConjoinShares.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "docking/uFlexDockManager.h"

std::vector<float> DockShares(const std::vector<int>& widths) {
  double sum = 0;
  for (int w : widths) sum += w;
  std::vector<float> shares;
  for (int w : widths) shares.push_back(sum > 0 ? static_cast<float>(w / sum) : 0.0f);
  return shares;
}

int SharedColumnWidth(int hostWidth, int columns, int splitterWidth, int borderWidth) {
  return hostWidth - (columns - 1) * splitterWidth - 2 * borderWidth - 8;
}

bool BeyondDragThreshold(TPoint start, TPoint p, int cx, int cy) {
  // Integer halves: with cx 4 or 5, a move of 2 pixels is still a press and 3 is a drag.
  return std::abs(p.X - start.X) > cx / 2 || std::abs(p.Y - start.Y) > cy / 2;
}

void TFlexDockTree::KeepShares(std::vector<TShareColumn> columns, int avail) {
  // Left to right; windows that start at the same x keep their dock order.
  std::stable_sort(columns.begin(), columns.end(),
                   [](const TShareColumn& a, const TShareColumn& b) { return a.Form->Bounds().Left < b.Form->Bounds().Left; });
  // Limits are cumulative: shares 0.5 and 0.5 of 300 with a splitter of 4 give 154, then 304.
  int pos = 0;
  TFlexDockZone* last = nullptr;
  for (const TShareColumn& c : columns) {
    TFlexDockZone* z = FindClientZone(c.Form);
    if (!z) continue;
    // Halves go to the even neighbour, as the platform's Round does.
    pos += static_cast<int>(std::nearbyint(static_cast<double>(c.Share) * avail)) + (z->NextVisible() ? SplitterWidth : 0);
    z->limit_ = pos;
    last = z;
  }
  if (!last || !last->parent_) return;
  // Rounded shares may miss the parent's far edge, so limits are settled here before any zone is
  // placed.
  StretchLastZones(last->parent_);
  ForEachZoneFrom(last->parent_, [this](TFlexDockZone* z) { PlaceZone(z); });
}
