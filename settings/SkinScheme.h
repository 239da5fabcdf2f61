#pragma once
// The colour scheme that comes with a skin's name: the panel palette for what
// the shell draws itself and the five system colours of captions and
// selections that a skin sets when the shell stands in for a running
// standard shell.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "base/Color.h"

// A colour of the scheme: a value, or one of the system's colours by index.
struct TSchemeColor {
  TColor Value = 0;
  int SystemIndex = -1; // >= 0: the system colour of that index
  static TSchemeColor System(int index) { return {0, index}; }
  bool IsSystem() const { return SystemIndex >= 0; }
  friend bool operator==(const TSchemeColor&, const TSchemeColor&) = default;
};

inline constexpr int kSysColorWindowIndex = 5;    // COLOR_WINDOW
inline constexpr int kSysColorGrayTextIndex = 17; // COLOR_GRAYTEXT

// The five system colours a skin sets, in the order they are set and written.
inline constexpr int kSkinSysColorCount = 5;
inline constexpr std::array<int, kSkinSysColorCount> kSkinSysColorIndexes = {2, 27, 9, 13, 14};
// Their value names under "Control Panel\Colors" and keys in [WinSettings].
inline constexpr std::array<const wchar_t*, kSkinSysColorCount> kSkinSysColorNames = {
    L"ActiveTitle", L"GradientActiveTitle", L"TitleText", L"Hilight", L"HilightText"};

struct TSkinScheme {
  std::vector<TColor> PanelGradient; // top to bottom
  TColor PanelTextColor = 0;
  TColor PanelSelTextColor = 0;
  TColor PanelFrameColor = 0;
  TSchemeColor PanelArrowColor;
  TSchemeColor PanelBackColor;
  std::uint8_t MenuTextOffset = 0;
  // Active caption, its gradient, caption text, selection, selected text.
  std::array<TColor, kSkinSysColorCount> SysColors{};
};

// By the skin's name, compared exactly: "UltraFX2", "Nextgen_blue", or the
// scheme of every other name.
TSkinScheme SkinSchemeByName(const std::wstring& skinName);
