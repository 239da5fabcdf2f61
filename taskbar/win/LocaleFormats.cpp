/*
 * Fills the settings from the English defaults, then replaces each text with the user's locale
 * value where the system supplies one. The separators must be set before the formats, because the
 * pattern lambda passes them to PictureToPattern.
 */
#include "taskbar/win/LocaleFormats.h"

#include <windows.h>

namespace {

std::wstring LocaleText(LCTYPE type, const wchar_t* fallback) {
  wchar_t buf[128];
  int n = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, type, buf, int(std::size(buf)));
  // The count includes the terminating null: 0 means failure and 1 an empty text, and both take
  // the fallback. With a non-empty fallback the result therefore has a first character, which the
  // separators rely on.
  return n > 1 ? std::wstring(buf, size_t(n - 1)) : std::wstring(fallback);
}

} // namespace

TFormatSettings SystemFormatSettings() {
  TFormatSettings s = EnglishFormatSettings();
  for (int i = 0; i < 12; ++i) {
    s.ShortMonthNames[i] = LocaleText(LOCALE_SABBREVMONTHNAME1 + i, s.ShortMonthNames[i].c_str());
    s.LongMonthNames[i] = LocaleText(LOCALE_SMONTHNAME1 + i, s.LongMonthNames[i].c_str());
  }
  // The locale counts days from Monday (SDAYNAME1) to Sunday (SDAYNAME7).
  for (int i = 0; i < 7; ++i) {
    // Slot 0 holds Sunday: i = 0 gives 6 (SDAYNAME7), i = 1 gives 0 (SDAYNAME1, Monday).
    int localeDay = (i + 6) % 7;
    s.ShortDayNames[i] = LocaleText(LOCALE_SABBREVDAYNAME1 + localeDay, s.ShortDayNames[i].c_str());
    s.LongDayNames[i] = LocaleText(LOCALE_SDAYNAME1 + localeDay, s.LongDayNames[i].c_str());
  }
  s.TimeAMString = LocaleText(LOCALE_S1159, L"AM");
  s.TimePMString = LocaleText(LOCALE_S2359, L"PM");
  s.DateSeparator = LocaleText(LOCALE_SDATE, L"/")[0];
  s.TimeSeparator = LocaleText(LOCALE_STIME, L":")[0];
  auto pattern = [&](LCTYPE type, const wchar_t* fallback) {
    return PictureToPattern(LocaleText(type, fallback), s.DateSeparator, s.TimeSeparator);
  };
  s.ShortDateFormat = pattern(LOCALE_SSHORTDATE, L"M/d/yyyy");
  s.LongDateFormat = pattern(LOCALE_SLONGDATE, L"dddd, MMMM d, yyyy");
  s.LongTimeFormat = pattern(LOCALE_STIMEFORMAT, L"h:mm:ss tt");
  // The short time format is known from Windows 7 on; before, the long one
  // stands in.
  std::wstring longPicture = LocaleText(LOCALE_STIMEFORMAT, L"h:mm:ss tt");
  s.ShortTimeFormat = pattern(LOCALE_SSHORTTIME, longPicture.c_str());
  return s;
}
