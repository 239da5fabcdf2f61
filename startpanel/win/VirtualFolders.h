#pragma once
// Menus of the shell's namespace folders (the Control Panel is not a folder
// on disk): a folder's items fill a popup menu, a subfolder is read when its
// menu first opens, and any other item is invoked through the shell. Every
// item carries its identifier list relative to its parent; a filled item
// (the root, or an opened folder) carries the absolute list of its folder.
#include <windows.h>
#include <shlobj.h>

#include "base/win/Handles.h"
#include "startpanel/win/StartMenuItem.h"
#include "ui/win/Menus.h"

inline constexpr wchar_t kEmptyFolderCaption[] = L"Empty folder";

class TVirtualFolders {
public:
  TVirtualFolders();

  TMenuItem* FillItem = nullptr;
  TComPtr<IShellFolder> FillFolder;
  TComPtr<IShellFolder> NamespaceRoot;
  HIMAGELIST SmallIconList = nullptr; // the system's; never destroyed
  // The menu that receives the items; the start panel sets it before each
  // use and its ClearStartMenu detaches it.
  TPopupMenu* TargetMenu = nullptr;

  void SetTargetMenu(TPopupMenu* menu);
  // Fills the root of TargetMenu with a special folder's items; throws when
  // the folder cannot be found, bound or listed.
  void ShowFolderMenu(int csidl);
  // Adds the items of the folder with absolute list `list` under FillItem.
  void FillFromFolder(const ITEMIDLIST* list);
  // Click handler of every item: fills an unread folder, invokes the rest.
  void FolderItemClick(TMenuItem& item);
  // A new list (the shell's allocator): parent without its terminator, then child.
  static TItemIdList ConcatItemIDs(const ITEMIDLIST* parent, const ITEMIDLIST* child);
  // The absolute list a filled item carries.
  const ITEMIDLIST* FolderListOf(const TMenuItem& item) const;

private:
  // The root of TargetMenu is not one of our items: its list is kept here.
  TItemIdList rootList_;
};
