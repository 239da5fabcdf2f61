#include "desktop/MonthCalendar.h"

long DaysFromCivil(int year, int month, int day) {
  year -= month <= 2;
  const long era = (year >= 0 ? year : year - 399) / 400;
  const long yoe = year - era * 400;
  const long doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void CivilFromDays(long days, int& year, int& month, int& day) {
  days += 719468;
  const long era = (days >= 0 ? days : days - 146096) / 146097;
  const long doe = days - era * 146097;
  const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long mp = (5 * doy + 2) / 153;
  day = int(doy - (153 * mp + 2) / 5 + 1);
  month = int(mp < 10 ? mp + 3 : mp - 9);
  year = int(yoe + era * 400 + (month <= 2));
}

int ParseFirstDayOfWeek(const std::wstring& digit) {
  if (digit.size() == 1 && digit[0] >= L'0' && digit[0] <= L'6') return digit[0] - L'0';
  return 0;
}

void DrawMonthCalendar(ICalendarCanvas& canvas, TPoint origin, const TDateTime& date, const TCalendarLocale& locale) {
  const int f = ((locale.FirstDayOfWeek % 7) + 7) % 7;
  const int sundayColumn = 6 - f;
  const long today = DaysFromCivil(date.Year, date.Month, date.Day);
  // 1 January 1970 was a Thursday: weekday 1 (Sunday) ... 7 (Saturday).
  const int dow = int(((today % 7) + 7 + 4) % 7) + 1;
  const int a = ((dow - f + 7) % 7) - 1;
  // C++ division truncates toward zero, as the grid's rule wants: in the
  // first days of a month (d - a from -6 to -1) the quotient is 0, which
  // starts the grid one week earlier than in the rest of the month.
  const long start = today - a - 7 * (((date.Day - a) / 7) + 1);

  canvas.SetBrushColor(kCalendarBack);
  canvas.SetBold();
  canvas.SetTextColor(kCalendarHeaderText);
  for (int i = 0; i < 7; ++i)
    canvas.PutText(origin.X + 4 + 23 * i, origin.Y + 2, locale.ShortDayNames[(f + 1 + i) % 7]);

  const int nextMonth = date.Month % 12 + 1;
  for (int r = 0; r < 6; ++r) {
    for (int c = 0; c < 7; ++c) {
      int y2, m2, d2;
      CivilFromDays(start + 7 * r + c + 1, y2, m2, d2);
      if (m2 == date.Month) {
        canvas.SetTextColor(c == sundayColumn ? kCalendarSundayText : kCalendarDayText);
        canvas.SetBrushColor(d2 == date.Day ? kCalendarToday : kCalendarBack);
      } else {
        if (c == 0 && m2 == nextMonth) return;
        // The brush keeps the colour of the cell drawn before.
        canvas.SetTextColor(kCalendarOtherMonthText);
      }
      canvas.PutText(origin.X + 4 + 23 * c, origin.Y + 23 + 15 * r, std::to_wstring(d2));
    }
  }
}
