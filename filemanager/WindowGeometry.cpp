/*
 * Works out column and window widths and the half of the client area a dock drop takes.
 */
#include "filemanager/WindowGeometry.h"

#include <algorithm>

int NameColumnWidth(int listWidth, std::span<const int> columnWidths) {
  int others = 0;
  for (size_t i = 1; i < columnWidths.size(); ++i) others += columnWidths[i] + 1;
  // With listWidth 400 and other columns of 60 and 70, others is 132 and the result 272.
  return std::max(listWidth - others + 4, 50);
}

int WindowWidthForColumns(std::span<const int> columnWidths) {
  int sum = 0;
  for (int w : columnWidths) sum += w + 2;
  return sum - 2;
}

TDockDrop DockRectFor(TPoint point, int clientWidth, int clientHeight) {
  const int half = clientWidth / 2;
  const TRect left{0, 0, half, clientHeight};
  if (left.Contains(point)) return {left, TAlign::Left};
  return {TRect{half, 0, clientWidth, clientHeight}, TAlign::Right};
}
