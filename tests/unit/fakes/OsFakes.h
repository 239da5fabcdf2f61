#pragma once
// In-memory stand-ins for the OS services, for unit tests.
#include <map>
#include <set>
#include <string>

#include "startup/OsServices.h"

// Files as byte strings. Paths in readOnly refuse writes, paths in unreadable
// refuse reads, the way a locked or protected file does.
class TFakeFileStore : public IFileStore {
public:
  std::map<std::wstring, std::string> Files;
  std::set<std::wstring> ReadOnly, Unreadable;
  int Reads = 0, Writes = 0, Replaces = 0;

  bool Exists(const std::wstring& path) override { return Files.count(path) != 0; }
  std::optional<std::string> Read(const std::wstring& path) override {
    ++Reads;
    if (Unreadable.count(path)) throw EFileError(L"Cannot open file \"" + path + L"\". Access is denied.");
    auto it = Files.find(path);
    if (it == Files.end()) return std::nullopt;
    return it->second;
  }
  void Write(const std::wstring& path, const std::string& bytes) override {
    if (ReadOnly.count(path)) throw EFileError(L"Cannot create file \"" + path + L"\". Access is denied.");
    ++Writes;
    Files[path] = bytes;
  }
  void Replace(const std::wstring& path, const std::string& bytes) override {
    if (ReadOnly.count(path)) throw EFileError(L"Cannot write file \"" + path + L"\". Access is denied.");
    ++Replaces;
    Files[path] = bytes;
  }
};

// Latin-1: every byte is the character of the same number, so bytes survive
// a decode and encode unchanged; characters above 0xFF become "?".
class TLatin1CodePage : public ICodePage {
public:
  std::string ToAnsi(const std::wstring& text) override {
    std::string out;
    out.reserve(text.size());
    for (wchar_t c : text) out += (c >= 0 && c <= 0xFF) ? char(static_cast<unsigned char>(c)) : '?';
    return out;
  }
  std::wstring FromAnsi(const std::string& bytes) override {
    std::wstring out;
    out.reserve(bytes.size());
    for (char c : bytes) out += wchar_t(static_cast<unsigned char>(c));
    return out;
  }
};

// A clock that stands still at a given moment and formats it plainly.
class TFakeClock : public IClock {
public:
  TDateTime Time{2024, 3, 9, 6, 14, 5, 7, 0};
  TDateTime Now() override { return Time; }
  std::wstring ShortDate(const TDateTime& t) override {
    return std::to_wstring(t.Day) + L"." + std::to_wstring(t.Month) + L"." + std::to_wstring(t.Year);
  }
  std::wstring LongDate(const TDateTime& t) override { return L"day " + ShortDate(t); }
  std::wstring LongTime(const TDateTime& t) override {
    auto two = [](int v) { return (v < 10 ? L"0" : L"") + std::to_wstring(v); };
    return two(t.Hour) + L":" + two(t.Minute) + L":" + two(t.Second);
  }
};
