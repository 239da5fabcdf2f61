#include "startup/win/OsServicesWin.h"

#include <windows.h>

#include <algorithm>
#include <climits>

#include "base/win/Handles.h"

std::wstring SystemErrorMessage(unsigned long code) {
  wchar_t* buffer = nullptr;
  DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                           nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring text = n && buffer ? std::wstring(buffer, n) : L"System error " + std::to_wstring(code) + L".";
  if (buffer) LocalFree(buffer);
  while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ')) text.pop_back();
  return text;
}

namespace {

[[noreturn]] void ThrowFileError(const wchar_t* what, const std::wstring& path, DWORD code) {
  throw EFileError(std::wstring(what) + L" \"" + path + L"\". " + SystemErrorMessage(code));
}

} // namespace

// --- TWinFileStore ---

bool TWinFileStore::Exists(const std::wstring& path) {
  DWORD attr = GetFileAttributesW(path.c_str());
  return attr != INVALID_FILE_ATTRIBUTES && !(attr & FILE_ATTRIBUTE_DIRECTORY);
}

std::optional<std::string> TWinFileStore::Read(const std::wstring& path) {
  // Others may keep the file open for writing (an editor, the other program
  // of the pair); share everything so that a read does not fail on them.
  TFileHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) {
    DWORD code = GetLastError();
    if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) return std::nullopt;
    ThrowFileError(L"Cannot open file", path, code);
  }
  std::string bytes;
  LARGE_INTEGER size{};
  if (GetFileSizeEx(file.get(), &size) && size.QuadPart > 0 && size.QuadPart < LLONG_MAX)
    bytes.reserve(static_cast<std::size_t>(size.QuadPart));
  // Read to the end rather than to the size seen at open: the file may grow.
  char chunk[65536];
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(file.get(), chunk, sizeof chunk, &got, nullptr)) ThrowFileError(L"Cannot read file", path, GetLastError());
    if (got == 0) break;
    bytes.append(chunk, got);
  }
  return bytes;
}

namespace {

void WriteAll(HANDLE file, const std::string& bytes, const std::wstring& path) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    DWORD part = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 20));
    DWORD written = 0;
    if (!WriteFile(file, bytes.data() + done, part, &written, nullptr) || written == 0)
      ThrowFileError(L"Cannot write file", path, GetLastError());
    done += written;
  }
}

} // namespace

void TWinFileStore::Write(const std::wstring& path, const std::string& bytes) {
  // OPEN_ALWAYS and SetEndOfFile rather than CREATE_ALWAYS: CREATE_ALWAYS
  // fails with "access denied" on a hidden or system file unless the same
  // attributes are passed, and rewriting in place keeps the file's security
  // and attributes.
  TFileHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) ThrowFileError(L"Cannot create file", path, GetLastError());
  WriteAll(file.get(), bytes, path);
  if (!SetEndOfFile(file.get())) ThrowFileError(L"Cannot write file", path, GetLastError());
}

void TWinFileStore::Replace(const std::wstring& path, const std::string& bytes) {
  // One fixed name beside the file: a crash between writing and renaming
  // leaves at most this one file, which the next write overwrites.
  const std::wstring temp = path + L".tmp";
  {
    TFileHandle file(CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) ThrowFileError(L"Cannot create file", temp, GetLastError());
    try {
      WriteAll(file.get(), bytes, temp);
      // On the disk before the rename, or a power cut could leave the new
      // name on empty data.
      if (!FlushFileBuffers(file.get())) ThrowFileError(L"Cannot write file", temp, GetLastError());
    } catch (...) {
      file.reset();
      DeleteFileW(temp.c_str());
      throw;
    }
  }
  // ReplaceFile keeps the old file's security; a file that is not there yet
  // is simply renamed into place.
  const DWORD attributes = GetFileAttributesW(path.c_str());
  BOOL done = attributes != INVALID_FILE_ATTRIBUTES
                  ? ReplaceFileW(path.c_str(), temp.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)
                  : MoveFileExW(temp.c_str(), path.c_str(), MOVEFILE_WRITE_THROUGH);
  if (!done) {
    DWORD code = GetLastError();
    DeleteFileW(temp.c_str());
    ThrowFileError(L"Cannot write file", path, code);
  }
  // Wine's ReplaceFile gives the file the new one's attributes: a hidden
  // configuration would turn visible.
  constexpr DWORD kKept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & kKept))
    SetFileAttributesW(path.c_str(), GetFileAttributesW(path.c_str()) | (attributes & kKept));
}

// --- TWinCodePage ---

std::string TWinCodePage::ToAnsi(const std::wstring& text) {
  if (text.empty()) return {};
  if (text.size() > INT_MAX / 4) throw EFileError(L"Text too long for the ANSI code page.");
  // Characters outside the code page become the code page's default ("?").
  int n = WideCharToMultiByte(CP_ACP, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(std::size_t(n > 0 ? n : 0), '\0');
  if (n > 0) WideCharToMultiByte(CP_ACP, 0, text.data(), int(text.size()), out.data(), n, nullptr, nullptr);
  return out;
}

std::wstring TWinCodePage::FromAnsi(const std::string& bytes) {
  if (bytes.empty()) return {};
  if (bytes.size() > INT_MAX) throw EFileError(L"Text too long for the ANSI code page.");
  int n = MultiByteToWideChar(CP_ACP, 0, bytes.data(), int(bytes.size()), nullptr, 0);
  std::wstring out(std::size_t(n > 0 ? n : 0), L'\0');
  if (n > 0) MultiByteToWideChar(CP_ACP, 0, bytes.data(), int(bytes.size()), out.data(), n);
  return out;
}

// --- TWinClock ---

namespace {

SYSTEMTIME ToSystemTime(const TDateTime& t) {
  SYSTEMTIME st{};
  st.wYear = WORD(t.Year);
  st.wMonth = WORD(t.Month);
  st.wDay = WORD(t.Day);
  st.wDayOfWeek = WORD(t.DayOfWeek);
  st.wHour = WORD(t.Hour);
  st.wMinute = WORD(t.Minute);
  st.wSecond = WORD(t.Second);
  st.wMilliseconds = WORD(t.Millisecond);
  return st;
}

std::wstring FormatDate(const TDateTime& t, DWORD flags) {
  SYSTEMTIME st = ToSystemTime(t);
  wchar_t buf[256];
  int n = GetDateFormatEx(LOCALE_NAME_USER_DEFAULT, flags, &st, nullptr, buf, 256, nullptr);
  return n > 0 ? std::wstring(buf, std::size_t(n - 1)) : std::wstring();
}

} // namespace

TDateTime TWinClock::Now() {
  SYSTEMTIME st{};
  GetLocalTime(&st);
  TDateTime t;
  t.Year = st.wYear;
  t.Month = st.wMonth;
  t.Day = st.wDay;
  t.DayOfWeek = st.wDayOfWeek;
  t.Hour = st.wHour;
  t.Minute = st.wMinute;
  t.Second = st.wSecond;
  t.Millisecond = st.wMilliseconds;
  return t;
}

std::wstring TWinClock::ShortDate(const TDateTime& t) { return FormatDate(t, DATE_SHORTDATE); }

std::wstring TWinClock::LongDate(const TDateTime& t) { return FormatDate(t, DATE_LONGDATE); }

std::wstring TWinClock::LongTime(const TDateTime& t) {
  SYSTEMTIME st = ToSystemTime(t);
  wchar_t buf[256];
  int n = GetTimeFormatEx(LOCALE_NAME_USER_DEFAULT, 0, &st, nullptr, buf, 256);
  return n > 0 ? std::wstring(buf, std::size_t(n - 1)) : std::wstring();
}

// --- Process-wide instances ---

TWinFileStore& OsFiles() {
  static TWinFileStore files;
  return files;
}

TWinCodePage& OsCodePage() {
  static TWinCodePage codePage;
  return codePage;
}

TWinClock& OsClock() {
  static TWinClock clock;
  return clock;
}
