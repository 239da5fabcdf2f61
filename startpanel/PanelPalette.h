#pragma once
// The colours with which the start panel's lists and menus (and the file
// list) are drawn. The taskbar holds them; the skin selection sets them.
// The defaults are those of every skin without a scheme of its own.
#include <cstdint>
#include <vector>

#include "base/Color.h"

// A colour that names one of the system's colours instead of a value; it is
// turned into the system's current value where it is drawn.
inline constexpr TColor kSystemColorFlag = 0x80000000u;
constexpr TColor SystemColorRef(int index) { return kSystemColorFlag | TColor(index); }
constexpr bool IsSystemColorRef(TColor c) { return (c & kSystemColorFlag) != 0; }
constexpr int SystemColorIndex(TColor c) { return int(c & 0xFF); }
inline constexpr int kSysColorWindow = 5;    // window background
inline constexpr int kSysColorGrayText = 17; // grey (disabled) text

struct TPanelPalette {
  // Behind the selected list entry, top to bottom; two colours or more.
  std::vector<TColor> PanelGradient{RGBColor(236, 245, 196), RGBColor(202, 222, 132)};
  TColor PanelTextColor = RGBColor(96, 129, 35);
  TColor PanelSelTextColor = RGBColor(136, 136, 68);
  TColor PanelFrameColor = RGBColor(150, 193, 47);
  TColor PanelArrowColor = SystemColorRef(kSysColorGrayText);
  TColor PanelBackColor = SystemColorRef(kSysColorWindow);
  std::uint8_t MenuTextOffset = 3; // vertical offset of menu item captions
};
