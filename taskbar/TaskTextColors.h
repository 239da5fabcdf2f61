#pragma once
// The text colours of task buttons: the normal one and the one of the active
// window's button. The skin file gives them in its "resizebutton" look (Text
// and TextDown); a skin that does not takes them from its panel palette.
#include "ui/Skin.h"

struct TTaskTextColors {
  TColor Normal;
  TColor Active;
  friend bool operator==(const TTaskTextColors&, const TTaskTextColors&) = default;
};

// Before any skin is applied: the default palette's text colours.
inline constexpr TTaskTextColors kDefaultTaskTextColors{RGBColor(96, 129, 35), RGBColor(136, 136, 68)};

// The skin's own colours where it gives them, the fallback's otherwise.
TTaskTextColors TaskTextColorsOf(const TSkinData& skin, const TTaskTextColors& fallback);
