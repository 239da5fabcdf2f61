#pragma once
// The clock's date-time patterns, in the classic Pascal FormatDateTime
// language:
//   d dd ddd dddd      day, two-digit day, short and long day name
//   ddddd dddddd       the short and long date format
//   m mm mmm mmmm      month, two-digit month, short and long month name;
//                      m or mm right after an hour (h, hh) is the minute
//   yy yyyy            two- and four-digit year
//   h hh n nn s ss     hour, minute, second (one or two digits)
//   z zzz              milliseconds
//   am/pm a/p ampm     12-hour clock for the hour before; the marker as
//                      written, or the locale's AM and PM texts for ampm
//   c t tt             short date and long time, short time, long time
//   / :                the locale's date and time separators
//   '...' "..."        literal text
// A pattern is compiled once and then formats into a reused buffer, so a
// clock tick allocates nothing.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "startup/OsServices.h"

// The locale's names and formats; the formats are in the pattern language
// (the Win32 side translates the system's pictures with PictureToPattern).
struct TFormatSettings {
  std::array<std::wstring, 12> ShortMonthNames, LongMonthNames; // January first
  std::array<std::wstring, 7> ShortDayNames, LongDayNames;      // Sunday first
  std::wstring TimeAMString = L"AM", TimePMString = L"PM";
  wchar_t DateSeparator = L'/', TimeSeparator = L':';
  std::wstring ShortDateFormat = L"m/d/yyyy";
  std::wstring LongDateFormat = L"dddd, mmmm d, yyyy";
  std::wstring ShortTimeFormat = L"h:nn ampm";
  std::wstring LongTimeFormat = L"h:nn:ss ampm";
};

// English names and United States formats.
TFormatSettings EnglishFormatSettings();

class TDateTimePattern {
public:
  // Output beyond this many characters is cut off.
  static constexpr size_t MaxLength = 255;

  TDateTimePattern() = default;
  TDateTimePattern(const std::wstring& pattern, const TFormatSettings& settings) { Compile(pattern, settings); }

  // An empty pattern formats as "c".
  void Compile(const std::wstring& pattern, const TFormatSettings& settings);
  // Replaces out's content; keeps its capacity, so a buffer used again does
  // not allocate.
  void Format(const TDateTime& t, std::wstring& out) const;
  std::wstring Format(const TDateTime& t) const;

private:
  enum class TOp : std::uint8_t {
    Literal, Day, ShortDayName, LongDayName, Month, ShortMonthName, LongMonthName,
    Year2, Year4, Hour, Hour12, Minute, Second, Millisecond, AmPm, SkipIfMidnight,
  };
  struct TStep {
    TOp Op;
    std::uint8_t Digits;
    std::uint32_t Start, Length;       // Literal: pool range; AmPm: the AM text
    std::uint32_t PmStart, PmLength;   // AmPm: the PM text; SkipIfMidnight: steps to skip
  };
  void CompileText(const std::wstring& f, int depth);
  void AddLiteral(const wchar_t* text, size_t length);
  void AddStep(TOp op, int digits = 0);
  std::uint32_t AddToPool(const std::wstring& text);

  std::vector<TStep> steps_;
  std::wstring pool_; // literal texts
  size_t mergeBarrier_ = 0;
  TFormatSettings settings_;
};

// One-off formatting (compiles the pattern each time).
std::wstring FormatDateTime(const std::wstring& pattern, const TDateTime& t, const TFormatSettings& settings);

// Translates a Windows date or time picture (d dd ddd dddd, M MM MMM MMMM,
// y yy yyyy, g gg, h hh H HH, m mm, s ss, t tt, 'quoted text') into the
// pattern language. The separators say which ":" and "/" of the picture may
// stay as separators. A 12-hour picture without a marker after the hour
// formats with 24 hours: the pattern language knows the 12-hour clock only
// from a marker that follows the hour.
std::wstring PictureToPattern(const std::wstring& picture, wchar_t dateSeparator = L'/',
                              wchar_t timeSeparator = L':');

// The clock's format when the configuration has none: "d| " followed by the
// long time format.
std::wstring DefaultTimeFormat(const TFormatSettings& settings);
