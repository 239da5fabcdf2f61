#pragma once
// Reads the header of a bitmap file of the plain kind this shell writes
// itself: uncompressed, 24 or 32 bits a pixel. Such a file's rows can be
// read straight from disk; every other kind of picture (palettes, run-length
// coding, bit fields, other formats, damaged headers) is left to the
// platform's imaging component.
#include <cstddef>
#include <cstdint>
#include <optional>

struct TPlainBitmap {
  int Width = 0;
  int Height = 0;       // rows, always positive
  bool BottomUp = true; // the file's first row is the picture's last
  int BitsPerPixel = 0; // 24 or 32
  std::uint32_t PixelOffset = 0;
  std::size_t Stride() const { return (std::size_t(Width) * std::size_t(BitsPerPixel / 8) + 3) & ~std::size_t(3); }
};

// The bytes a header needs: the file header and the info header's fields.
constexpr std::size_t kBitmapHeaderBytes = 14 + 40;

// header: the file's first bytes (at least kBitmapHeaderBytes for an
// answer); fileSize: the whole file's length. Empty unless the file is a
// plain bitmap whose rows all lie within the file and whose pixel count is at
// most maxPixels.
std::optional<TPlainBitmap> ReadPlainBitmapHeader(const std::uint8_t* header, std::size_t size,
                                                  std::uint64_t fileSize, std::uint64_t maxPixels);
