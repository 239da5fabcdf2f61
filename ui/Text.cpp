/*
 * Compares two names without regard to case, one character at a time.
 */
#include "ui/Text.h"

#include <algorithm>
#include <cwctype>

namespace {

bool SameChar(wchar_t a, wchar_t b) {
  if (a == b) return true;
  // ASCII letters are folded by hand, without the C locale.
  if (a < 0x80 && b < 0x80) {
    if (a >= L'A' && a <= L'Z') a += 32;
    if (b >= L'A' && b <= L'Z') b += 32;
    return a == b;
  }
  return std::towlower(a) == std::towlower(b);
}

} // namespace

bool SameText(std::wstring_view a, std::wstring_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), SameChar);
}
