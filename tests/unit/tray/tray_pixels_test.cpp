/*
 * Checks how icon bits of various sizes and depths become one fixed square of premultiplied ARGB
 * pixels. Most tests build a uniform icon with Icon32, change a few pixels or mask bits, render it
 * and read single pixels back with At. The last test takes the other route, recovering alpha from
 * the same icon drawn on black and on white.
 */
#include <gtest/gtest.h>

#include "tray/TrayPixels.h"

namespace {

std::uint32_t At(const TTrayPixels& p, int x, int y) { return p[std::size_t(y) * kTrayIconSize + x]; }

void PutPixel(TTrayIconBits& b, std::uint32_t x, std::uint32_t y, std::uint32_t argb) {
  // Bytes go in as blue, green, red, alpha: 0x80FF0000 becomes 00 00 FF 80.
  for (int c = 0; c < 4; ++c) b.Color[(y * b.Width + x) * 4 + c] = std::uint8_t(argb >> (8 * c));
}

TTrayIconBits Icon32(std::uint32_t w, std::uint32_t h, std::uint32_t fill) {
  // The mask packs w * h bits into 16-bit units: 256 bits give 32 bytes, 15 bits give 2. It starts
  // as zeros, which means opaque.
  TTrayIconBits b{w, h, 32, std::vector<std::uint8_t>((w * h + 15) / 16 * 2), std::vector<std::uint8_t>(w * h * 4)};
  for (std::uint32_t y = 0; y < h; ++y)
    for (std::uint32_t x = 0; x < w; ++x) PutPixel(b, x, y, fill);
  return b;
}

} // namespace

TEST(TrayPixels, AlphaIconIsPremultipliedAndIgnoresTheMask) {
  TTrayIconBits b = Icon32(16, 16, 0xFF0000FF);
  PutPixel(b, 1, 0, 0x80FF0000); // half-transparent red
  PutPixel(b, 2, 0, 0x00FFFFFF); // transparent white
  // Set mask bits mean transparent, so this mask would blank the icon if it were used.
  b.Mask.assign(b.Mask.size(), 0xFF);
  auto p = RenderIconBits(b);
  ASSERT_TRUE(p);
  EXPECT_EQ(At(*p, 0, 0), 0xFF0000FFu);
  // Red is scaled by alpha: 255 * 128 / 255 = 128, or 0x80.
  EXPECT_EQ(At(*p, 1, 0), 0x80800000u);
  EXPECT_EQ(At(*p, 2, 0), 0x00000000u);
}

TEST(TrayPixels, WithoutAlphaTheMaskDecidesAndCutShortMasksCountAsOpaque) {
  // 5 x 3 as Wine sends it: only the first mask row's two bytes arrive.
  TTrayIconBits b = Icon32(5, 3, 0x0000FF00);
  ASSERT_EQ(b.Mask.size(), 2u);
  // The highest bit of a mask byte is the leftmost pixel.
  b.Mask[0] = 0x80; // top-left transparent
  auto p = RenderIconBits(b);
  ASSERT_TRUE(p);
  EXPECT_EQ(At(*p, 0, 0), 0u);                // covers source pixel (0,0)
  // Target 15 maps to column 15 * 5 / 16 = 4 and row 15 * 3 / 16 = 2.
  EXPECT_EQ(At(*p, 15, 15), 0xFF00FF00u);     // source (4,2), no mask bytes sent for it
  EXPECT_EQ(At(*p, 4, 0), 0xFF00FF00u);       // source (1,0)
}

TEST(TrayPixels, LargerIconsAreAveraged) {
  TTrayIconBits b = Icon32(32, 32, 0xFFFFFFFF);
  PutPixel(b, 0, 0, 0x00000000);
  PutPixel(b, 1, 0, 0x00000000); // two of the four pixels behind target (0,0)
  auto p = RenderIconBits(b);
  ASSERT_TRUE(p);
  // Two of four pixels are opaque white: 2 * 255 / 4 = 127.5, rounded up to 0x80 in each channel.
  EXPECT_EQ(At(*p, 0, 0), 0x80808080u);
  EXPECT_EQ(At(*p, 1, 0), 0xFFFFFFFFu);
}

TEST(TrayPixels, OtherDepthsAndBrokenSizesGiveNothing) {
  TTrayIconBits b = Icon32(16, 16, 0);
  b.BitCount = 16;
  EXPECT_FALSE(RenderIconBits(b));
  b.BitCount = 32;
  b.Width = 0;
  EXPECT_FALSE(RenderIconBits(b));
  // A monochrome colour plane: set bits are white.
  TTrayIconBits mono{16, 1, 1, {0, 0}, {0x80, 0x00}};
  // The mask is all zeros, so the clear colour bits come out as opaque black, not transparent.
  auto p = RenderIconBits(mono);
  ASSERT_TRUE(p);
  EXPECT_EQ(At(*p, 0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(At(*p, 1, 0), 0xFF000000u);
}

TEST(TrayPixels, BlackAndWhiteDrawingsGiveAlpha) {
  TTrayPixels black{}, white{};
  black[0] = 0xFF3366CC, white[0] = 0xFF3366CC; // opaque
  black[1] = 0xFF000000, white[1] = 0xFFFFFFFF; // transparent
  black[2] = 0xFF400000, white[2] = 0xFFBF7F7F; // half-covered red
  TTrayPixels p = PixelsFromBlackWhite(black, white);
  EXPECT_EQ(p[0], 0xFF3366CCu);
  EXPECT_EQ(p[1], 0x00000000u);
  // Alpha is 255 minus the white-black difference: 0xBF - 0x40 = 0x7F gives 0x80. The drawing on
  // black already holds the premultiplied colour.
  EXPECT_EQ(p[2], 0x80400000u);
}
