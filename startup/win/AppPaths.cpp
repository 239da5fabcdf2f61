#include "startup/win/AppPaths.h"

#include <windows.h>

#include "startup/win/OsServicesWin.h"

std::wstring ExeFullPath() {
  // GetModuleFileNameW cuts the path silently when the buffer is short;
  // grow until the whole path fits.
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    DWORD n = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
    if (n == 0) throw EFileError(L"ExeFullPath: " + SystemErrorMessage(GetLastError()));
    if (n < path.size()) {
      path.resize(n);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

std::wstring ExeFolder() {
  // Always without the last backslash, even at a drive's root ("C:"), because
  // every data path is built as the folder followed by "\Name".
  std::wstring path = ExeFullPath();
  std::size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

std::wstring ConfigFileName() { return ChangeFileExt(ExeFullPath(), L".ini"); }

std::wstring LogFileName() { return ChangeFileExt(ExeFullPath(), L".log"); }

TIniFile OpenConfig() { return TIniFile(ConfigFileName(), OsFiles(), OsCodePage()); }
