/*
 * Finds the two neighbouring stops a row falls between and blends each 8-bit channel linearly in
 * integer arithmetic.
 */
#include "ui/Gradient.h"

TColor GradientColorAt(const std::vector<TColor>& stops, int row, int height) {
  if (stops.empty()) return 0;
  if (stops.size() == 1 || height <= 1) return stops.front();
  if (row <= 0) return stops.front();
  if (row >= height - 1) return stops.back();
  // Position along the whole gradient in 1/65536 steps, split into segments.
  const long long segments = static_cast<long long>(stops.size() - 1);
  // With 3 stops, height 101 and row 25, pos is 25 * 2 * 65536 / 100 = 32768: half way through
  // segment 0. The last row has returned already, which keeps seg + 1 inside stops.
  const long long pos = static_cast<long long>(row) * segments * 65536 / (height - 1);
  const size_t seg = size_t(pos / 65536);
  const long long frac = pos % 65536;
  const TColor a = stops[seg], b = stops[seg + 1];
  auto mix = [&](int shift) {
    long long ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
    return TColor((ca + (cb - ca) * frac / 65536) & 0xFF) << shift;
  };
  return mix(0) | mix(8) | mix(16);
}
