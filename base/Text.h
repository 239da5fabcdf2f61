#pragma once
// Text helpers shared by every subsystem: case-blind comparison of names
// (sections, keys, components, properties) and UTF-8 conversion for
// exception texts.
#include <exception>
#include <string>
#include <string_view>

bool SameText(std::wstring_view a, std::wstring_view b);

// Exception texts travel as UTF-8 in what(), so that file names and system
// messages outside the ANSI code page survive; these convert at the edges.
std::string Utf8FromWide(std::wstring_view text);
std::wstring WideFromUtf8(std::string_view text); // bad sequences become U+FFFD
// The text of a caught exception, for "Routine: message" log lines.
std::wstring ExceptionMessage(const std::exception& e);
