#include "taskbar/TaskTextColors.h"

TTaskTextColors TaskTextColorsForSkin(const std::wstring& skinName) {
  if (skinName == L"UltraFX2") return {RGBColor(0, 255, 0), RGBColor(0, 255, 0)};
  if (skinName == L"Nextgen_blue") return {RGBColor(0, 0, 0), RGBColor(255, 255, 255)};
  return {RGBColor(96, 129, 35), RGBColor(136, 136, 68)};
}
