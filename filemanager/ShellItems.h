#pragma once
// The records of the file list and what the list asks of the shell folder it
// shows. Item identifier lists (id lists) are opaque here: the shell makes
// them, the records own them, and they go back to the shell's allocator.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "base/Text.h"

using TIdListFree = void (*)(void*);
// An owned id list; empty for none.
using TIdList = std::unique_ptr<void, TIdListFree>;
inline TIdList NoIdList() { return TIdList(nullptr, [](void*) {}); }

// An error the shell reported (its message text); raised to the caller.
class EShellError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
  explicit EShellError(const std::wstring& message) : std::runtime_error(Utf8FromWide(message)) {}
};

constexpr std::uint32_t FileAttributeHidden = 0x2;
constexpr std::uint32_t FileAttributeSystem = 0x4;
constexpr std::uint32_t FileAttributeDirectory = 0x10;

// An entry's directory data; all zero when it could not be read.
struct TFindData {
  std::wstring FileName;
  std::uint32_t Attributes = 0;
  std::uint64_t Size = 0;
  std::uint64_t LastWriteTime = 0; // UTC file time
};

// One entry of the shown folder.
struct TShellItem {
  TIdList AbsolutePidl = NoIdList();  // from the desktop root; set with the details
  TIdList RelativePidl = NoIdList();  // as the folder's enumeration gave it; none for ".."
  bool DetailsPending = false;
  std::wstring Name;
  std::wstring Extension;             // without its dot
  std::wstring TypeText;              // at most 80 characters
  std::int32_t IconIndex = 0;
  std::uint32_t FileAttributes = 0;
  // Sizes stay 64-bit integers: a 32-bit float cannot tell sizes above 16 MB
  // apart, which would sort them wrongly.
  std::uint64_t FileSize = 0;
  std::uint64_t Modified = 0;         // local file time; 0 = unknown
  // Whether the shell calls the entry a folder, asked once: sorting asks it
  // for every comparison.
  std::optional<bool> IsFolder;

  // The ".." record is the one entry the folder did not enumerate.
  bool IsUpRecord() const { return !RelativePidl; }
};

constexpr std::int32_t UpIconIndex = 0xFFFF;
constexpr std::size_t MaxTypeTextLength = 80;

// The folder a list shows, as the list asks it. The Win32 side wraps the
// shell folder object and the folder's absolute id list.
class IFileListFolder {
public:
  virtual ~IFileListFolder() = default;
  // Every entry (folders, files and hidden ones) in the folder's own order,
  // one per call; an empty id list ends the enumeration. Throws EShellError
  // when the enumeration cannot start.
  virtual std::function<TIdList()> Enumerate() = 0;
  // The shell's normal display name of an entry.
  virtual std::wstring DisplayNameOf(const void* relative) = 0;
  virtual bool IsFolder(const void* relative) = 0;
  // The entry's directory data; left zero when it cannot be read.
  virtual void FindData(const void* relative, TFindData& out) = 0;
  // The folder's own id list joined with an entry's.
  virtual TIdList Absolute(const void* relative) = 0;
  // The index of the entry's small icon in the system image list.
  virtual std::int32_t SmallIconIndex(const void* relative, const void* absolute) = 0;
  // The shell's type description of the entry; fd is its directory data
  // (empty when unreadable), which names the type of a file-system entry
  // without another look at the disk.
  virtual std::wstring TypeName(const void* absolute, const TFindData& fd) = 0;
  // A UTC file time in local time; nothing when it cannot be converted.
  virtual std::optional<std::uint64_t> ToLocalFileTime(std::uint64_t utc) = 0;
};
