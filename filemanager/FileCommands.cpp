/*
 * Turns keys, menu ids and menu messages into decisions for a file window, and builds the strings
 * its file operations need. The functions keep no state between calls and can be called in any
 * order. UnusedName leaves the check for existing names to its caller's callback.
 */
#include "filemanager/FileCommands.h"

#include <algorithm>
#include <stdexcept>

#include "base/Text.h"
#include "shellintegration/ShellUtils.h"

TFileCommand CommandForKey(unsigned key, bool ctrl) {
  switch (key) {
  case 8: return TFileCommand::GoUp;
  case 13: return TFileCommand::Open;
  // Ctrl matters for these two keys only; the others give the same command with or without it.
  case 37: case 39: return ctrl ? TFileCommand::ShowInOther : TFileCommand::None;
  case 46: case 119: return TFileCommand::Delete;
  case 113: return TFileCommand::Rename;
  case 115: return TFileCommand::Edit;
  case 116: return TFileCommand::Copy;
  case 117: return TFileCommand::Move;
  case 118: return TFileCommand::NewFolder;
  case 123: return TFileCommand::Close;
  default: return TFileCommand::None;
  }
}

bool ActsOnSelectedEntry(TFileCommand command) {
  switch (command) {
  case TFileCommand::Delete: case TFileCommand::Rename: case TFileCommand::Edit:
  case TFileCommand::Copy: case TFileCommand::Move:
    return true;
  default:
    return false;
  }
}

TMenuChoice ContextMenuChoice(unsigned id) {
  switch (id) {
  case 0: return {};
  case MenuIdAddBookmark: return {TMenuChoice::AddBookmark};
  case MenuIdRename: return {TMenuChoice::Rename};
  case MenuIdCreateFolder: return {TMenuChoice::CreateFolder};
  // MenuIdFirstShell itself becomes 0. A new id of our own needs a case above, or it would go to
  // the shell.
  default: return {TMenuChoice::ShellCommand, id - MenuIdFirstShell};
  }
}

TMenuMessageRoute RouteMenuMessage(unsigned message, std::uintptr_t wParam, int menuVersion) {
  constexpr unsigned kInitMenuPopup = 0x117, kDrawItem = 0x2B, kMeasureItem = 0x2C, kMenuChar = 0x120;
  if (menuVersion < 2) return TMenuMessageRoute::OldProcOnly;
  // WM_MEASUREITEM carries wParam 0 when a menu sent it; other values name a control.
  if (message == kInitMenuPopup || message == kDrawItem || (message == kMeasureItem && wParam == 0))
    return TMenuMessageRoute::HandlerThenOldProc;
  if (message == kMenuChar && menuVersion == 3) return TMenuMessageRoute::Handler2Only;
  return TMenuMessageRoute::OldProcOnly;
}

std::wstring ShellPathList(const std::vector<std::wstring>& paths) {
  std::wstring list;
  for (const std::wstring& p : paths) {
    list += p;
    list += L'\0';
  }
  // The second null ends the list: "a" and "b" give a, null, b, null, null. Copy it by length(),
  // as c_str() alone seems to end after the first path.
  list += L'\0';
  return list;
}

std::wstring EditorCommandLine(const std::wstring& path) { return L"notepad \"" + path + L"\""; }

std::wstring EntryPath(const std::wstring& folder, const std::wstring& name, const std::wstring& extension) {
  return AppendPathName(folder, extension.empty() ? name : name + L"." + extension);
}

std::wstring UnusedName(const std::wstring& name, bool isFolder, const std::function<bool(const std::wstring&)>& taken) {
  std::wstring stem = name, ext;
  const auto dot = name.rfind(L'.');
  // "a.tar.gz" becomes "a.tar (2).gz", while ".profile" and folders such as "v1.2" get the number
  // at the end.
  if (!isFolder && dot != std::wstring::npos && dot > 0) {
    stem = name.substr(0, dot);
    ext = name.substr(dot);
  }
  for (unsigned n = 2; n < 10000; ++n) {
    std::wstring candidate = stem + L" (" + std::to_wstring(n) + L")" + ext;
    if (!taken(candidate)) return candidate;
  }
  throw std::runtime_error("No unused name is left for " + Utf8FromWide(name));
}

int KeptSelection(int previous, int rowCount) {
  // Row 5 of 3 becomes 2; an empty list gives -1.
  return std::min(previous, rowCount - 1);
}
