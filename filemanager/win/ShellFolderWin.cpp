/*
 * Wraps the shell's folder and id list calls for the file manager and reads one folder's entries
 * for its list. The free functions turn paths into id lists and back, find parents and bind
 * folders, with the lists held in owning TIdList values. TShellFolderView then enumerates a bound
 * folder and answers for each entry its name, find data, icon and type. Binding, starting an
 * enumeration and joining id lists throw EShellError on failure, while questions about a single
 * entry fall back to an empty or default answer.
 */
#include "filemanager/win/ShellFolderWin.h"

#include <shellapi.h>
#include <shlwapi.h>

#include <memory>

#include "filemanager/FileListTexts.h"
#include "shellintegration/ShellUtils.h"
#include "startup/win/OsServicesWin.h"

namespace {

void FreeIdList(void* p) { CoTaskMemFree(p); }

PCUITEMID_CHILD AsChild(const void* p) { return static_cast<PCUITEMID_CHILD>(p); }

std::wstring StrRetText(STRRET& s, PCUITEMID_CHILD pidl) {
  // Room for 520 characters; when the conversion fails, the name comes back empty rather than as
  // an error.
  wchar_t buffer[MAX_PATH * 2];
  // StrRetToBufW takes each form (wide string, offset into the id list, ANSI
  // string) and frees the wide one.
  if (FAILED(StrRetToBufW(&s, pidl, buffer, ARRAYSIZE(buffer)))) return {};
  return buffer;
}

} // namespace

TIdList OwnIdList(LPITEMIDLIST pidl) { return TIdList(pidl, FreeIdList); }

TIdList CopyIdList(const void* pidl) {
  if (!pidl) return NoIdList();
  return OwnIdList(ILClone(AsPidl(pidl)));
}

void ThrowShellError(HRESULT hr) {
  throw EShellError(SystemErrorMessage(static_cast<unsigned long>(hr)));
}

TComPtr<IShellFolder> DesktopFolder() {
  TComPtr<IShellFolder> desktop;
  HRESULT hr = SHGetDesktopFolder(desktop.put());
  if (FAILED(hr)) ThrowShellError(hr);
  return desktop;
}

TIdList SpecialFolderIdList(HWND owner, int csidl) {
  LPITEMIDLIST pidl = nullptr;
  HRESULT hr = SHGetSpecialFolderLocation(owner, csidl, &pidl);
  if (FAILED(hr)) ThrowShellError(hr);
  return OwnIdList(pidl);
}

TComPtr<IShellFolder> BindToFolder(IShellFolder& desktop, const void* pidl) {
  TComPtr<IShellFolder> folder;
  // The desktop binds to itself only as itself: an empty id list.
  if (ILIsEmpty(AsPidl(pidl))) {
    // The returned pointer releases one reference when it goes, so the caller's desktop needs an
    // extra one here.
    desktop.AddRef();
    *folder.put() = &desktop;
    return folder;
  }
  HRESULT hr = desktop.BindToObject(AsChild(pidl), nullptr, IID_IShellFolder, folder.put_void());
  if (FAILED(hr)) ThrowShellError(hr);
  if (!folder) ThrowShellError(E_FAIL);
  return folder;
}

bool PathOfIdList(const void* pidl, std::wstring& path) {
  wchar_t buffer[MAX_PATH * 2] = {};
  // An empty buffer counts as failure too. On failure path keeps its old value, so callers must go
  // by the result.
  if (!SHGetPathFromIDListW(AsPidl(pidl), buffer) || !buffer[0]) return false;
  path = buffer;
  return true;
}

std::wstring DisplayNameOfIdList(IShellFolder& desktop, const void* pidl) {
  STRRET s{};
  if (FAILED(desktop.GetDisplayNameOf(AsChild(pidl), SHGDN_NORMAL, &s))) return {};
  return StrRetText(s, AsChild(pidl));
}

// Failure is an ordinary outcome here, as the text may be something the user typed, so it gives an
// empty list instead of an exception.
TIdList ParsePath(IShellFolder& desktop, HWND owner, const std::wstring& path) {
  if (path.empty()) return NoIdList();
  std::wstring text = path; // ParseDisplayName wants a writable string
  LPITEMIDLIST pidl = nullptr;
  ULONG eaten = 0;
  if (FAILED(desktop.ParseDisplayName(owner, nullptr, text.data(), &eaten, &pidl, nullptr)) || !pidl)
    return NoIdList();
  return OwnIdList(pidl);
}

TIdList ParentIdList(const void* pidl) {
  // ILRemoveLastID shortens the list in place, so it works on a copy and the caller's list stays
  // whole. The computer's drive list is a single element below the desktop: cutting it leaves an
  // empty list, which is returned as no parent.
  TIdList copy = CopyIdList(pidl);
  if (!copy || !ILRemoveLastID(static_cast<LPITEMIDLIST>(copy.get())) || ILIsEmpty(AsPidl(copy.get())))
    return NoIdList();
  return copy;
}

TShellFolderView::TShellFolderView(TComPtr<IShellFolder> folder, TIdList absolute, HWND owner, std::wstring path)
    : folder_(std::move(folder)), absolute_(std::move(absolute)), owner_(owner) {
  // Names may be derived from the extension when the folder has a real path and no desktop.ini was
  // found in it. This is decided once, when the view is made.
  nameCache_ = !path.empty() &&
               GetFileAttributesW(AppendPathName(path, L"desktop.ini").c_str()) == INVALID_FILE_ATTRIBUTES;
}

std::function<TIdList()> TShellFolderView::Enumerate() {
  // The returned function must be copyable, so the enumerator is shared: all copies advance the
  // same position, and it lives as long as the last of them.
  auto list = std::make_shared<TComPtr<IEnumIDList>>();
  HRESULT hr = folder_->EnumObjects(owner_, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS | SHCONTF_INCLUDEHIDDEN, list->put());
  if (FAILED(hr)) ThrowShellError(hr);
  // S_FALSE without an enumerator: nothing to list.
  return [list]() {
    if (!*list) return NoIdList();
    LPITEMIDLIST pidl = nullptr;
    ULONG fetched = 0;
    // Next answers S_FALSE at the end of the list; that and an error both end the enumeration with
    // an empty id list.
    if ((*list)->Next(1, &pidl, &fetched) != S_OK || !pidl) return NoIdList();
    return OwnIdList(pidl);
  };
}

// Learns from the first file of each extension whether the shell hides it. For "report.txt" the
// stem is "report" and the key ".TXT"; if the shell shows "report", true is stored, and
// "notes.txt" then becomes "notes" without a shell call. Folders go to the shell, since a dot in
// their name starts no extension.
std::wstring TShellFolderView::DisplayNameOf(const void* relative) {
  if (!nameCache_) return ShellDisplayName(relative);
  TFindData fd;
  FindData(relative, fd);
  const std::wstring& f = fd.FileName;
  // FindData leaves fd untouched when it fails, so a blank name here means there is no directory
  // data to work from.
  if (IsBlankName(f) || (fd.Attributes & FILE_ATTRIBUTE_DIRECTORY)) return ShellDisplayName(relative);
  const auto dot = f.rfind(L'.');
  const std::wstring stem = dot == std::wstring::npos ? f : f.substr(0, dot);
  const std::wstring key = dot == std::wstring::npos ? std::wstring() : UpperAscii(f.substr(dot));
  if (auto known = hidesExtension_.find(key); known != hidesExtension_.end()) return known->second ? stem : f;
  std::wstring shown = ShellDisplayName(relative);
  // A name equal to neither form teaches nothing about the extension, so nothing is stored and the
  // next file of that type asks again. A name without a dot equals its stem and is stored as false
  // under the empty key.
  if (shown == f) hidesExtension_[key] = false;
  else if (shown == stem) hidesExtension_[key] = true;
  return shown;
}

std::wstring TShellFolderView::ShellDisplayName(const void* relative) {
  STRRET s{};
  if (FAILED(folder_->GetDisplayNameOf(AsChild(relative), SHGDN_NORMAL, &s))) return {};
  return StrRetText(s, AsChild(relative));
}

bool TShellFolderView::IsFolder(const void* relative) {
  // The mask goes in as the question and comes back as the answer; asking for this one bit spares
  // the shell the work for the others.
  SFGAOF attributes = SFGAO_FOLDER;
  PCUITEMID_CHILD child = AsChild(relative);
  if (FAILED(folder_->GetAttributesOf(1, &child, &attributes))) return false;
  return (attributes & SFGAO_FOLDER) != 0;
}

// Leaves out as it was when the shell has no find data for the entry, as can happen in virtual
// folders.
void TShellFolderView::FindData(const void* relative, TFindData& out) {
  WIN32_FIND_DATAW fd{};
  if (FAILED(SHGetDataFromIDListW(folder_.get(), AsChild(relative), SHGDFIL_FINDDATA, &fd, sizeof(fd)))) return;
  // The find data's name has passed through the ANSI code page under Wine
  // ("\u03A9mega.txt" comes back as "Omega.txt"); the parsing name within the
  // folder is the entry's own wide name.
  STRRET s{};
  std::wstring name;
  if (SUCCEEDED(folder_->GetDisplayNameOf(AsChild(relative), SHGDN_INFOLDER | SHGDN_FORPARSING, &s)))
    name = StrRetText(s, AsChild(relative));
  // A parsing name with a backslash, slash or colon is a path or a shell identifier, such as a
  // drive's "C:\", not a plain file name; the find data's name is used then.
  out.FileName = !name.empty() && name.find_first_of(L"\\/:") == std::wstring::npos ? name : std::wstring(fd.cFileName);
  out.Attributes = fd.dwFileAttributes;
  // Both values arrive as two 32-bit halves: a high half of 1 and a low half of 0 make 4294967296
  // bytes.
  out.Size = (std::uint64_t(fd.nFileSizeHigh) << 32) | fd.nFileSizeLow;
  out.LastWriteTime = (std::uint64_t(fd.ftLastWriteTime.dwHighDateTime) << 32) | fd.ftLastWriteTime.dwLowDateTime;
}

TIdList TShellFolderView::Absolute(const void* relative) {
  LPITEMIDLIST joined = ILCombine(AsPidl(absolute_.get()), AsChild(relative));
  // A null result must not pass as an ordinary empty list, so it becomes an exception.
  if (!joined) throw EShellError(L"Out of memory.");
  return OwnIdList(joined);
}

// The mapping through the folder reports failure as a negative index. The slower question by
// absolute id list is the fallback, and without such a list icon 0 is used.
std::int32_t TShellFolderView::SmallIconIndex(const void* relative, const void* absolute) {
  const int index = SHMapPIDLToSystemImageListIndex(folder_.get(), AsChild(relative), nullptr);
  if (index >= 0) return index;
  SHFILEINFOW info{};
  if (!absolute) return 0;
  SHGetFileInfoW(static_cast<LPCWSTR>(absolute), 0, &info, sizeof(info), SHGFI_PIDL | SHGFI_SYSICONINDEX | SHGFI_SMALLICON);
  return info.iIcon;
}

std::wstring TShellFolderView::TypeName(const void* absolute, const TFindData& fd) {
  SHFILEINFOW info{};
  if (!IsBlankName(fd.FileName)) {
    // With SHGFI_USEFILEATTRIBUTES the shell goes by the name and these attributes and does not
    // touch the file. Attributes of 0 are passed as a normal file.
    const DWORD attributes = fd.Attributes ? fd.Attributes : FILE_ATTRIBUTE_NORMAL;
    if (SHGetFileInfoW(fd.FileName.c_str(), attributes, &info, sizeof(info), SHGFI_USEFILEATTRIBUTES | SHGFI_TYPENAME))
      return info.szTypeName;
  }
  if (!absolute) return {};
  SHGetFileInfoW(static_cast<LPCWSTR>(absolute), 0, &info, sizeof(info), SHGFI_PIDL | SHGFI_TYPENAME);
  return info.szTypeName;
}

// Splits the 64-bit time into the halves FILETIME holds and joins them again after the conversion;
// a time Windows cannot convert gives no value.
std::optional<std::uint64_t> TShellFolderView::ToLocalFileTime(std::uint64_t utc) {
  FILETIME in{DWORD(utc), DWORD(utc >> 32)}, out{};
  if (!FileTimeToLocalFileTime(&in, &out)) return std::nullopt;
  return (std::uint64_t(out.dwHighDateTime) << 32) | out.dwLowDateTime;
}
