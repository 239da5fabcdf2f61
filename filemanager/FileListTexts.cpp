#include "filemanager/FileListTexts.h"

#include <algorithm>

std::wstring UpperAscii(std::wstring_view text) {
  std::wstring out(text);
  for (wchar_t& c : out) c = UpperAscii(c);
  return out;
}

bool IsBlankName(std::wstring_view name) {
  return std::all_of(name.begin(), name.end(), [](wchar_t c) { return c <= L' '; });
}

int CompareUpperAscii(std::wstring_view a, std::wstring_view b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    // Code units compare unsigned, as bytes do in an ordinal comparison.
    const auto ca = static_cast<std::uint32_t>(static_cast<std::uint16_t>(UpperAscii(a[i])));
    const auto cb = static_cast<std::uint32_t>(static_cast<std::uint16_t>(UpperAscii(b[i])));
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

bool StartsWithUpperAscii(std::wstring_view text, std::wstring_view prefix) {
  if (prefix.size() > text.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (UpperAscii(text[i]) != UpperAscii(prefix[i])) return false;
  return true;
}

namespace {

void AppendDecimal(std::wstring& out, std::uint64_t v) { out += std::to_wstring(v); }

// value / 2^shift with the given number of decimals, rounded half away from
// zero. The quotient is a binary fraction, so this is exact: the classic
// float formatting of the same value gives the same digits.
std::wstring FixedPoint(std::uint64_t value, int shift, int decimals, wchar_t separator) {
  std::uint64_t whole = shift ? value >> shift : value;
  const std::uint64_t rest = shift ? value & ((std::uint64_t(1) << shift) - 1) : 0;
  std::uint64_t scale = 1;
  for (int i = 0; i < decimals; ++i) scale *= 10;
  std::uint64_t fraction = 0;
  if (shift) {
    // rest < 2^shift; for the shifts that carry decimals (at most 40) rest *
    // 100 * 2 stays far below 2^64. Without decimals only the half counts.
    const std::uint64_t scaled = rest * scale;
    fraction = scaled >> shift;
    const std::uint64_t remainder = scaled & ((std::uint64_t(1) << shift) - 1);
    if (remainder >= (std::uint64_t(1) << (shift - 1))) ++fraction;
    if (fraction == scale) { ++whole; fraction = 0; }
  }
  std::wstring out;
  AppendDecimal(out, whole);
  if (decimals > 0) {
    out += separator;
    std::wstring digits = std::to_wstring(fraction);
    out.append(size_t(decimals) - digits.size(), L'0');
    out += digits;
  }
  return out;
}

} // namespace

std::wstring FileSizeText(std::uint64_t bytes, wchar_t decimalSeparator) {
  int divisions = 0;
  while (divisions < 6 && (bytes >> (10 * divisions)) / 1024 != 0) ++divisions;
  static constexpr const wchar_t* kUnits[] = {L"", L" K", L" M", L" G", L" T"};
  switch (divisions) {
  case 1: return FixedPoint(bytes, 10, 1, decimalSeparator) + kUnits[1];
  case 2: case 3: case 4:
    return FixedPoint(bytes, 10 * divisions, 2, decimalSeparator) + kUnits[divisions];
  default: return FixedPoint(bytes, 10 * divisions, 0, decimalSeparator);
  }
}

bool FileTimeToDateTime(std::uint64_t fileTime, TDateTime& out) {
  if (fileTime >= (std::uint64_t(1) << 63)) return false;
  const std::uint64_t ms = fileTime / 10000;
  const std::int64_t days = std::int64_t(ms / 86400000);
  const std::uint64_t msOfDay = ms % 86400000;
  // Civil date from a day count (proleptic Gregorian), counted from
  // 0000-03-01 so that the leap day ends each cycle's year.
  const std::int64_t z = days + 584694; // days from 0000-03-01 to 1601-01-01
  const std::int64_t era = z / 146097;
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  const int day = int(doy - (153 * mp + 2) / 5 + 1);
  const int month = int(mp < 10 ? mp + 3 : mp - 9);
  const std::int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);
  if (year > 9999) return false;
  out.Year = int(year);
  out.Month = month;
  out.Day = day;
  out.DayOfWeek = int((days + 1) % 7); // 1601-01-01 was a Monday
  out.Hour = int(msOfDay / 3600000);
  out.Minute = int(msOfDay / 60000 % 60);
  out.Second = int(msOfDay / 1000 % 60);
  out.Millisecond = int(msOfDay % 1000);
  return true;
}
