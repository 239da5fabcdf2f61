#pragma once
// The text colours of task buttons that each skin brings: the normal one
// (the panel text colour of the skin's palette) and the one of the active
// window's button (the palette's selected text colour).
#include <string>

#include "ui/Skin.h"

struct TTaskTextColors {
  TColor Normal;
  TColor Active;
};

// By the skin's name, compared exactly; unknown names get the default pair.
TTaskTextColors TaskTextColorsForSkin(const std::wstring& skinName);
