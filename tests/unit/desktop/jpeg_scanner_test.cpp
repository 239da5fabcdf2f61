#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "desktop/JpegScanner.h"

namespace {

using TBytes = std::vector<std::uint8_t>;

// A JPEG's skeleton: start, an application segment, a frame header of
// width x height, a scan whose data holds a stuffed 0xFF and a restart
// marker, and the end.
TBytes Jpeg(int width, int height) {
  TBytes b = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x06, 'J', 'F', 'I', 'F'};
  b.insert(b.end(), {0xFF, 0xC0, 0x00, 0x0B, 8, std::uint8_t(height >> 8), std::uint8_t(height),
                     std::uint8_t(width >> 8), std::uint8_t(width), 1, 1, 0x11, 0});
  b.insert(b.end(), {0xFF, 0xC4, 0x00, 0x03, 0x00}); // a table between the header and the scan
  b.insert(b.end(), {0xFF, 0xDA, 0x00, 0x08, 1, 1, 0, 0, 63, 0});
  b.insert(b.end(), {0x12, 0xFF, 0x00, 0x34, 0xFF, 0xD0, 0x56, 0xFF, 0xFF, 0xD9});
  return b;
}

TJpegScanner Scan(const TBytes& b, std::size_t chunk) {
  TJpegScanner s;
  for (std::size_t i = 0; i < b.size(); i += chunk) s.Add(b.data() + i, std::min(chunk, b.size() - i));
  return s;
}

TEST(JpegScanner, ReadsTheFrameSizeAndTheEndInChunksOfAnySize) {
  const TBytes whole = Jpeg(30000, 20000);
  for (std::size_t chunk : {std::size_t(1), std::size_t(3), whole.size()}) {
    const TJpegScanner s = Scan(whole, chunk);
    EXPECT_TRUE(s.IsJpeg()) << chunk;
    EXPECT_TRUE(s.Complete()) << chunk;
    EXPECT_EQ(s.Width(), 30000) << chunk;
    EXPECT_EQ(s.Height(), 20000) << chunk;
  }
}

TEST(JpegScanner, CutOffAndForeignStreamsAreNotComplete) {
  const TBytes whole = Jpeg(640, 400);
  const struct {
    const char* what;
    TBytes bytes;
    bool jpeg;
  } cases[] = {
      {"cut in the scan data", TBytes(whole.begin(), whole.end() - 3), true},
      {"cut before the scan", TBytes(whole.begin(), whole.begin() + 30), true},
      // An end marker with no picture data before it is no whole picture.
      {"end right after the header", [&] {
         TBytes b(whole.begin(), whole.begin() + 23);
         b.insert(b.end(), {0xFF, 0xD9});
         return b;
       }(), true},
      {"no picture at all", TBytes{'T', 'h', 'i', 's', ' ', 'i', 's'}, false},
      {"a bitmap", TBytes{'B', 'M', 0, 0, 0, 0}, false},
      {"a segment length below two", TBytes{0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x01, 0xFF, 0xD9}, false},
  };
  for (const auto& c : cases) {
    const TJpegScanner s = Scan(c.bytes, 5);
    EXPECT_EQ(s.IsJpeg(), c.jpeg) << c.what;
    EXPECT_FALSE(s.Complete()) << c.what;
  }
}

} // namespace
