/*
 * Maps a skin's name to a fixed palette, built anew on each call. Each branch fills every field of
 * TSkinScheme, so a field added there needs a value in all three.
 */
#include "settings/SkinScheme.h"

TSkinScheme SkinSchemeByName(const std::wstring& skinName) {
  TSkinScheme s;
  if (skinName == L"UltraFX2") {
    // Three colours here, two in the other schemes; code that draws the gradient has to go by the
    // vector's size.
    s.PanelGradient = {RGBColor(0, 155, 3), RGBColor(0, 0, 0), RGBColor(0, 155, 3)};
    s.PanelTextColor = RGBColor(0, 255, 0);
    s.PanelSelTextColor = RGBColor(0, 255, 0);
    s.PanelFrameColor = RGBColor(0, 255, 0);
    s.PanelArrowColor = {RGBColor(4, 209, 4)};
    s.PanelBackColor = {RGBColor(0, 0, 0)};
    s.MenuTextOffset = 3;
    // The order follows kSkinSysColorIndexes: the first colour is for index 2, the last for index
    // 14.
    s.SysColors = {RGBColor(0, 0, 0), RGBColor(103, 103, 103), RGBColor(45, 255, 45), RGBColor(0, 0, 0),
                   RGBColor(0, 255, 0)};
  } else if (skinName == L"Nextgen_blue") {
    s.PanelGradient = {RGBColor(90, 90, 90), RGBColor(86, 86, 86)};
    s.PanelTextColor = RGBColor(0, 0, 0);
    s.PanelSelTextColor = RGBColor(255, 255, 255);
    s.PanelFrameColor = RGBColor(160, 182, 240);
    // Stored as an index rather than a value, so IsSystem() is true and Value stays 0.
    s.PanelArrowColor = TSchemeColor::System(kSysColorGrayTextIndex);
    s.PanelBackColor = TSchemeColor::System(kSysColorWindowIndex);
    s.MenuTextOffset = 0;
    s.SysColors = {RGBColor(0, 0, 0), RGBColor(162, 181, 244), RGBColor(255, 255, 255), RGBColor(90, 90, 90),
                   RGBColor(255, 255, 255)};
  } else {
    s.PanelGradient = {RGBColor(236, 245, 196), RGBColor(202, 222, 132)};
    s.PanelTextColor = RGBColor(96, 129, 35);
    s.PanelSelTextColor = RGBColor(136, 136, 68);
    s.PanelFrameColor = RGBColor(150, 193, 47);
    s.PanelArrowColor = TSchemeColor::System(kSysColorGrayTextIndex);
    s.PanelBackColor = TSchemeColor::System(kSysColorWindowIndex);
    s.MenuTextOffset = 3;
    s.SysColors = {RGBColor(160, 204, 11), RGBColor(143, 159, 51), RGBColor(255, 255, 255), RGBColor(218, 234, 163),
                   RGBColor(136, 136, 68)};
  }
  return s;
}
