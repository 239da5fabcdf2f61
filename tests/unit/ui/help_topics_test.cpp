/*
 * Checks that help topic text becomes a map from context number to page, with unusable lines
 * skipped instead of failing the whole text.
 */
#include <gtest/gtest.h>

#include "ui/HelpTopics.h"

TEST(HelpTopics, ContextsMapToPagesCommentsAndBrokenLinesAreSkipped) {
  const THelpTopics topics = ParseHelpTopics(
      L"# The help file's topics: help context, page, title.\r\n"
      L"0 index.html Velmora Shell\r\n"
      L"\r\n"
      L"  8\ttaskbar.html The taskbar\r\n"
      L"2 startpanel.html\n"
      L"8 other.html the first line for a context holds\n"
      L"x1 bad.html not a number\n"
      L"-3 bad.html negative\n"
      L"12345678901 bad.html too long\n"
      L"16\n"
      L"10 settings.html Settings"); // no line end at the end
  // Context 8 keeps its first page, and 16 is missing because its line names no page.
  const THelpTopics expected = {
      {0, L"index.html"}, {2, L"startpanel.html"}, {8, L"taskbar.html"}, {10, L"settings.html"}};
  EXPECT_EQ(topics, expected);
  EXPECT_TRUE(ParseHelpTopics(L"").empty());
}
