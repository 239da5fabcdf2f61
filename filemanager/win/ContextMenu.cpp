/*
 * Shows the shell's context menu for one entry and reports the program's own choice to the caller.
 * Popup asks the folder for the entry's menu object, lets it fill a popup menu, adds the program's
 * items above and tracks the menu. For a menu object of version 2 or 3 the owner window's
 * procedure is replaced by MenuWndProc, which finds the TContextMenu through a window property.
 * RestoreWndProc and ReleaseInterfaces undo this before Popup returns, and again at the next Popup
 * and in the destructor, where both tolerate having nothing to undo.
 */
#include "filemanager/win/ContextMenu.h"

#include <shellapi.h>

namespace {

// The open menu's object, found by the replaced window procedure.
const wchar_t* const kMenuProp = L"VelmoraContextMenu";

} // namespace

TContextMenu::~TContextMenu() {
  RestoreWndProc();
  ReleaseInterfaces();
}

void TContextMenu::ReleaseInterfaces() {
  ContextMenu2.reset();
  ContextMenu3.reset();
}

// Goes by hookedWnd_, not MenuOwnerWnd, because the owner's handle may have been exchanged since
// the hook was set. A null hookedWnd_ means nothing is replaced, so a repeated call does nothing.
void TContextMenu::RestoreWndProc() {
  if (!hookedWnd_) return;
  SetWindowLongPtrW(hookedWnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(OldWndProc));
  RemovePropW(hookedWnd_, kMenuProp);
  hookedWnd_ = nullptr;
  OldWndProc = nullptr;
}

TMenuChoice TContextMenu::Popup(IShellFolder& folder, const void* pidl) {
  ReleaseInterfaces();
  RestoreWndProc();
  // The object serves many popups, so the version found for the previous entry must not decide the
  // routing for this one.
  MenuVersion = 1;

  TComPtr<IContextMenu> menu;
  PCUITEMID_CHILD child = static_cast<PCUITEMID_CHILD>(pidl);
  if (FAILED(folder.GetUIObjectOf(MenuOwnerWnd, 1, &child, IID_IContextMenu, nullptr, menu.put_void())) || !menu)
    return {};
  // Held in locals until the menu is filled: an early return below then leaves neither a hook nor
  // a stored interface. At most one of the two is set, since version 2 is tried after version 3
  // failed.
  TComPtr<IContextMenu3> menu3;
  TComPtr<IContextMenu2> menu2;
  if (SUCCEEDED(menu->QueryInterface(IID_IContextMenu3, menu3.put_void())) && menu3) MenuVersion = 3;
  else if (SUCCEEDED(menu->QueryInterface(IID_IContextMenu2, menu2.put_void())) && menu2) MenuVersion = 2;

  TMenuHandle popup(CreatePopupMenu());
  if (!popup) return {};
  if (FAILED(menu->QueryContextMenu(popup.get(), 0, MenuIdFirstShell, MenuIdLastShell, CMF_NORMAL))) return {};

  if (MenuVersion > 1) {
    ContextMenu3 = std::move(menu3);
    ContextMenu2 = std::move(menu2);
    // The property goes in before the procedure is exchanged, so MenuWndProc can find its object
    // from the first message on.
    SetPropW(MenuOwnerWnd, kMenuProp, this);
    OldWndProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(MenuOwnerWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TContextMenu::MenuWndProc)));
    hookedWnd_ = MenuOwnerWnd;
  }
  // The shell's items were inserted from position 0; putting these four at positions 0 to 3
  // afterwards pushes them down below the separator.
  InsertMenuW(popup.get(), 0, MF_BYPOSITION | MF_STRING, MenuIdAddBookmark, kMenuAddBookmark);
  InsertMenuW(popup.get(), 1, MF_BYPOSITION | MF_STRING, MenuIdCreateFolder, kMenuCreateFolder);
  InsertMenuW(popup.get(), 2, MF_BYPOSITION | MF_STRING, MenuIdRename, kMenuRename);
  InsertMenuW(popup.get(), 3, MF_BYPOSITION | MF_SEPARATOR, MenuIdSeparator, nullptr);

  POINT at{};
  GetCursorPos(&at);
  // TPM_RETURNCMD makes the call return the chosen id, or 0 when the menu was dismissed, instead
  // of sending WM_COMMAND to the owner.
  const UINT id = UINT(TrackPopupMenu(popup.get(), TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x, at.y, 0, MenuOwnerWnd, nullptr));
  popup.reset();
  RestoreWndProc();

  TMenuChoice choice = ContextMenuChoice(id);
  if (choice.Kind == TMenuChoice::ShellCommand) {
    CMINVOKECOMMANDINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = CMIC_MASK_FLAG_NO_UI;
    info.hwnd = MenuOwnerWnd;
    // The shell expects the offset from the first id given to QueryContextMenu, not the menu id:
    // MenuIdFirstShell + 5 is passed as 5.
    info.lpVerb = MAKEINTRESOURCEA(choice.ShellOffset);
    info.nShow = SW_SHOWNORMAL;
    menu->InvokeCommand(&info);
    choice = {};
  }
  ReleaseInterfaces();
  return choice;
}

LRESULT CALLBACK TContextMenu::MenuWndProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  auto* self = static_cast<TContextMenu*>(GetPropW(wnd, kMenuProp));
  if (!self || !self->OldWndProc) return DefWindowProcW(wnd, msg, wp, lp);
  // Read before a handler runs: RestoreWndProc clears the field, and the message must still reach
  // the old procedure.
  const WNDPROC old = self->OldWndProc;
  switch (RouteMenuMessage(msg, wp, self->MenuVersion)) {
  case TMenuMessageRoute::HandlerThenOldProc:
    if (self->MenuVersion == 3 && self->ContextMenu3) self->ContextMenu3->HandleMenuMsg(msg, wp, lp);
    else if (self->ContextMenu2) self->ContextMenu2->HandleMenuMsg(msg, wp, lp);
    return CallWindowProcW(old, wnd, msg, wp, lp);
  // The handler's answer is itself the message's result, so the old procedure is not asked.
  // HandleMenuMsg2 exists from version 3 on; without that interface the result is 0.
  case TMenuMessageRoute::Handler2Only: {
    LRESULT result = 0;
    if (self->ContextMenu3) self->ContextMenu3->HandleMenuMsg2(msg, wp, lp, &result);
    return result;
  }
  case TMenuMessageRoute::OldProcOnly:
    break;
  }
  return CallWindowProcW(old, wnd, msg, wp, lp);
}
