/*
 * Checks TPictureScaler on small computed pictures of four bytes per pixel. Picture makes the
 * source, Scale feeds it to the scaler in strips from top to bottom and returns the target buffer,
 * and At reads one target pixel back as a number. The scaler writes into a buffer owned by the
 * caller, which must hold target width x height x 4 bytes.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "desktop/PictureScaler.h"

namespace {

using TPixels = std::vector<std::uint8_t>;

TPixels Picture(int w, int h, const std::function<std::uint32_t(int, int)>& rgb) {
  TPixels p(std::size_t(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const std::uint32_t c = rgb(x, y);
      std::uint8_t* q = &p[(std::size_t(y) * w + x) * 4];
      // The fourth byte is deliberately not 0: At expects 0 in the target, so a scaler that copied
      // it through would be noticed.
      q[0] = c & 0xFF, q[1] = (c >> 8) & 0xFF, q[2] = (c >> 16) & 0xFF, q[3] = 0xAA;
    }
  return p;
}

// Scales in strips of stripRows rows, as the picture decoder hands them over.
TPixels Scale(const TPixels& src, int w, int h, int tw, int th, int stripRows) {
  // Filled with 0xEE so that a target pixel never written fails the check in At.
  TPixels out(std::size_t(tw) * th * 4, 0xEE);
  TPictureScaler s(w, h, tw, th, out.data());
  // The last strip may be shorter: 30 rows in strips of 16 arrive as 16 and 14.
  for (int y = 0; y < h; y += stripRows) s.AddRows(&src[std::size_t(y) * w * 4], std::size_t(w) * 4, std::min(stripRows, h - y));
  EXPECT_TRUE(s.Finished());
  return out;
}

std::uint32_t At(const TPixels& p, int w, int x, int y) {
  const std::uint8_t* q = &p[(std::size_t(y) * w + x) * 4];
  EXPECT_EQ(q[3], 0);
  return q[0] | (q[1] << 8) | (q[2] << 16);
}

TEST(PictureScaler, FlatColourStaysExactAtEverySize) {
  const struct {
    int w, h, tw, th;
  } sizes[] = {{4000, 30, 1024, 7}, {7, 5, 1024, 768}, {1920, 1080, 1024, 768}, {1, 1, 3, 2}, {333, 777, 333, 777}};
  for (const auto& s : sizes) {
    auto out = Scale(Picture(s.w, s.h, [](int, int) { return 0x8B5B30u; }), s.w, s.h, s.tw, s.th, 16);
    for (int y = 0; y < s.th; ++y)
      for (int x = 0; x < s.tw; ++x) ASSERT_EQ(At(out, s.tw, x, y), 0x8B5B30u) << s.w << "x" << s.h << " at " << x << "," << y;
  }
}

TEST(PictureScaler, ShrinkingAveragesInsteadOfPickingPixels) {
  // A one-pixel checkerboard halved: every target pixel is the mean grey,
  // where picking pixels would give all black or all white.
  auto out = Scale(Picture(8, 6, [](int x, int y) { return (x + y) % 2 ? 0xFFFFFFu : 0u; }), 8, 6, 4, 3, 1);
  // Each target pixel covers two black and two white ones: 510 / 4 = 127.5, rounded up to 128,
  // which is 0x80.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(At(out, 4, x, y), 0x808080u);
  // Thirds: a target pixel covering 1.5 source pixels weighs them by area.
  auto thirds = Scale(Picture(3, 1, [](int x, int) { return x == 1 ? 0xFFu : 0u; }), 3, 1, 2, 1, 1);
  EXPECT_EQ(At(thirds, 2, 0, 0), 0x55u); // 255 * 0.5 / 1.5
  EXPECT_EQ(At(thirds, 2, 1, 0), 0x55u);
}

TEST(PictureScaler, GrowingInterpolatesBetweenNeighbours) {
  auto out = Scale(Picture(2, 2, [](int x, int) { return x ? 0xC8u : 0u; }), 2, 2, 8, 4, 2);
  // Outer quarters repeat the edge pixels, the middle blends them in order.
  std::vector<int> row;
  for (int x = 0; x < 8; ++x) row.push_back(int(At(out, 8, x, 3)));
  // Pixel centres are matched: target x lies at (x + 0.5) * 2 / 8 - 0.5 in the source. For x = 2
  // that is 0.125, and 200 * 0.125 = 25; x = 0 gives -0.375, which is held at the edge.
  EXPECT_EQ(row, (std::vector<int>{0, 0, 25, 75, 125, 175, 200, 200}));
  for (int y = 0; y < 4; ++y) EXPECT_EQ(At(out, 8, 4, y), 125u);
}

TEST(PictureScaler, StripSizeDoesNotChangeTheResult) {
  // Each channel stays within a byte (at most 192, 180 and 127), so none spills into the next.
  auto src = Picture(97, 61, [](int x, int y) { return std::uint32_t(x * 2 + (y * 3 << 8) + ((x ^ y) << 16)); });
  for (auto [tw, th] : {std::pair{40, 25}, std::pair{200, 150}, std::pair{97, 20}}) {
    auto whole = Scale(src, 97, 61, tw, th, 61);
    // With 61 rows going to 25, a target row covers 2.44 source rows, so strips end in the middle
    // of one and its partial sums must last until the next AddRows.
    for (int strip : {1, 7, 16}) EXPECT_EQ(Scale(src, 97, 61, tw, th, strip), whole) << tw << " strip " << strip;
  }
}

TEST(PictureScaler, EmptySizesAreRefusedAndExtraRowsIgnored) {
  std::uint8_t out[16];
  EXPECT_THROW(TPictureScaler(0, 10, 2, 2, out), std::invalid_argument);
  EXPECT_THROW(TPictureScaler(10, 10, 2, 0, out), std::invalid_argument);
  TPictureScaler s(1, 1, 2, 2, out);
  const std::uint8_t px[8] = {1, 2, 3, 4, 9, 9, 9, 9};
  s.AddRows(px, 4, 2);
  EXPECT_TRUE(s.Finished());
  // Byte 12 begins the last of the four target pixels. It must come from the first row; a 9 would
  // mean the surplus row was used.
  EXPECT_EQ(out[12], 1);
}

} // namespace
