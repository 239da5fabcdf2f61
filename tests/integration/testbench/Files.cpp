/*
 * Reads, writes, copies and deletes files for the tests. ReadAnsiText takes the bytes from
 * ReadBytes and converts them to UTF-16; ReadAnsiLines splits that text, and IniRead and
 * TextsByLeadingNumber work on the lines, so an unreadable file looks to them like one without
 * lines. IniWrite goes through the Windows profile functions instead. CopyTree and DeleteTree
 * recurse into subfolders and carry on past an entry that fails.
 */
#include "testbench/Files.h"

#include <algorithm>
#include <utility>

#include "ui/Component.h"
#include "base/win/Handles.h"

std::optional<std::string> ReadBytes(const std::wstring& path) {
  // Sharing read, write and delete lets this open a file that another process still holds open for
  // writing, such as a log in use.
  TFileHandle f(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, 0, nullptr));
  if (!f) return std::nullopt;
  std::string bytes;
  char buf[65536];
  DWORD got = 0;
  while (ReadFile(f.get(), buf, sizeof(buf), &got, nullptr) && got) bytes.append(buf, got);
  return bytes;
}

bool WriteBytes(const std::wstring& path, const std::string& bytes) {
  // CREATE_ALWAYS drops the old content, and share mode 0 keeps others from opening the file until
  // the handle closes.
  TFileHandle f(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
  if (!f) return false;
  DWORD put = 0;
  return WriteFile(f.get(), bytes.data(), DWORD(bytes.size()), &put, nullptr) && put == bytes.size();
}

static std::wstring FromAnsi(const std::string& s) {
  if (s.empty()) return {};
  // The first call only measures. As the length is passed explicitly, the count holds no
  // terminator and fits the string exactly. Empty text has to return earlier, because the
  // conversion fails on a length of 0.
  int n = MultiByteToWideChar(CP_ACP, 0, s.data(), int(s.size()), nullptr, 0);
  std::wstring w(n, L'\0');
  MultiByteToWideChar(CP_ACP, 0, s.data(), int(s.size()), w.data(), n);
  return w;
}

static std::string ToAnsi(const std::wstring& w) {
  if (w.empty()) return {};
  // Characters the code page lacks are replaced by its default character or a near match, so a
  // round trip through ToAnsi and FromAnsi can change text.
  int n = WideCharToMultiByte(CP_ACP, 0, w.data(), int(w.size()), nullptr, 0, nullptr, nullptr);
  std::string s(n, '\0');
  WideCharToMultiByte(CP_ACP, 0, w.data(), int(w.size()), s.data(), n, nullptr, nullptr);
  return s;
}

std::optional<std::wstring> ReadAnsiText(const std::wstring& path) {
  auto bytes = ReadBytes(path);
  if (!bytes) return std::nullopt;
  // The configuration file turns UTF-8 (with the mark) once it holds
  // names the code page cannot.
  if (bytes->rfind("\xEF\xBB\xBF", 0) == 0) {
    const std::string utf8 = bytes->substr(3);
    if (utf8.empty()) return std::wstring();
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
    std::wstring w(std::size_t(n > 0 ? n : 0), L'\0');
    if (n > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), w.data(), n);
    return w;
  }
  return FromAnsi(*bytes);
}

bool WriteAnsiText(const std::wstring& path, const std::wstring& text) { return WriteBytes(path, ToAnsi(text)); }

std::vector<std::wstring> ReadAnsiLines(const std::wstring& path) {
  std::vector<std::wstring> lines;
  auto text = ReadAnsiText(path);
  if (!text) return lines;
  size_t start = 0;
  // "a\r\n\r\nb\r\n" gives "a", "" and "b": blank lines inside are kept, but the final line break
  // adds no extra line.
  while (start < text->size()) {
    size_t end = text->find(L'\n', start);
    // A last line without a line break runs to the end of the text; start then becomes size + 1,
    // which ends the loop.
    if (end == std::wstring::npos) end = text->size();
    std::wstring line = text->substr(start, end - start);
    if (!line.empty() && line.back() == L'\r') line.pop_back();
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

static std::wstring Trim(const std::wstring& s) {
  size_t a = s.find_first_not_of(L" \t");
  if (a == std::wstring::npos) return {};
  size_t b = s.find_last_not_of(L" \t");
  // Both positions are inclusive, hence the + 1: in "  a b " a is 2 and b is 4, which gives the 3
  // characters "a b".
  return s.substr(a, b - a + 1);
}

std::optional<std::wstring> IniRead(const std::wstring& path, const std::wstring& section, const std::wstring& key) {
  bool inSection = false;
  for (const std::wstring& raw : ReadAnsiLines(path)) {
    std::wstring line = Trim(raw);
    if (line.empty() || line[0] == L';') continue;
    if (line[0] == L'[') {
      size_t close = line.find(L']');
      // For "[Main]" close is 5, so 4 characters from position 1 are taken. A header without "]"
      // also ends the current section, and a later header with the same name opens it again.
      inSection = close != std::wstring::npos && SameText(Trim(line.substr(1, close - 1)), section);
      continue;
    }
    if (!inSection) continue;
    size_t eq = line.find(L'=');
    // Only the first "=" splits the line, so "a = b=c" has the value "b=c". The first matching key
    // wins.
    if (eq != std::wstring::npos && SameText(Trim(line.substr(0, eq)), key)) return Trim(line.substr(eq + 1));
  }
  return std::nullopt;
}

bool IniWrite(const std::wstring& path, const std::wstring& section, const std::wstring& key,
              const std::wstring& value) {
  // The pointers are never null, so an empty value is stored as an empty value; a null one would
  // delete the key. A path without a folder would refer to the Windows folder.
  return WritePrivateProfileStringW(section.c_str(), key.c_str(), value.c_str(), path.c_str()) != FALSE;
}

bool FileExists(const std::wstring& path) {
  DWORD a = GetFileAttributesW(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

bool DirExists(const std::wstring& path) {
  DWORD a = GetFileAttributesW(path.c_str());
  // INVALID_FILE_ATTRIBUTES has all bits set, the directory bit too, so without the first test a
  // missing path would pass for a folder.
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

std::wstring JoinPath(const std::wstring& dir, const std::wstring& name) {
  if (dir.empty()) return name;
  wchar_t last = dir.back();
  return last == L'\\' || last == L'/' ? dir + name : dir + L"\\" + name;
}

bool MakeDirs(const std::wstring& path) {
  if (path.empty() || DirExists(path)) return true;
  size_t slash = path.find_last_of(L"\\/");
  // Parents are made first. In "C:\a" the slash is at 2, so the recursion stops there and never
  // tries to create the drive itself.
  if (slash != std::wstring::npos && slash > 2 && !MakeDirs(path.substr(0, slash))) return false;
  // The folder may have appeared since the check above, which counts as success.
  return CreateDirectoryW(path.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}

bool CopyTree(const std::wstring& src, const std::wstring& dst) {
  if (!MakeDirs(dst)) return false;
  WIN32_FIND_DATAW fd;
  TFindHandle find(FindFirstFileW(JoinPath(src, L"*").c_str(), &fd));
  if (!find) return true; // an empty folder
  bool ok = true;
  do {
    std::wstring name = fd.cFileName;
    if (name == L"." || name == L"..") continue;
    std::wstring from = JoinPath(src, name), to = JoinPath(dst, name);
    // The copy stands before "&& ok" so that it still runs after an earlier failure; the other way
    // round, the rest would be skipped.
    if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ok = CopyTree(from, to) && ok;
    else ok = CopyFileW(from.c_str(), to.c_str(), FALSE) && ok;
  } while (FindNextFileW(find.get(), &fd));
  return ok;
}

bool DeleteTree(const std::wstring& path) {
  // A path that is no folder is deleted as a file, and one that does not exist already counts as
  // gone.
  if (!DirExists(path)) return !FileExists(path) || DeleteFileW(path.c_str());
  WIN32_FIND_DATAW fd;
  {
    // The inner block closes the search handle before RemoveDirectoryW runs; an open search can
    // keep the folder from going away.
    TFindHandle find(FindFirstFileW(JoinPath(path, L"*").c_str(), &fd));
    if (find) {
      do {
        std::wstring name = fd.cFileName;
        if (name == L"." || name == L"..") continue;
        std::wstring item = JoinPath(path, name);
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) DeleteTree(item);
        else {
          // DeleteFileW refuses read-only files, so the attribute is cleared first.
          SetFileAttributesW(item.c_str(), FILE_ATTRIBUTE_NORMAL);
          DeleteFileW(item.c_str());
        }
      } while (FindNextFileW(find.get(), &fd));
    }
  }
  RemoveDirectoryW(path.c_str());
  // Failures further down are not collected: whatever could not be deleted keeps this folder from
  // being removed, and that shows here.
  return !DirExists(path);
}

std::vector<std::wstring> TextsByLeadingNumber(const std::wstring& path) {
  std::vector<std::pair<unsigned long long, std::wstring>> lines;
  for (const std::wstring& line : ReadAnsiLines(path)) {
    size_t space = line.find(L' ');
    // A line without a space is skipped, but stoull throws if the text before the space does not
    // begin with a number.
    if (space != std::wstring::npos) lines.emplace_back(std::stoull(line.substr(0, space)), line.substr(space + 1));
  }
  // Numbers compare by value, so 9 comes before 10. Pairs with equal numbers are ordered by their
  // text, not by their place in the file.
  std::stable_sort(lines.begin(), lines.end());
  std::vector<std::wstring> texts;
  for (auto& l : lines) texts.push_back(l.second);
  return texts;
}
