// A start-up program stand-in: appends one line "<creation time> <name>" to
// marks.txt beside itself and ends, with " <arguments>" after the name when
// it got any. name is its own base name, so copies under different names
// (which need no arguments, as in a Policies "Run" list) tell apart who ran;
// a copy put in place of a system command shows how it was called. Programs are launched without waiting for each
// other; the process creation time gives the order in which they were
// started, whatever order their lines land in.
#include <windows.h>

#include <string>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR args, int) {
  wchar_t exe[MAX_PATH];
  DWORD n = GetModuleFileNameW(nullptr, exe, MAX_PATH);
  std::wstring path(exe, n);
  size_t slash = path.find_last_of(L'\\');
  std::wstring name = path.substr(slash + 1);
  name = name.substr(0, name.find_last_of(L'.'));
  std::wstring marks = path.substr(0, slash) + L"\\marks.txt";

  FILETIME created{}, exited, kernel, user;
  GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
  unsigned long long t = (unsigned long long)created.dwHighDateTime << 32 | created.dwLowDateTime;
  std::string line = std::to_string(t) + " ";
  for (wchar_t c : name) line += char(c); // our copies have ASCII names
  if (args && *args) {
    line += ' ';
    for (const wchar_t* p = args; *p; ++p) line += char(*p); // so do the commands they stand in for
  }
  line += "\r\n";

  for (int attempt = 0; attempt < 200; ++attempt) {
    HANDLE f = CreateFileW(marks.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, 0, nullptr);
    if (f != INVALID_HANDLE_VALUE) {
      DWORD put;
      WriteFile(f, line.data(), DWORD(line.size()), &put, nullptr);
      CloseHandle(f);
      return 0;
    }
    Sleep(10); // another marker holds the file: its write is a moment away
  }
  return 1;
}
