#pragma once
// Layout and geometry of the start panel's sections: heights, folding, the
// submenu arrow, hit testing, where a section menu pops up, and how the
// arrow keys walk from one section's list into the next.
#include <array>
#include <optional>
#include <vector>

#include "base/Geometry.h"

// The sections in screen order, top to bottom.
enum class TSection { Programs, Files, System, Groups, Desktops, Plugins, Run, Help };
inline constexpr int kSectionCount = 8;

inline constexpr int kEntryHeight = 19;
inline constexpr int kTitleHeight = 16;
inline constexpr int kBottomHeight = 4;
inline constexpr int kBevelHeight = 3;
// Title, bottom panel and bevel: a folded section, or a list without entries.
inline constexpr int kFoldedHeight = kTitleHeight + kBottomHeight + kBevelHeight;
inline constexpr int kRunSectionHeight = 41;
inline constexpr int kRunBoxHeight = 18;
inline constexpr int kPanelMinWidth = 100;

// Height of a list section holding entries rows.
constexpr int SectionHeight(int entries) { return entries * kEntryHeight + kFoldedHeight; }

// Folding and unfolding: the section's height, the height kept in its tag
// and the shared image list's glyph for its fold button (0 folded, 1 open).
struct TFoldStep {
  int Height;
  int Tag;
  int ImageIndex;
};
TFoldStep ToggleFold(int height, int tag);

// Whether entry index of the list in section gets the submenu arrow.
bool EntryHasArrow(TSection section, int index, bool hasFolderIcon);
// The arrow's corners in the entry's rectangle: tip at the right.
std::array<TPoint, 3> ArrowPoints(const TRect& entry);

// The answer to WM_NCHITTEST after the default one: the panel cannot be
// dragged, and only its right border resizes it.
int PanelHitTest(int defaultAnswer);

// The screen point where a section menu opens: right of the panel, level
// with the selected entry.
TPoint SectionMenuPoint(int panelLeft, int panelWidth, int listScreenTop, int selectedIndex);

// A place in one of the lists; Index -1 when the list has no selection.
struct TEntryPos {
  int Section = 0;
  int Index = -1;
  friend bool operator==(const TEntryPos&, const TEntryPos&) = default;
};
// Up (step -1) or Down (+1) from `from`, with counts[s] the entries that
// section s shows now (0 for folded sections and for Run). Moves within the
// section, then on into the nearest section with entries; nothing at the
// first and last entry of the panel.
std::optional<TEntryPos> MoveSelection(const std::vector<int>& counts, TEntryPos from, int step);
