#include "base/PathNames.h"

namespace {

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// Position after the last separator or drive colon.
std::size_t NameStart(const std::wstring& path) {
  std::size_t i = path.find_last_of(L"\\/:");
  return i == std::wstring::npos ? 0 : i + 1;
}

} // namespace

std::wstring ChangeFileExt(const std::wstring& path, const std::wstring& ext) {
  std::size_t dot = path.rfind(L'.');
  if (dot == std::wstring::npos || dot < NameStart(path)) return path + ext;
  return path.substr(0, dot) + ext;
}

std::wstring ExtractFileDir(const std::wstring& path) {
  std::size_t end = NameStart(path);
  // Drop the separator unless it is the root's ("C:\", "\") or part of "\\".
  if (end > 1 && IsSeparator(path[end - 1]) && !IsSeparator(path[end - 2]) && path[end - 2] != L':') --end;
  return path.substr(0, end);
}

std::wstring ExtractFileName(const std::wstring& path) { return path.substr(NameStart(path)); }
