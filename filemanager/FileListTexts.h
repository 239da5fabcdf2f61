#pragma once
// The texts of the file list: sizes with their units, modification dates,
// and the ASCII-only upper-casing that sorting and type-ahead use.
#include <cstdint>
#include <string>
#include <string_view>

#include "startup/OsServices.h"

// Only a-z change; every other character stays as it is.
inline wchar_t UpperAscii(wchar_t c) { return c >= L'a' && c <= L'z' ? wchar_t(c - (L'a' - L'A')) : c; }
std::wstring UpperAscii(std::wstring_view text);

// Whether a name is empty once blanks and control characters are trimmed.
bool IsBlankName(std::wstring_view name);

// Ordinal comparison of the ASCII-upper-cased texts: -1, 0 or 1.
int CompareUpperAscii(std::wstring_view a, std::wstring_view b);
// Whether text, ASCII-upper-cased, begins with prefix, ASCII-upper-cased.
bool StartsWithUpperAscii(std::wstring_view text, std::wstring_view prefix);

// The size column: bytes as they are below 1024, then K with one decimal and
// M, G, T with two, rounded half away from zero; five or six divisions by 1024
// show the plain number again. decimalSeparator is the locale's.
std::wstring FileSizeText(std::uint64_t bytes, wchar_t decimalSeparator);

// File times count 100-nanosecond intervals since 1601-01-01. Converts one to
// calendar fields; false when the platform could not (the value does not fit
// a signed 64-bit count) or the year lies beyond 9999, where a date-time of
// the classic kind ends.
bool FileTimeToDateTime(std::uint64_t fileTime, TDateTime& out);
