#pragma once
// What a tray image shows: 16 x 16 pixels, premultiplied alpha, 0xAARRGGBB,
// rows top-down, ready for a 32-bit DIB and AlphaBlend. The host keeps these
// pixels only, never the sender's icon.
#include <array>
#include <cstdint>
#include <optional>

#include "tray/TrayRecord.h"

constexpr int kTrayIconSize = 16;
using TTrayPixels = std::array<std::uint32_t, kTrayIconSize * kTrayIconSize>;

// Wine's icon bits, scaled to 16 x 16 by averaging the source pixels that
// fall on each target pixel. 32-bit colour with any alpha set uses that alpha
// and ignores the mask; otherwise the mask decides. Colour depths 1, 24 and 32
// are understood; any other gives nothing (the image stays empty). Bytes that
// the sender did not send count as zero.
std::optional<TTrayPixels> RenderIconBits(const TTrayIconBits& bits);

// An icon drawn once on black and once on white: the difference is its
// transparency, the black drawing its premultiplied colour. This recovers
// alpha from masked and alpha icons alike.
TTrayPixels PixelsFromBlackWhite(const TTrayPixels& onBlack, const TTrayPixels& onWhite);
