#include "startpanel/PanelGradient.h"

int DivRoundHalfEven(int n, int d) {
  int q = n / d, r = n % d;
  if (r < 0) { // floor division for negative numerators
    r += d;
    --q;
  }
  if (2 * r > d || (2 * r == d && (q & 1))) ++q;
  return q;
}

namespace {

int Channel(TColor c, int shift) { return int((c >> shift) & 0xFF); }

TColor Blend(TColor a, TColor b, long double t) {
  auto mix = [&](int shift) {
    const int ca = Channel(a, shift), cb = Channel(b, shift);
    return int(ca + (cb - ca) * t); // the fraction is cut off
  };
  return RGBColor(mix(0), mix(8), mix(16));
}

} // namespace

std::vector<TGradientLine> GradientLines(int extent, const std::vector<TColor>& colors) {
  if (colors.size() < 2) throw EGradientError("Es mussen mindestens zwei Farben angegeben werden.");
  std::vector<TGradientLine> lines;
  if (extent <= 0) return lines;
  const int n = int(colors.size()) - 1;
  const int band = DivRoundHalfEven(extent, n);
  for (int k = 0; k < n; ++k) {
    const int length = k == n - 1 ? extent - k * band - 1 : band;
    for (int j = 0; j <= length; ++j) {
      // A band of one line has no length to divide: it takes its first colour.
      const long double t = length == 0 ? 0.0L : static_cast<long double>(j) / length;
      const int offset = k * band + j;
      // Rounded bands can run past the end; those lines would paint outside.
      if (offset < 0 || offset >= extent) continue;
      lines.push_back({offset, Blend(colors[size_t(k)], colors[size_t(k) + 1], t)});
    }
  }
  return lines;
}
