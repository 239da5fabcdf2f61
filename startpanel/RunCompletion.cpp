/*
 * Turns half-typed text into full suggestions: the part up to the last separator names a folder to
 * read, and that same part is put before each name found. What follows the separator is not used
 * for filtering here.
 */
#include "startpanel/RunCompletion.h"

#include <algorithm>
#include <cwctype>

namespace {

bool LessWithoutCase(const std::wstring& a, const std::wstring& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](wchar_t x, wchar_t y) {
    return std::towlower(static_cast<wint_t>(x)) < std::towlower(static_cast<wint_t>(y));
  });
}

} // namespace

std::vector<std::wstring> RunBoxCompletions(IFolderReader& reader, const std::wstring& typed) {
  const std::size_t separator = typed.find_last_of(L"\\/");
  if (separator == std::wstring::npos) return {};
  // "C:\Wi" gives the prefix "C:\" and the folder "C:", so an entry "Windows" becomes
  // "C:\Windows".
  const std::wstring prefix = typed.substr(0, separator + 1);
  // The reader adds its own separator; "C:" then lists the drive's root.
  std::wstring folder = prefix.substr(0, separator);
  // The quote goes from the folder only, since the prefix must still match the typed text.
  if (!folder.empty() && folder.front() == L'"') folder.erase(0, 1);
  std::vector<std::wstring> out;
  for (const TFolderItem& item : ReadFolderEntries(reader, folder))
    if (!item.Hidden) out.push_back(prefix + item.Name);
  std::sort(out.begin(), out.end(), LessWithoutCase);
  return out;
}
