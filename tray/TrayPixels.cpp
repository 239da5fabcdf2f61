/*
 * Turns icon images into 16 x 16 premultiplied pixels, by two independent routes. RenderIconBits
 * decodes raw colour and mask bits into a full-size premultiplied buffer, then averages that down.
 * PixelsFromBlackWhite compares two finished drawings of one icon instead. Neither keeps state
 * between calls.
 */
#include "tray/TrayPixels.h"

#include <algorithm>
#include <vector>

namespace {

// Padded rows can reach past the bytes that arrived, so pixel data is read through this check; the
// 64-bit index is compared before use.
std::uint8_t ByteAt(const std::vector<std::uint8_t>& v, std::uint64_t i) { return i < v.size() ? v[i] : 0; }

// Rows of GetBitmapBits data are padded to 16 bits.
std::uint64_t Stride(std::uint32_t width, std::uint32_t bitCount) { return (std::uint64_t(width) * bitCount + 15) / 16 * 2; }

// The leftmost pixel is the high bit: x = 10 reads byte 1, shifted right by 5.
bool Bit(const std::vector<std::uint8_t>& v, std::uint64_t rowStart, std::uint32_t x) {
  return (ByteAt(v, rowStart + x / 8) >> (7 - x % 8)) & 1;
}

std::uint32_t Premultiply(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  // Adding 127 rounds to nearest: c = 3 at a = 128 gives 511 / 255 = 2. The result never exceeds
  // a.
  auto mul = [a](std::uint32_t c) { return (c * a + 127) / 255; };
  return a << 24 | mul(r) << 16 | mul(g) << 8 | mul(b);
}

} // namespace

std::optional<TTrayPixels> RenderIconBits(const TTrayIconBits& bits) {
  const std::uint32_t w = bits.Width, h = bits.Height, bpp = bits.BitCount;
  if (w == 0 || h == 0 || w > kMaxTrayIconSide || h > kMaxTrayIconSide) return std::nullopt;
  if (bpp != 1 && bpp != 24 && bpp != 32) return std::nullopt;
  const std::uint64_t colorStride = Stride(w, bpp), maskStride = Stride(w, 1);

  // Alpha that is zero throughout would make the whole icon invisible, so it counts as absent and
  // the mask decides.
  bool useAlpha = false;
  if (bpp == 32)
    for (std::uint64_t i = 3; i < bits.Color.size() && !useAlpha; i += 4) useAlpha = bits.Color[i] != 0;

  std::vector<std::uint32_t> source(std::size_t(w) * h);
  for (std::uint32_t y = 0; y < h; ++y) {
    const std::uint64_t row = y * colorStride;
    for (std::uint32_t x = 0; x < w; ++x) {
      std::uint32_t a = 255, r = 0, g = 0, b = 0;
      if (bpp == 32) {
        const std::uint64_t p = row + x * 4;
        b = ByteAt(bits.Color, p), g = ByteAt(bits.Color, p + 1), r = ByteAt(bits.Color, p + 2);
        if (useAlpha) a = ByteAt(bits.Color, p + 3);
      } else if (bpp == 24) {
        const std::uint64_t p = row + x * 3;
        b = ByteAt(bits.Color, p), g = ByteAt(bits.Color, p + 1), r = ByteAt(bits.Color, p + 2);
      } else {
        r = g = b = Bit(bits.Color, row, x) ? 255 : 0;
      }
      // An opaque mask pixel shows the colour; a transparent one shows the
      // screen (inverted where the colour is set, which a tray cannot show).
      if (!useAlpha && Bit(bits.Mask, y * maskStride, x)) a = 0;
      // Premultiplied before averaging, so that transparent pixels add no colour to their
      // neighbours.
      source[std::size_t(y) * w + x] = Premultiply(a, r, g, b);
    }
  }

  TTrayPixels out{};
  for (int ty = 0; ty < kTrayIconSize; ++ty) {
    // For h = 40, ty = 1 covers rows 2 to 4. For h = 8, ty = 0 would cover none; max gives it row
    // 0 and keeps n below from being zero.
    const std::uint32_t y0 = ty * h / kTrayIconSize, y1 = std::max(y0 + 1, (ty + 1) * h / kTrayIconSize);
    for (int tx = 0; tx < kTrayIconSize; ++tx) {
      const std::uint32_t x0 = tx * w / kTrayIconSize, x1 = std::max(x0 + 1, (tx + 1) * w / kTrayIconSize);
      std::uint32_t sum[4] = {};
      for (std::uint32_t y = y0; y < y1; ++y)
        for (std::uint32_t x = x0; x < x1; ++x) {
          const std::uint32_t p = source[std::size_t(y) * w + x];
          for (int c = 0; c < 4; ++c) sum[c] += (p >> (8 * c)) & 0xFF;
        }
      const std::uint32_t n = (y1 - y0) * (x1 - x0);
      std::uint32_t p = 0;
      for (int c = 0; c < 4; ++c) p |= ((sum[c] + n / 2) / n) << (8 * c);
      out[std::size_t(ty) * kTrayIconSize + tx] = p;
    }
  }
  return out;
}

TTrayPixels PixelsFromBlackWhite(const TTrayPixels& onBlack, const TTrayPixels& onWhite) {
  TTrayPixels out{};
  for (std::size_t i = 0; i < out.size(); ++i) {
    int alphaSum = 0;
    std::uint32_t color[3];
    for (int c = 0; c < 3; ++c) {
      const int black = (onBlack[i] >> (8 * c)) & 0xFF, white = (onWhite[i] >> (8 * c)) & 0xFF;
      // An opaque channel is equal on both, a transparent one differs by 255. Inverting pixels
      // come out darker on white, giving up to 510, hence the clamp.
      alphaSum += std::clamp(255 - (white - black), 0, 255);
      color[c] = std::uint32_t(black);
    }
    const std::uint32_t a = std::uint32_t((alphaSum + 1) / 3);
    std::uint32_t p = a << 24;
    // Premultiplied colour must not exceed its alpha, which rounding in the drawings could cause.
    for (int c = 0; c < 3; ++c) p |= std::min(color[c], a) << (8 * c);
    out[i] = p;
  }
  return out;
}
