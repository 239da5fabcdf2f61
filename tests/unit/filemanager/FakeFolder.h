#pragma once
// A shell folder in memory for the file list: entries with their directory
// data, and a count of what the list asked, by kind.
#include <map>
#include <string>
#include <vector>

#include "filemanager/ShellItems.h"

struct TFakeEntry {
  std::wstring FileName;       // of the directory data; empty: unreadable
  bool Folder = false;
  std::uint64_t Size = 0;
  std::uint64_t WriteTime = 0; // UTC file time
  std::uint32_t Attributes = 0;
  std::wstring DisplayName;    // empty: the file name
  std::wstring TypeName = L"File";
  std::int32_t Icon = 3;
};

class TFakeFolder : public IFileListFolder {
public:
  std::vector<TFakeEntry> Entries;
  std::map<std::string, int> Asked;
  bool EnumerationFails = false;
  int FailTypeNameOf = -1;         // entry index whose type name raises
  std::int64_t LocalOffset = 0;    // added to UTC file times
  bool LocalTimeFails = false;

  explicit TFakeFolder(std::vector<TFakeEntry> entries = {}) : Entries(std::move(entries)) {}

  // Relative id lists hold the entry index; absolute ones the index + 1000.
  static TIdList Id(int v) { return TIdList(new int(v), [](void* p) { delete static_cast<int*>(p); }); }
  static int Index(const void* id) { return *static_cast<const int*>(id); }
  const TFakeEntry& Entry(const void* id) { return Entries.at(size_t(Index(id) % 1000)); }

  std::function<TIdList()> Enumerate() override {
    ++Asked["Enumerate"];
    if (EnumerationFails) throw EShellError(L"The device is not ready.");
    auto next = std::make_shared<int>(0);
    return [this, next]() { return *next < int(Entries.size()) ? Id((*next)++) : NoIdList(); };
  }
  std::wstring DisplayNameOf(const void* rel) override {
    ++Asked["DisplayNameOf"];
    const TFakeEntry& e = Entry(rel);
    return e.DisplayName.empty() ? e.FileName : e.DisplayName;
  }
  bool IsFolder(const void* rel) override {
    ++Asked["IsFolder"];
    return Entry(rel).Folder;
  }
  void FindData(const void* rel, TFindData& out) override {
    ++Asked["FindData"];
    const TFakeEntry& e = Entry(rel);
    if (e.FileName.empty()) return;
    out.FileName = e.FileName;
    out.Attributes = e.Attributes | (e.Folder ? FileAttributeDirectory : 0);
    out.Size = e.Size;
    out.LastWriteTime = e.WriteTime;
  }
  TIdList Absolute(const void* rel) override {
    ++Asked["Absolute"];
    return Id(Index(rel) + 1000);
  }
  std::int32_t SmallIconIndex(const void*, const void* abs) override {
    ++Asked["SmallIconIndex"];
    return Entry(abs).Icon;
  }
  std::wstring TypeName(const void* abs, const TFindData&) override {
    ++Asked["TypeName"];
    if (Index(abs) - 1000 == FailTypeNameOf) throw EShellError(L"no type");
    return Entry(abs).TypeName;
  }
  std::optional<std::uint64_t> ToLocalFileTime(std::uint64_t utc) override {
    ++Asked["ToLocalFileTime"];
    if (LocalTimeFails) return std::nullopt;
    return utc + std::uint64_t(LocalOffset);
  }
};
