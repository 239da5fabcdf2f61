#pragma once
// The desktop's month calendar: which text goes where, in which colours.
// The drawing surface and the locale come from outside, so the cells of any
// date and any first day of the week can be checked without a screen.
#include <array>
#include <string>

#include "base/Color.h"
#include "base/Geometry.h"
#include "startup/OsServices.h"

// What the calendar asks of a canvas. Text is drawn with an opaque
// background in the current brush colour, filling only the text's own box.
class ICalendarCanvas {
public:
  virtual ~ICalendarCanvas() = default;
  virtual void SetBrushColor(TColor color) = 0;
  virtual void SetTextColor(TColor color) = 0;
  // The font turns bold and stays so for the rest of the drawing.
  virtual void SetBold() = 0;
  virtual void PutText(int x, int y, const std::wstring& text) = 0;
};

struct TCalendarLocale {
  // 0 = Monday ... 6 = Sunday, as the locale stores it.
  int FirstDayOfWeek = 0;
  // Abbreviated day names, Sunday first.
  std::array<std::wstring, 7> ShortDayNames;
};

// The calendar's colours.
constexpr TColor kCalendarBack = RGBColor(217, 234, 147);
constexpr TColor kCalendarToday = RGBColor(245, 225, 112);
constexpr TColor kCalendarHeaderText = RGBColor(64, 0, 0);
constexpr TColor kCalendarDayText = RGBColor(0, 64, 0);
constexpr TColor kCalendarSundayText = RGBColor(250, 99, 114);
constexpr TColor kCalendarOtherMonthText = RGBColor(128, 128, 128);

// The locale's first-day digit ("0" Monday ... "6" Sunday); anything else
// reads as Monday.
int ParseFirstDayOfWeek(const std::wstring& digit);

// The header of day names and up to six rows of seven day numbers around
// date's month, with origin as the top left of the header text. The grid
// starts on the locale's first day of the week and holds at least one day
// of the previous month; drawing ends before a row that starts in the next
// month.
void DrawMonthCalendar(ICalendarCanvas& canvas, TPoint origin, const TDateTime& date, const TCalendarLocale& locale);

// Days since 1 January 1970 (negative before) and back; the proleptic
// Gregorian calendar.
long DaysFromCivil(int year, int month, int day);
void CivilFromDays(long days, int& year, int& month, int& day);
