/*
 * Checks the texts made from byte counts and the calendar fields made from 64-bit file times,
 * mostly at values where the rounding, the unit or the year changes. Expected values are written
 * out in full, so a changed rule shows up as a differing text or field.
 */
#include <gtest/gtest.h>

#include "filemanager/FileListTexts.h"

TEST(FileListTexts, SizeTextsWithUnitsAndRounding) {
  struct Case { std::uint64_t bytes; const wchar_t* text; };
  const Case cases[] = {
      {0, L"0"},
      {1023, L"1023"},
      {1024, L"1.0 K"},
      {1536, L"1.5 K"},
      {1280, L"1.3 K"},               // 1.25: half away from zero, not to even
      {1048575, L"1024.0 K"},         // rounds up past the unit boundary
      {1048576, L"1.00 M"},
      {1179648, L"1.13 M"},           // 1.125
      {5368709120ULL, L"5.00 G"},
      {1099511627776ULL, L"1.00 T"},
      {1125899906842624ULL, L"1"},    // five divisions: no decimals, no unit
      {1152921504606846976ULL, L"1"}, // six
      {~0ULL, L"16"},                 // the largest size: six divisions, 15.99.. rounded
  };
  for (const Case& c : cases) EXPECT_EQ(FileSizeText(c.bytes, L'.'), c.text) << c.bytes;
  // The decimal separator comes from the caller, so the same 1536 bytes read 1.5 K or 1,5 K.
  EXPECT_EQ(FileSizeText(1536, L','), L"1,5 K");
}

TEST(FileListTexts, FileTimesBecomeCalendarFieldsUpToTheYear9999) {
  // File times count steps of 100 ns from 1601-01-01, so 10000000 make a second and the 1230000
  // added below makes 123 ms.
  constexpr std::uint64_t kSecond = 10000000;
  TDateTime t;
  ASSERT_TRUE(FileTimeToDateTime(0, t));
  EXPECT_EQ((std::vector<int>{t.Year, t.Month, t.Day, t.DayOfWeek, t.Hour}), (std::vector<int>{1601, 1, 1, 1, 0}));
  ASSERT_TRUE(FileTimeToDateTime(13354466707ULL * kSecond + 1230000, t)); // 2024-03-09 14:05:07.123, a Saturday
  EXPECT_EQ((std::vector<int>{t.Year, t.Month, t.Day, t.DayOfWeek, t.Hour, t.Minute, t.Second, t.Millisecond}),
            (std::vector<int>{2024, 3, 9, 6, 14, 5, 7, 123}));
  ASSERT_TRUE(FileTimeToDateTime(12622780800ULL * kSecond - kSecond, t)); // 2000-12-31 23:59:59: leap year's end
  EXPECT_EQ((std::vector<int>{t.Year, t.Month, t.Day}), (std::vector<int>{2000, 12, 31}));
  // 265046774400 seconds reach 10000-01-01: one step earlier is still 9999, the value itself is
  // refused.
  ASSERT_TRUE(FileTimeToDateTime(265046774400ULL * kSecond - 1, t));
  EXPECT_EQ(t.Year, 9999);
  EXPECT_FALSE(FileTimeToDateTime(265046774400ULL * kSecond, t));
  EXPECT_FALSE(FileTimeToDateTime(1ULL << 63, t));
}
