#include "taskbar/DateTimeFormat.h"

#include <gtest/gtest.h>

namespace {

// Wednesday, 3 January 2024, 14:05:09.007
const TDateTime kAfternoon{2024, 1, 3, 3, 14, 5, 9, 7};
const TDateTime kMidnight{2024, 1, 3, 3, 0, 0, 0, 0};

std::wstring Fmt(const std::wstring& pattern, const TDateTime& t = kAfternoon) {
  return FormatDateTime(pattern, t, EnglishFormatSettings());
}

TEST(DateTimeFormat, PatternLanguage) {
  const std::pair<const wchar_t*, const wchar_t*> cases[] = {
      {L"d| hh:nn:ss", L"3| 14:05:09"},
      {L"dd/mm/yyyy", L"03/01/2024"},
      {L"d.m.yy", L"3.1.24"},
      {L"y yyy", L"24 2024"},
      {L"ddd dddd aaa aaaa", L"Wed Wednesday Wed Wednesday"},
      {L"mmm mmmm", L"Jan January"},
      // m right after an hour is the minute, even across separators and
      // quoted text; after any other letter it is the month again
      {L"hh:mm", L"14:05"},
      {L"h:m", L"14:5"},
      {L"hh 'x' mm", L"14 x 05"},
      {L"hhmmm", L"1405"},
      {L"hh dd mm", L"14 03 01"},
      // 12-hour clock for the hour before a marker, in the marker's case
      {L"h:nn am/pm", L"2:05 pm"},
      {L"h:nn AM/PM", L"2:05 PM"},
      {L"h Am/pM", L"2 pM"},
      {L"h a/p", L"2 p"},
      {L"h ampm", L"2 PM"},
      {L"h hh am/pm", L"14 02 pm"},
      {L"h 'am/pm'", L"14 am/pm"},
      {L"z zzz zzzz", L"7 007 007"},
      {L"Hh", L"1414"},
      {L"'quoted d' \"it's\"", L"quoted d it's"},
      {L"'open ended", L"open ended"},
      {L"xq|!", L"xq|!"},
      // the locale's formats
      {L"ddddd", L"1/3/2024"},
      {L"dddddd", L"Wednesday, January 3, 2024"},
      {L"ddddddd", L"Wednesday, January 3, 2024"},
      {L"c", L"1/3/2024 2:05:09 PM"},
      {L"c'!'", L"1/3/2024 2:05:09 PM!"},
      {L"t", L"2:05 PM"},
      {L"tt", L"2:05:09 PM"},
      {L"", L"1/3/2024 2:05:09 PM"},
  };
  for (auto [pattern, expected] : cases) EXPECT_EQ(Fmt(pattern), expected) << testing::PrintToString(std::wstring(pattern));
}

TEST(DateTimeFormat, MidnightAndNoon) {
  EXPECT_EQ(Fmt(L"c", kMidnight), L"1/3/2024");
  EXPECT_EQ(Fmt(L"c'!'", kMidnight), L"1/3/2024!");
  EXPECT_EQ(Fmt(L"h am/pm", kMidnight), L"12 am");
  TDateTime noon = kMidnight;
  noon.Hour = 12;
  EXPECT_EQ(Fmt(L"h am/pm", noon), L"12 pm");
}

TEST(DateTimeFormat, LocaleSeparatorsAndNames) {
  TFormatSettings s = EnglishFormatSettings();
  s.DateSeparator = L'.';
  s.TimeSeparator = L'.';
  s.LongMonthNames[0] = L"Januar";
  EXPECT_EQ(FormatDateTime(L"dd/mm hh:nn mmmm", kAfternoon, s), L"03.01 14.05 Januar");
  s.DateSeparator = 0; // a locale without one
  EXPECT_EQ(FormatDateTime(L"dd/mm", kAfternoon, s), L"0301");
}

TEST(DateTimeFormat, HostileInputStaysBounded) {
  // a system format that names itself expands once, not without end
  TFormatSettings s = EnglishFormatSettings();
  s.ShortDateFormat = L"ddddd c";
  EXPECT_EQ(FormatDateTime(L"ddddd", kAfternoon, s), L"  ");
  // out-of-range fields give no names and plain numbers
  TDateTime bad{-5, 13, -1, 9, -3, 99, 61, 5000};
  EXPECT_EQ(Fmt(L"yy|yyyy|mmm|ddd|dd|hh|nn|ss|zzz", bad), L"95|-0005|||-01|-03|99|61|5000");
  // output stops at the length limit
  EXPECT_EQ(Fmt(std::wstring(1000, L'x')).size(), TDateTimePattern::MaxLength);
  std::wstring manyDates;
  for (int i = 0; i < 100; ++i) manyDates += L"c ";
  EXPECT_EQ(Fmt(manyDates).size(), TDateTimePattern::MaxLength);
}

TEST(DateTimeFormat, ReusedBufferDoesNotReallocate) {
  TDateTimePattern pattern(L"dddd d mmmm yyyy hh:nn:ss", EnglishFormatSettings());
  std::wstring buffer;
  pattern.Format(kMidnight, buffer);
  const wchar_t* data = buffer.data();
  TDateTime t = kMidnight;
  for (int month = 1; month <= 12; ++month) {
    t.Month = month;
    t.DayOfWeek = month % 7;
    pattern.Format(t, buffer);
    EXPECT_EQ(buffer.data(), data);
  }
  EXPECT_EQ(buffer, L"Friday 3 December 2024 00:00:00");
}

TEST(DateTimeFormat, WindowsPicturesTranslate) {
  struct Case {
    const wchar_t* picture;
    const wchar_t* pattern; // null: only the formatted result is checked
    const wchar_t* formatted;
  };
  const Case cases[] = {
      {L"HH:mm:ss", L"hh:nn:ss", L"14:05:09"},
      {L"H:mm", L"h:nn", L"14:05"},
      {L"h:mm:ss tt", L"h:nn:ss ampm", L"2:05:09 PM"},
      // the 12-hour clock needs a marker after the hour
      {L"tt hh:mm", L"ampm hh:nn", L"PM 14:05"},
      {L"hh:mm t", nullptr, L"02:05 P"},
      {L"HH.mm' Uhr'", nullptr, L"14.05 Uhr"},
      {L"hh 'o''clock'", nullptr, L"14 o'clock"},
      {L"HH'h'mm\"", nullptr, L"14h05\""},
      {L"dd.MM.yyyy", L"dd.mm.yyyy", L"03.01.2024"},
      {L"dddd, MMMM d, yyyy", nullptr, L"Wednesday, January 3, 2024"},
      {L"M/d/yy", L"m/d/yy", L"1/3/24"},
      {L"ggyyyy", L"yyyy", L"2024"},
      {L"'open", nullptr, L"open"},
  };
  for (const Case& c : cases) {
    std::wstring pattern = PictureToPattern(c.picture);
    if (c.pattern) {
      EXPECT_EQ(pattern, c.pattern);
    }
    EXPECT_EQ(Fmt(pattern), c.formatted) << testing::PrintToString(std::wstring(c.picture));
  }
  // a ":" that is not the locale's separator stays a colon
  EXPECT_EQ(Fmt(PictureToPattern(L"HH:mm", L'/', L'.')), L"14:05");
}

TEST(DateTimeFormat, DefaultClockFormatPutsTheDayFirst) {
  TFormatSettings s = EnglishFormatSettings();
  s.LongTimeFormat = PictureToPattern(L"HH:mm:ss");
  EXPECT_EQ(DefaultTimeFormat(s), L"d| hh:nn:ss");
  EXPECT_EQ(FormatDateTime(DefaultTimeFormat(s), kAfternoon, s), L"3| 14:05:09");
}

} // namespace
