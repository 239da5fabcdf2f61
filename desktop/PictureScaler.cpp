/*
 * Resamples a picture in two steps, first across and then down. The constructor works out which
 * source pixels and weights make up each target column and row. Each arriving source row is scaled
 * across into line_, then added with its weight to the target rows that use it. A target row is
 * written and dropped once its last source row is in, so rows must arrive in order from the top.
 */
#include "desktop/PictureScaler.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

std::vector<std::vector<TPictureScaler::TTap>> TPictureScaler::Taps(int source, int target) {
  std::vector<std::vector<TTap>> taps(static_cast<std::size_t>(target));
  const double scale = double(source) / target;
  for (int j = 0; j < target; ++j) {
    auto& t = taps[std::size_t(j)];
    if (source >= target) {
      // The target pixel covers [j * scale, (j + 1) * scale) of the source.
      const double from = j * scale, to = (j + 1) * scale;
      // From 5 to 2 pixels, scale is 2.5 and target 0 takes sources 0 and 1 at 0.4 and source 2 at
      // 0.2. The bound on i guards against to rounding up past the end.
      for (int i = int(std::floor(from)); i < int(std::ceil(to)) && i < source; ++i) {
        const double overlap = std::min(to, i + 1.0) - std::max(from, double(i));
        if (overlap > 0) t.push_back({i, float(overlap / scale)});
      }
    } else {
      // Pixel centres are matched: from 2 to 4 pixels, target 1 has centre 0.25 and takes 0.75 of
      // source 0 and 0.25 of source 1. Target 0 has centre -0.25, so both neighbours clamp to
      // source 0.
      const double centre = (j + 0.5) * scale - 0.5;
      const int i0 = int(std::floor(centre));
      const float frac = float(centre - i0);
      const int a = std::clamp(i0, 0, source - 1), b = std::clamp(i0 + 1, 0, source - 1);
      if (a == b) t.push_back({a, 1.0f});
      else t.push_back({a, 1.0f - frac}), t.push_back({b, frac});
    }
  }
  return taps;
}

TPictureScaler::TPictureScaler(int sourceWidth, int sourceHeight, int targetWidth, int targetHeight,
                               std::uint8_t* target)
    : sourceWidth_(sourceWidth), sourceHeight_(sourceHeight), targetWidth_(targetWidth),
      targetHeight_(targetHeight), target_(target) {
  if (sourceWidth <= 0 || sourceHeight <= 0 || targetWidth <= 0 || targetHeight <= 0)
    throw std::invalid_argument("picture size must not be empty");
  columns_ = Taps(sourceWidth, targetWidth);
  rows_ = Taps(sourceHeight, targetHeight);
  // Taps lists indices in ascending order, so front and back are the range's ends.
  for (const auto& r : rows_) {
    firstRow_.push_back(r.front().Index);
    lastRow_.push_back(r.back().Index);
  }
  line_.resize(std::size_t(targetWidth) * 3);
}

void TPictureScaler::AddRows(const std::uint8_t* rows, std::size_t stride, int count) {
  for (int k = 0; k < count && nextSourceRow_ < sourceHeight_; ++k) AddRow(rows + stride * std::size_t(k));
}

void TPictureScaler::AddRow(const std::uint8_t* row) {
  const int y = nextSourceRow_++;
  for (int j = 0; j < targetWidth_; ++j) {
    float b = 0, g = 0, r = 0;
    for (const TTap& t : columns_[std::size_t(j)]) {
      const std::uint8_t* p = row + std::size_t(t.Index) * 4;
      b += p[0] * t.Weight, g += p[1] * t.Weight, r += p[2] * t.Weight;
    }
    line_[std::size_t(j) * 3] = b, line_[std::size_t(j) * 3 + 1] = g, line_[std::size_t(j) * 3 + 2] = r;
  }
  // Open every target row that starts at this source row.
  while (firstOpenRow_ + int(open_.size()) < targetHeight_ && firstRow_[std::size_t(firstOpenRow_) + open_.size()] <= y)
    open_.emplace_back(std::size_t(targetWidth_) * 3, 0.0f);
  // One source row can feed several open rows, as when growing or where two shrunken rows meet
  // inside it.
  for (std::size_t k = 0; k < open_.size(); ++k) {
    const int j = firstOpenRow_ + int(k);
    for (const TTap& t : rows_[std::size_t(j)]) {
      if (t.Index != y) continue;
      auto& sum = open_[k];
      for (std::size_t x = 0; x < sum.size(); ++x) sum[x] += line_[x] * t.Weight;
    }
  }
  // Write the rows that need nothing further.
  while (!open_.empty() && lastRow_[std::size_t(firstOpenRow_)] <= y) {
    std::uint8_t* out = target_ + std::size_t(firstOpenRow_) * std::size_t(targetWidth_) * 4;
    const auto& sum = open_.front();
    for (int x = 0; x < targetWidth_; ++x)
      for (int c = 0; c < 3; ++c)
        out[x * 4 + c] = std::uint8_t(std::clamp(std::lround(sum[std::size_t(x) * 3 + std::size_t(c)]), 0L, 255L));
    for (int x = 0; x < targetWidth_; ++x) out[x * 4 + 3] = 0;
    // This ends the life of sum; firstOpenRow_ must advance with it, because open_[k] belongs to
    // target row firstOpenRow_ + k.
    open_.erase(open_.begin());
    ++firstOpenRow_;
  }
}
