#include "taskbar/TaskButtonLayout.h"

#include <algorithm>

TTaskRowLayout LayoutTaskRow(int barWidth, int count) {
  TTaskRowLayout r;
  if (count <= 0) return r;
  r.Width = std::max(0, (barWidth - 1) / count);
  r.LastWidth = std::max(0, barWidth - (count - 1) * r.Width - 1);
  r.Room = r.Width - kTaskButtonMargin - kTaskButtonSpacing - kTaskButtonReserve;
  return r;
}

namespace {

bool SplitsSurrogatePair(const std::wstring& s, size_t k) {
  return k > 0 && k < s.size() && s[k - 1] >= 0xD800 && s[k - 1] <= 0xDBFF && s[k] >= 0xDC00 && s[k] <= 0xDFFF;
}

} // namespace

std::wstring ShortenCaption(const std::wstring& hint, int room, const TTextWidth& width) {
  if (width(hint) <= room) return hint;
  std::wstring candidate;
  auto overflows = [&](size_t k) {
    candidate.assign(hint, 0, k);
    candidate += L"...";
    return width(candidate) > room;
  };
  // The smallest k in [1, size] whose candidate overflows.
  size_t lo = 1, hi = hint.size() + 1;
  while (lo < hi) {
    size_t mid = lo + (hi - lo) / 2;
    if (overflows(mid)) hi = mid;
    else lo = mid + 1;
  }
  // Measures that do not grow with the text can leave no overflowing
  // prefix; the whole hint is the longest candidate there is.
  size_t k = std::min(lo, hint.size());
  // Every shorter prefix fits, so the next whole character is the answer.
  if (SplitsSurrogatePair(hint, k)) ++k;
  return hint.substr(0, k) + L"...";
}
