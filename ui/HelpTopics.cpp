/*
 * Turns the topic list into a map, line by line: the first two blank-separated fields are context
 * and page, and the rest is ignored.
 */
#include "ui/HelpTopics.h"

namespace {

// Treating the carriage return as blank keeps it off a page name that ends a CRLF line.
bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r'; }

// The next run of non-blank characters from pos; pos moves past it.
std::wstring_view NextField(std::wstring_view line, std::size_t& pos) {
  while (pos < line.size() && IsBlank(line[pos])) ++pos;
  const std::size_t start = pos;
  while (pos < line.size() && !IsBlank(line[pos])) ++pos;
  return line.substr(start, pos - start);
}

} // namespace

THelpTopics ParseHelpTopics(std::wstring_view text) {
  THelpTopics topics;
  while (!text.empty()) {
    const std::size_t end = text.find(L'\n');
    const std::wstring_view line = text.substr(0, end);
    text = end == std::wstring_view::npos ? std::wstring_view() : text.substr(end + 1);
    std::size_t pos = 0;
    const std::wstring_view number = NextField(line, pos);
    const std::wstring_view page = NextField(line, pos);
    // Nine digits at most keep context below 1,000,000,000, within a 32-bit int.
    if (number.empty() || number.size() > 9 || page.empty()) continue;
    int context = 0;
    bool digits = true;
    for (wchar_t c : number) {
      if (c < L'0' || c > L'9') { digits = false; break; }
      context = context * 10 + (c - L'0');
    }
    // A comment line fails the digit test; emplace leaves an existing entry alone, so the first
    // line for a context wins.
    if (digits) topics.emplace(context, std::wstring(page));
  }
  return topics;
}
