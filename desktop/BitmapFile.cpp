/*
 * Decodes the first bytes of a bitmap file field by field and rejects the header at the first
 * value outside the plain kind, so a filled result has passed every check.
 */
#include "desktop/BitmapFile.h"

namespace {

std::uint32_t U32(const std::uint8_t* p) {
  // Each byte is widened before its shift, since a top byte of 128 or more would otherwise reach
  // the sign bit of int.
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}
std::uint16_t U16(const std::uint8_t* p) { return std::uint16_t(p[0] | p[1] << 8); }

} // namespace

std::optional<TPlainBitmap> ReadPlainBitmapHeader(const std::uint8_t* header, std::size_t size,
                                                  std::uint64_t fileSize, std::uint64_t maxPixels) {
  if (size < kBitmapHeaderBytes || header[0] != 'B' || header[1] != 'M') return std::nullopt;
  const std::uint8_t* info = header + 14;
  // Only the info header and its later, longer forms; the old core header
  // has 16-bit sizes and is rare enough to leave to the decoder.
  const std::uint32_t infoSize = U32(info);
  if (infoSize < 40) return std::nullopt;
  const std::int32_t width = std::int32_t(U32(info + 4)), height = std::int32_t(U32(info + 8));
  const std::uint16_t planes = U16(info + 12), bits = U16(info + 14);
  const std::uint32_t compression = U32(info + 16); // 0: uncompressed
  if (planes != 1 || (bits != 24 && bits != 32) || compression != 0) return std::nullopt;
  // INT32_MIN has no positive counterpart, so the negation below would overflow.
  if (width <= 0 || height == 0 || height == INT32_MIN) return std::nullopt;
  TPlainBitmap b;
  b.Width = width;
  b.Height = height < 0 ? -height : height;
  b.BottomUp = height > 0;
  b.BitsPerPixel = bits;
  b.PixelOffset = U32(header + 10);
  if (std::uint64_t(b.Width) * std::uint64_t(b.Height) > maxPixels) return std::nullopt;
  if (b.PixelOffset < 14 + infoSize) return std::nullopt;
  // Rows are padded to four bytes: 3 pixels at 24 bits take 12 bytes, not 9, so two rows at offset
  // 54 need 78 bytes.
  if (std::uint64_t(b.PixelOffset) + std::uint64_t(b.Stride()) * std::uint64_t(b.Height) > fileSize)
    return std::nullopt;
  return b;
}
