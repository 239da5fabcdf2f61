/*
 * Reads shortcut folders through IFolderReader and turns file names into captions for lists and
 * menus. All listings go through ReadFolderEntries, which makes an unreadable folder look like an
 * empty one. The Programs list and the menus drop repeated captions, so the order in which folders
 * are read decides which entry stays. ProgramsRelativePath and ProgramsShortcut go the other way,
 * from captions back to a file, trying the all-users folder first as the list does.
 */
#include "startpanel/StartMenuFolders.h"

#include <algorithm>

#include "base/Text.h"

std::vector<TFolderItem> ReadFolderEntries(IFolderReader& reader, const std::wstring& folder) {
  std::vector<TFolderItem> out;
  // An empty path would list the current drive's root ("\*").
  if (folder.empty()) return out;
  auto all = reader.ReadFolder(folder);
  if (!all) return out;
  // Skipped by name, not as the first two: a drive root and some network
  // file systems list no "." and ".." or not first.
  for (auto& e : *all)
    if (e.Name != L"." && e.Name != L"..") out.push_back(std::move(e));
  return out;
}

// "Editor.lnk" becomes "Editor", and a file named just ".lnk" gets an empty caption.
std::wstring ListCaption(const std::wstring& fileName) {
  const size_t at = fileName.find(L".lnk");
  return at == std::wstring::npos ? fileName : fileName.substr(0, at);
}

std::wstring MenuCaption(const std::wstring& fileName) {
  const size_t at = fileName.find(L".lnk");
  // Position 0 is excluded so that a menu item never loses its whole caption.
  return at == std::wstring::npos || at == 0 ? fileName : fileName.substr(0, at);
}

namespace {

bool Listed(const std::vector<TStartMenuEntry>& entries, const std::wstring& caption) {
  return std::any_of(entries.begin(), entries.end(), [&](const TStartMenuEntry& e) { return SameText(e.Caption, caption); });
}

} // namespace

TProgramsList BuildProgramsList(IFolderReader& reader, const std::wstring& commonStartMenu,
                                const std::wstring& userStartMenu, const std::wstring& userPrograms) {
  TProgramsList list;
  // The extra 1 is the separator: with "C:\Menu" and "C:\Menu\Programs" the name starts at 8,
  // giving "Programs". A path too short for that leaves the name empty instead of making substr
  // throw.
  if (userPrograms.size() > userStartMenu.size() + 1) list.ProgramsFolderName = userPrograms.substr(userStartMenu.size() + 1);
  std::vector<std::wstring> folders;
  if (!commonStartMenu.empty()) folders.push_back(commonStartMenu);
  // The all-users folder must come first, because the first entry with a caption wins.
  folders.push_back(userStartMenu);
  for (const std::wstring& folder : folders) {
    for (const TFolderItem& e : ReadFolderEntries(reader, folder)) {
      if (e.Hidden) continue;
      const std::wstring caption = ListCaption(e.Name);
      // Captions are compared, not file names, so a folder "Tools" and a later "Tools.lnk" count
      // as the same entry, even within one folder.
      if (Listed(list.Entries, caption) || SameText(caption, list.ProgramsFolderName)) continue;
      const std::wstring path = folder + L"\\" + e.Name;
      // Entries skipped above never supply the icon.
      if (e.Folder && list.FolderIconSource.empty()) list.FolderIconSource = path;
      list.Entries.push_back({caption, e.Folder, path});
    }
  }
  if (list.FolderIconSource.empty()) list.FolderIconSource = userPrograms;
  list.Entries.push_back({list.ProgramsFolderName, true, userPrograms});
  return list;
}

std::vector<TStartMenuEntry> BuildGroupsList(IFolderReader& reader, const std::wstring& groupsFolder) {
  std::vector<TStartMenuEntry> out;
  // No separator is added between folder and name, as the folder already ends with one.
  for (const TFolderItem& e : ReadFolderEntries(reader, groupsFolder))
    out.push_back({ListCaption(e.Name), e.Folder, groupsFolder + e.Name});
  return out;
}

std::vector<TStartMenuEntry> MenuEntriesFromFolder(IFolderReader& reader, const std::wstring& folder,
                                              std::vector<std::wstring> existing) {
  std::vector<TStartMenuEntry> out;
  for (const TFolderItem& e : ReadFolderEntries(reader, folder)) {
    if (e.Hidden) continue;
    std::wstring caption = MenuCaption(e.Name);
    if (std::any_of(existing.begin(), existing.end(), [&](const std::wstring& c) { return SameText(c, caption); }))
      continue;
    // The by-value list grows with each accepted caption, so duplicates inside the folder are
    // dropped too, and the caller's list stays unchanged. This copy must precede the move below.
    existing.push_back(caption);
    out.push_back({std::move(caption), e.Folder, folder + L"\\" + e.Name});
  }
  return out;
}

TFolderItemState FolderItemState(std::size_t childCount, const std::wstring& firstChildCaption,
                                 const std::wstring& placeholderCaption) {
  if (childCount == 0) return TFolderItemState::Leaf;
  // The placeholder is recognised by its exact caption, with case, so the caller must pass the
  // same text it gave the child.
  if (childCount == 1 && firstChildCaption == placeholderCaption) return TFolderItemState::Unread;
  return TFolderItemState::Read;
}

std::wstring ProgramsRelativePath(const std::wstring& listCaption, const std::vector<std::wstring>& menuPath) {
  // "Accessories" with the menu path "System Tools", "Backup" gives "\Accessories\System
  // Tools\Backup".
  std::wstring path = L"\\" + listCaption;
  for (const std::wstring& c : menuPath) path += L"\\" + c;
  return path;
}

std::wstring ProgramsShortcut(const std::wstring& commonStartMenu, const std::wstring& userStartMenu,
                              const std::wstring& relative, const std::function<bool(const std::wstring&)>& exists) {
  // An unresolved all-users folder would make the path relative to the
  // current drive's root: it is skipped as when listing.
  if (!commonStartMenu.empty()) {
    const std::wstring common = commonStartMenu + relative + L".lnk";
    if (exists(common)) return common;
  }
  // The user's path is returned without asking exists, so the file may be absent.
  return userStartMenu + relative + L".lnk";
}
