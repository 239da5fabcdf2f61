#pragma once
// The shell's context menu for one entry of a file manager, with the
// program's three items on top. While a menu of interface version 2 or 3 is
// open, the owner window's procedure is replaced so that the menu object
// sees the messages that draw its own items (Send To, Open With, ...).
#include <windows.h>
#include <shlobj.h>

#include "base/win/Handles.h"
#include "filemanager/FileCommands.h"

class TContextMenu {
public:
  explicit TContextMenu(HWND owner) : MenuOwnerWnd(owner) {}
  ~TContextMenu();
  TContextMenu(const TContextMenu&) = delete;
  TContextMenu& operator=(const TContextMenu&) = delete;

  // Shows the menu of the entry pidl (relative to folder) at the mouse
  // position. Shell commands run here; the program's items come back for
  // the window to carry out (Nothing when no menu could be shown, the menu
  // was dismissed or a shell command ran).
  TMenuChoice Popup(IShellFolder& folder, const void* pidl);

  // The file manager window; kept current when its handle changes.
  HWND MenuOwnerWnd;

private:
  static LRESULT CALLBACK MenuWndProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp);
  void ReleaseInterfaces();
  void RestoreWndProc();

  TComPtr<IContextMenu2> ContextMenu2;
  TComPtr<IContextMenu3> ContextMenu3;
  BYTE MenuVersion = 1;
  WNDPROC OldWndProc = nullptr;
  HWND hookedWnd_ = nullptr;
};

// The captions of the program's items (fixed, not translated).
inline const wchar_t* kMenuAddBookmark = L"Add bookmark";
inline const wchar_t* kMenuCreateFolder = L"Create folder";
inline const wchar_t* kMenuRename = L"Rename file / folder";
