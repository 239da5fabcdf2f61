#include "startpanel/win/FoldGlyphs.h"

#include <cstdint>
#include <cstring>

#include "base/win/Handles.h"

namespace {

// A 16 x 16 chevron of two strokes, pointing down or up, in dark grey.
TIcon Chevron(bool down) {
  BITMAPV5HEADER bh{};
  bh.bV5Size = sizeof bh;
  bh.bV5Width = 16;
  bh.bV5Height = -16;
  bh.bV5Planes = 1;
  bh.bV5BitCount = 32;
  bh.bV5Compression = BI_RGB;
  void* bits = nullptr;
  TBitmap color;
  {
    TWindowDC screen(nullptr);
    color.reset(CreateDIBSection(screen.get(), reinterpret_cast<BITMAPINFO*>(&bh), DIB_RGB_COLORS, &bits, nullptr, 0));
  }
  if (!color || !bits) return TIcon();
  auto* px = static_cast<std::uint32_t*>(bits);
  std::memset(px, 0, 16 * 16 * 4);
  constexpr std::uint32_t ink = 0xFF404040; // opaque, premultiplied
  for (int stroke = 0; stroke < 2; ++stroke) {
    for (int i = 0; i < 5; ++i) {
      // Two rows thick, from x 3 to 7 and from 12 down to 8, meeting in the middle.
      const int y0 = 5 + i + stroke * 3;
      const int y = down ? y0 : 15 - y0;
      for (int x : {3 + i, 12 - i, 4 + i, 11 - i})
        if (y >= 0 && y < 16) px[y * 16 + x] = ink;
    }
  }
  TBitmap mask(CreateBitmap(16, 16, 1, 1, nullptr));
  ICONINFO ii{TRUE, 0, 0, mask.get(), color.get()};
  return TIcon(CreateIconIndirect(&ii));
}

} // namespace

void AddFoldGlyphs(HIMAGELIST list) {
  for (bool down : {true, false}) {
    TIcon glyph = Chevron(down);
    ImageList_AddIcon(list, glyph ? glyph.get() : LoadIconW(nullptr, IDI_APPLICATION));
  }
}
