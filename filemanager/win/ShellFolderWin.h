#pragma once
// The shell's folders and id lists for the file list: the folder adapter
// behind IFileListFolder, and the id list helpers of navigation. All of it
// uses the wide shell calls, so names outside the ANSI code page work.
#include <windows.h>
#include <shlobj.h>

#include <map>
#include <string>

#include "base/win/Handles.h"
#include "filemanager/ShellItems.h"

// Takes ownership of an id list from the shell's allocator.
TIdList OwnIdList(LPITEMIDLIST pidl);
TIdList CopyIdList(const void* pidl);
inline PCIDLIST_ABSOLUTE AsPidl(const void* p) { return static_cast<PCIDLIST_ABSOLUTE>(p); }

// The message of a failed shell call.
[[noreturn]] void ThrowShellError(HRESULT hr);

TComPtr<IShellFolder> DesktopFolder();
// The special folder's id list (CSIDL_DRIVES: the computer's drive list).
TIdList SpecialFolderIdList(HWND owner, int csidl);
// Binds the desktop to a folder's id list; throws EShellError.
TComPtr<IShellFolder> BindToFolder(IShellFolder& desktop, const void* pidl);
// The file-system path of an id list, or nothing for a virtual folder.
bool PathOfIdList(const void* pidl, std::wstring& path);
// The desktop's normal display name of an absolute id list.
std::wstring DisplayNameOfIdList(IShellFolder& desktop, const void* pidl);
// Parses a path into an id list; an empty list when it cannot be parsed.
TIdList ParsePath(IShellFolder& desktop, HWND owner, const std::wstring& path);
// The id list without its last element; empty when nothing would remain.
TIdList ParentIdList(const void* pidl);

// One shell folder as the file list reads it. Under Wine the shell's display
// names and its information by id list cost a registry walk or a directory
// read per entry (about half a millisecond, more in big folders), so what
// the directory data already tells is taken from there:
// - type names of file-system entries come from their name and attributes;
// - icons are mapped through the folder, not bound again from the desktop;
// - whether the shell shows a file type's extension is asked once per
//   extension and folder, unless a desktop.ini may give single files names
//   of their own.
class TShellFolderView : public IFileListFolder {
public:
  // path: the folder's file-system path, empty for a virtual folder.
  TShellFolderView(TComPtr<IShellFolder> folder, TIdList absolute, HWND owner, std::wstring path);

  IShellFolder* Folder() const { return folder_.get(); }
  const void* IdList() const { return absolute_.get(); }

  std::function<TIdList()> Enumerate() override;
  std::wstring DisplayNameOf(const void* relative) override;
  bool IsFolder(const void* relative) override;
  void FindData(const void* relative, TFindData& out) override;
  TIdList Absolute(const void* relative) override;
  std::int32_t SmallIconIndex(const void* relative, const void* absolute) override;
  std::wstring TypeName(const void* absolute, const TFindData& fd) override;
  std::optional<std::uint64_t> ToLocalFileTime(std::uint64_t utc) override;

private:
  std::wstring ShellDisplayName(const void* relative);

  TComPtr<IShellFolder> folder_;
  TIdList absolute_;
  HWND owner_;
  bool nameCache_ = false;
  std::map<std::wstring, bool> hidesExtension_; // by upper-cased extension
};
