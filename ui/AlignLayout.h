#pragma once
// Placement of child controls by alignment, as a form library does it:
// top-aligned children stack down from the top, bottom-aligned up from the
// bottom, then left and right ones share what is left, and a client-aligned
// child fills the rest. Within a kind, earlier children sit further out.
// Children keep their size along the free axis even when the parent is too
// small for them (a parent sized later must not shrink them for good).
#include <vector>

#include "base/Geometry.h"

// Values match the form library's alignment byte (docking streams and drop
// alignments carry them); Custom children are left where they are.
enum class TAlign { None, Top, Bottom, Left, Right, Client, Custom };

struct TAlignItem {
  TAlign Align = TAlign::None;
  TRect Bounds;        // in: current bounds (size is kept along the free axis); out: new bounds
  bool Visible = true; // hidden children take no room
};

void AlignControls(const TRect& client, std::vector<TAlignItem>& items);
