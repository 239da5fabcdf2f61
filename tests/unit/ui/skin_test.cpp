/*
 * Checks that skin text is read into named looks, that bad values do little harm, and that text
 * without a skin section is refused while the loaded skin stays in force.
 */
#include <gtest/gtest.h>

#include "ui/Skin.h"

TEST(Skin, ReadsLooksCaseBlindAndKeepsDefaultsForBadValues) {
  TSkinData skin;
  skin.LoadFromText(
      "; a comment\r\n[Skin]\r\nName=Test\r\nFont=Tahoma\r\n"
      "[Panel]\r\nFace=#ECF5C4|202,222,132\r\nBorder=Lowered\r\nText=#608123\r\n"
      "[button]\r\nface=#zzzzzz\r\nTextDown=255,0,0\r\nBorder=sideways\r\n");
  EXPECT_EQ(skin.Name(), "Test");
  EXPECT_EQ(skin.FontName(), "Tahoma");
  const TSkinLook& panel = skin.Look("panel");
  // A bar separates the colours of a face, and each may use either notation.
  ASSERT_EQ(panel.Face.size(), 2u);
  EXPECT_EQ(panel.Face[0], RGBColor(0xEC, 0xF5, 0xC4));
  EXPECT_EQ(panel.Face[1], RGBColor(202, 222, 132));
  EXPECT_EQ(panel.Border, TSkinBorder::Lowered);
  EXPECT_EQ(panel.Text, RGBColor(0x60, 0x81, 0x23));
  const TSkinLook& button = skin.Look("button");
  // An unreadable value leaves that field at its default without spoiling the rest of the section.
  EXPECT_EQ(button.Face, TSkinLook{}.Face);
  EXPECT_TRUE(button.HasTextDown);
  EXPECT_EQ(button.TextDown, RGBColor(255, 0, 0));
  EXPECT_EQ(button.Border, TSkinBorder::None);
  // Unknown looks fall back to the panel look.
  EXPECT_EQ(skin.Look("resizetoolpanel").Face, panel.Face);
}

TEST(Skin, RejectsFilesWithoutSkinSectionAndKeepsThePreviousSkin) {
  TSkinData skin;
  skin.LoadFromText("[Skin]\nName=First\n");
  // The length is given because the leading zero byte would otherwise end the string at once.
  EXPECT_THROW(skin.LoadFromText(std::string("\x00\xff[panel]\nFace=#000000", 20)), ESkinError);
  EXPECT_EQ(skin.Name(), "First");
  // The failed load must not count as a new generation.
  EXPECT_EQ(skin.Generation(), 1u);
}

TEST(Skin, ColorSyntax) {
  struct Case { const char* text; bool ok; TColor value; };
  // Exactly three numbers from 0 to 255, or # with six digits; blanks around numbers are allowed.
  const Case cases[] = {
      {"#FF0000", true, RGBColor(255, 0, 0)}, {" 0, 128 ,255 ", true, RGBColor(0, 128, 255)},
      {"256,0,0", false, 0}, {"1,2", false, 0}, {"1,2,3,4", false, 0}, {"#FFF", false, 0}, {"", false, 0},
  };
  for (const Case& c : cases) {
    TColor v = 0;
    EXPECT_EQ(ParseSkinColor(c.text, v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
}
