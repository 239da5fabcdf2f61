#include "startpanel/PanelSections.h"

TFoldStep ToggleFold(int height, int tag) {
  if (height > kFoldedHeight) return {kFoldedHeight, height, 0};
  // A section never folded (an empty list is as high as a folded one) has
  // no height to go back to; it keeps its title rather than vanishing.
  const int restored = tag < kFoldedHeight ? kFoldedHeight : tag;
  return {restored, tag, 1};
}

bool EntryHasArrow(TSection section, int index, bool hasFolderIcon) {
  if (hasFolderIcon || section == TSection::Files) return true;
  // The Shell and Quit entries of System open menus without being folders.
  return section == TSection::System && (index == 0 || index == 1);
}

std::array<TPoint, 3> ArrowPoints(const TRect& entry) {
  const int x = entry.Right - 3;
  const int m = entry.Top + (entry.Bottom - entry.Top) / 2;
  return {TPoint{x, m}, TPoint{x - 5, m - 2}, TPoint{x - 5, m + 2}};
}

int PanelHitTest(int defaultAnswer) {
  constexpr int kClient = 1, kCaption = 2, kLeft = 10, kTop = 12, kBottomRight = 17;
  if (defaultAnswer == kCaption || defaultAnswer == kLeft || (defaultAnswer >= kTop && defaultAnswer <= kBottomRight))
    return kClient;
  return defaultAnswer;
}

TPoint SectionMenuPoint(int panelLeft, int panelWidth, int listScreenTop, int selectedIndex) {
  return {panelLeft + panelWidth, listScreenTop + selectedIndex * kEntryHeight};
}

std::optional<TEntryPos> MoveSelection(const std::vector<int>& counts, TEntryPos from, int step) {
  const int n = int(counts.size());
  if (from.Section < 0 || from.Section >= n || (step != 1 && step != -1)) return std::nullopt;
  const int here = counts[size_t(from.Section)];
  if (here > 0) {
    if (from.Index < 0 || from.Index >= here) return TEntryPos{from.Section, step > 0 ? 0 : here - 1};
    const int next = from.Index + step;
    if (next >= 0 && next < here) return TEntryPos{from.Section, next};
  }
  for (int s = from.Section + step; s >= 0 && s < n; s += step) {
    const int c = counts[size_t(s)];
    if (c > 0) return TEntryPos{s, step > 0 ? 0 : c - 1};
  }
  return std::nullopt;
}
