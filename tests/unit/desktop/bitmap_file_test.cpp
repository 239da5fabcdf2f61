/*
 * Checks which bitmap headers ReadPlainBitmapHeader accepts and what it reads from them. Bytes
 * turns a THeader into the raw header that a file would begin with, and the tests pass those bytes
 * on together with a separately stated file size, so no pixel data has to be built. A result
 * without a value means the bitmap is refused.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "desktop/BitmapFile.h"

namespace {

struct THeader {
  // The defaults make an acceptable picture, so a case names only the fields it changes.
  // Designated initialisers must follow the order of declaration here.
  int Width = 4, Height = 3, Bits = 24;
  std::uint32_t Compression = 0, InfoSize = 40, Offset = 54;
  std::uint16_t Planes = 1;
  char Magic[2] = {'B', 'M'};
};

std::vector<std::uint8_t> Bytes(const THeader& h) {
  std::vector<std::uint8_t> b(kBitmapHeaderBytes, 0);
  auto put32 = [&](std::size_t at, std::uint32_t v) {
    // Low byte first. A negative number arrives as its two's complement, so a height of -3 is
    // stored as FD FF FF FF.
    for (int i = 0; i < 4; ++i) b[at + i] = std::uint8_t(v >> (8 * i));
  };
  b[0] = std::uint8_t(h.Magic[0]), b[1] = std::uint8_t(h.Magic[1]);
  put32(10, h.Offset);
  put32(14, h.InfoSize);
  put32(18, std::uint32_t(h.Width));
  put32(22, std::uint32_t(h.Height));
  b[26] = std::uint8_t(h.Planes), b[27] = 0;
  b[28] = std::uint8_t(h.Bits), b[29] = std::uint8_t(h.Bits >> 8);
  put32(30, h.Compression);
  return b;
}

// A 4 x 3 picture of 24 bits has rows of 12 bytes; one of 5 x 3 rows of 16.
constexpr std::uint64_t kWhole = 54 + 12 * 3;

TEST(PlainBitmapHeader, AcceptsOnlyWhatCanBeReadStraightFromTheFile) {
  const struct {
    const char* what;
    THeader h;
    std::uint64_t fileSize;
    bool plain;
  } cases[] = {
      {"24 bits, bottom-up", {}, kWhole, true},
      {"32 bits", {.Bits = 32}, 54 + 16 * 3, true},
      {"a later, longer info header", {.InfoSize = 124, .Offset = 14 + 124}, 14 + 124 + 36, true},
      {"rows cut off by the file's end", {}, kWhole - 1, false},
      {"pixels said to start inside the header", {.Offset = 50}, kWhole, false},
      {"8 bits with a palette", {.Bits = 8}, 2000, false},
      {"run-length coded", {.Compression = 1}, kWhole, false},
      {"bit fields", {.Bits = 32, .Compression = 3}, 2000, false},
      {"the old core header", {.InfoSize = 12}, kWhole, false},
      {"two planes", {.Planes = 2}, kWhole, false},
      {"no width", {.Width = 0}, kWhole, false},
      {"no rows", {.Height = 0}, kWhole, false},
      {"a negative width", {.Width = -4}, kWhole, false},
      {"not a bitmap file", {.Magic = {'P', 'K'}}, kWhole, false},
      {"more pixels than allowed", {.Width = 1000, .Height = 1001}, 1u << 30, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto b = Bytes(c.h);
    // At most 1,000,000 pixels are allowed. 1000 x 1001 makes 1,001,000, and its file size of 1 <<
    // 30 is ample, so only this limit can refuse it.
    EXPECT_EQ(ReadPlainBitmapHeader(b.data(), b.size(), c.fileSize, 1'000'000).has_value(), c.plain);
  }
}

TEST(PlainBitmapHeader, ReadsSizeRowOrderAndStride) {
  auto b = Bytes({.Width = 5, .Height = -3});
  const auto top = ReadPlainBitmapHeader(b.data(), b.size(), 54 + 16 * 3, 100);
  ASSERT_TRUE(top);
  EXPECT_EQ(top->Width, 5);
  // The stored -3 comes back as 3 rows; its sign survives only in BottomUp.
  EXPECT_EQ(top->Height, 3);
  EXPECT_FALSE(top->BottomUp);
  EXPECT_EQ(top->Stride(), 16u);
  EXPECT_EQ(top->PixelOffset, 54u);
  b = Bytes({});
  EXPECT_TRUE(ReadPlainBitmapHeader(b.data(), b.size(), kWhole, 100)->BottomUp);
  EXPECT_FALSE(ReadPlainBitmapHeader(b.data(), b.size() - 1, kWhole, 100)) << "a header cut short";
}

} // namespace
