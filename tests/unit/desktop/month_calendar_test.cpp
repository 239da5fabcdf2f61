#include <gtest/gtest.h>

#include <vector>

#include "desktop/MonthCalendar.h"

namespace {

struct TText {
  int X, Y;
  std::wstring Text;
  TColor Brush, Color;
  bool Bold;
};

// Records every text with the canvas state it was drawn in.
class TRecordingCanvas : public ICalendarCanvas {
public:
  std::vector<TText> Texts;
  void SetBrushColor(TColor c) override { brush_ = c; }
  void SetTextColor(TColor c) override { color_ = c; }
  void SetBold() override { bold_ = true; }
  void PutText(int x, int y, const std::wstring& t) override { Texts.push_back({x, y, t, brush_, color_, bold_}); }

  // The day cells (below the header), in drawing order.
  std::vector<TText> Cells() const { return {Texts.begin() + 7, Texts.end()}; }

private:
  TColor brush_ = 0xFFFFFF, color_ = 0;
  bool bold_ = false;
};

TCalendarLocale Locale(int firstDay) {
  return {firstDay, {L"Su", L"Mo", L"Tu", L"We", L"Th", L"Fr", L"Sa"}};
}

TDateTime Date(int y, int m, int d) {
  TDateTime t;
  t.Year = y, t.Month = m, t.Day = d;
  return t;
}

TRecordingCanvas Draw(int y, int m, int d, int firstDay, TPoint origin = {5, 5}) {
  TRecordingCanvas c;
  DrawMonthCalendar(c, origin, Date(y, m, d), Locale(firstDay));
  return c;
}

int Weekday(long days) { return int(((days % 7) + 7 + 4) % 7); } // 0 = Sunday

TEST(MonthCalendar, FirstCellFollowsTheTruncatingRuleOfTheExamples) {
  const struct {
    int y, m, d;
    const wchar_t* first;
  } cases[] = {
      {2024, 1, 3, L"25"},  // Wednesday: one row of December, then 1 January
      {2024, 2, 1, L"22"},  // Thursday 1 and Friday 2 February start a week earlier
      {2024, 2, 2, L"22"},
      {2024, 2, 3, L"29"},  // from Saturday 3 February on
      {2024, 2, 29, L"29"},
  };
  for (const auto& c : cases) {
    auto cells = Draw(c.y, c.m, c.d, 0).Cells();
    ASSERT_FALSE(cells.empty());
    EXPECT_EQ(cells[0].Text, c.first) << c.m << "/" << c.d;
  }
  auto jan = Draw(2024, 1, 3, 0).Cells();
  EXPECT_EQ(jan[0].Color, kCalendarOtherMonthText);
  EXPECT_EQ(jan[7].Text, L"1"); // row 1, column 0
  EXPECT_EQ(jan[7].X, 5 + 4);
  EXPECT_EQ(jan[7].Y, 5 + 23 + 15);
  EXPECT_EQ(jan[7].Color, kCalendarDayText);
}

TEST(MonthCalendar, HeaderStartsWithTheLocalesFirstDayAndEverythingIsBold) {
  for (int f : {0, 6, 3}) {
    auto t = Draw(2024, 1, 3, f, {10, 20}).Texts;
    const std::vector<std::wstring> names{L"Su", L"Mo", L"Tu", L"We", L"Th", L"Fr", L"Sa"};
    for (int i = 0; i < 7; ++i) {
      EXPECT_EQ(t[i].Text, names[(f + 1 + i) % 7]) << f;
      EXPECT_EQ(t[i].X, 10 + 4 + 23 * i);
      EXPECT_EQ(t[i].Y, 22);
      EXPECT_EQ(t[i].Color, kCalendarHeaderText);
      EXPECT_EQ(t[i].Brush, kCalendarBack);
    }
    for (const auto& x : t) EXPECT_TRUE(x.Bold);
  }
}

TEST(MonthCalendar, TodaySundaysAndTheDaysAroundTheMonthHaveTheirColours) {
  // 31 January 2024 is the last day: the February days drawn after it keep
  // today's yellow; the December days before 1 January keep the header's.
  auto cells = Draw(2024, 1, 31, 0).Cells();
  bool sawLast = false;
  for (const auto& c : cells) {
    const int col = (c.X - 9) / 23;
    if (c.Color == kCalendarOtherMonthText) {
      EXPECT_EQ(c.Brush, sawLast ? kCalendarToday : kCalendarBack) << c.Text;
      continue;
    }
    const int day = std::stoi(c.Text);
    EXPECT_EQ(c.Brush, day == 31 ? kCalendarToday : kCalendarBack) << day;
    EXPECT_EQ(c.Color, col == 6 ? kCalendarSundayText : kCalendarDayText) << day;
    if (day == 31) sawLast = true;
  }
  EXPECT_TRUE(sawLast);
  // With Sunday first, Sunday is column 0.
  for (const auto& c : Draw(2024, 1, 3, 6).Cells()) {
    if (c.Color != kCalendarOtherMonthText) {
      EXPECT_EQ(c.Color == kCalendarSundayText, c.X == 9) << c.Text;
    }
  }
}

TEST(MonthCalendar, DrawingStopsBeforeARowThatStartsInTheNextMonth) {
  // November 2023, Monday first: the row after 27-30 November + 1-3
  // December would start on 4 December and is not drawn.
  auto nov = Draw(2023, 11, 15, 0).Cells();
  EXPECT_EQ(nov.back().Text, L"3");
  EXPECT_EQ(nov.size() % 7, 0u);
  // December 2023: the row after 25-31 December starts on 1 January.
  auto dec = Draw(2023, 12, 15, 0).Cells();
  EXPECT_EQ(dec.back().Text, L"31");
  EXPECT_EQ(dec.size(), 5u * 7);
}

TEST(MonthCalendar, EveryDayOfTheMonthIsDrawnOnceInItsWeekdayColumn) {
  // Over three years and every first day of the week: the grid starts on
  // that day, holds some of the previous month, shows the whole month and
  // never a row that begins in the next month.
  for (int f = 0; f < 7; ++f) {
    for (long day = DaysFromCivil(2023, 1, 1); day <= DaysFromCivil(2025, 12, 31); ++day) {
      int y, m, d;
      CivilFromDays(day, y, m, d);
      auto cells = Draw(y, m, d, f).Cells();
      ASSERT_GE(cells.size(), 7u);
      ASSERT_LE(cells.size(), 42u);
      EXPECT_EQ(cells[0].Color, kCalendarOtherMonthText);
      int expectDay = 1;
      for (std::size_t i = 0; i < cells.size(); ++i) {
        const auto& c = cells[i];
        EXPECT_EQ(c.X, 9 + 23 * int(i % 7));
        EXPECT_EQ(c.Y, 28 + 15 * int(i / 7));
        if (c.Color == kCalendarOtherMonthText) continue;
        ASSERT_EQ(c.Text, std::to_wstring(expectDay)) << y << "-" << m << "-" << d << " f" << f;
        // Column 0 is the locale's first day ((f + 1) mod 7, 0 = Sunday).
        EXPECT_EQ(Weekday(DaysFromCivil(y, m, expectDay)), int((f + 1 + i % 7) % 7));
        ++expectDay;
      }
      int last, lm, ly;
      CivilFromDays(DaysFromCivil(m == 12 ? y + 1 : y, m % 12 + 1, 1) - 1, ly, lm, last);
      EXPECT_EQ(expectDay, last + 1) << y << "-" << m << "-" << d << " f" << f;
    }
  }
}

TEST(MonthCalendar, CivilDaysRoundTripAndFirstDayDigit) {
  for (long day = -800000; day < 800000; day += 997) {
    int y, m, d;
    CivilFromDays(day, y, m, d);
    EXPECT_EQ(DaysFromCivil(y, m, d), day);
  }
  EXPECT_EQ(DaysFromCivil(1970, 1, 1), 0);
  EXPECT_EQ(Weekday(DaysFromCivil(2024, 1, 3)), 3);
  EXPECT_EQ(ParseFirstDayOfWeek(L"6"), 6);
  for (const wchar_t* bad : {L"", L"7", L"x", L"10", L"-1"}) EXPECT_EQ(ParseFirstDayOfWeek(bad), 0) << bad;
}

} // namespace
