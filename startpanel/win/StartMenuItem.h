#pragma once
// A menu item of the start panel's popup menu: it owns the icon it shows
// (freed with the menu) and carries the session action number of the Quit
// menu, or an item identifier list for the Control Panel menus.
#include <windows.h>
#include <shlobj.h>

#include <memory>

#include "base/win/Handles.h"
#include "ui/MenuItems.h"

// An item identifier list made by the shell's allocator.
struct TItemIdListFree {
  void operator()(ITEMIDLIST* p) const { CoTaskMemFree(p); }
};
using TItemIdList = std::unique_ptr<ITEMIDLIST, TItemIdListFree>;

class TStartMenuItem : public TMenuItem {
public:
  using TMenuItem::TMenuItem;
  // Takes the icon over and shows it.
  void SetOwnIcon(TIcon icon) {
    ownIcon_ = std::move(icon);
    Icon = ownIcon_.get();
  }
  int Action = 0;  // Quit menu: the session action number
  // Control Panel menus: the list relative to the parent's folder, and the
  // folder's absolute list once the item has been opened.
  TItemIdList Ids, Absolute;

private:
  TIcon ownIcon_;
};
