// The clock's formats from the real locale: the system's long time format,
// translated into the pattern language, formats a moment as the system does.
#include <windows.h>

#include <gtest/gtest.h>

#include "startup/win/OsServicesWin.h"
#include "taskbar/win/LocaleFormats.h"

TEST(LocaleFormats, TranslatedLongTimeMatchesTheSystem) {
  const TFormatSettings s = SystemFormatSettings();
  EXPECT_FALSE(s.LongMonthNames[0].empty());
  EXPECT_FALSE(s.ShortDayNames[0].empty());
  for (TDateTime t : {TDateTime{2024, 1, 3, 3, 14, 5, 9, 0}, TDateTime{2024, 12, 31, 2, 0, 0, 7, 0},
                      TDateTime{2024, 6, 9, 0, 9, 59, 0, 0}}) {
    EXPECT_EQ(FormatDateTime(s.LongTimeFormat, t, s), OsClock().LongTime(t))
        << "pattern " << testing::PrintToString(s.LongTimeFormat);
    EXPECT_EQ(FormatDateTime(L"ddddd", t, s), OsClock().ShortDate(t));
    // the default clock format: the day of the month, "|", then the time
    EXPECT_EQ(FormatDateTime(DefaultTimeFormat(s), t, s), std::to_wstring(t.Day) + L"| " + OsClock().LongTime(t));
  }
}
