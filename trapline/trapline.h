#pragma once
// The hook library's four operations. Both programs bind them at load time.
//
// The library watches top-level windows of every process and the keys of the
// session, and posts what it sees to one window, the target given to
// SetShellHook (the keyboard hook has no window argument and posts to the
// same target).
//
// Results (the shell logs their low seven bits):
//   SetShellHook        1 the window hooks are set (or were already set);
//                       0 the target is not a window, or a hook could not be
//                         set (the target is kept for the hooks that work)
//   SetKeyBoardHook     1 the low-level keyboard hook is set;
//                       2 only the older in-process keyboard hook could be set;
//                       0 no keyboard hook could be set
//   RemoveShellHook     1 this process had window hooks and removed them; 0 not
//   RemoveKeyBoardHook  1 this process had a keyboard hook and removed it; 0 not
//
// RemoveShellHook also clears the target, whichever process calls it, so the
// restore tool stops a running shell's events before it asks the shell to end.
#include <windows.h>

#ifdef TRAPLINE_BUILD
#define TRAPLINE_API extern "C" __declspec(dllexport)
#else
#define TRAPLINE_API extern "C" __declspec(dllimport)
#endif

// Messages posted to the window given to SetShellHook.
constexpr UINT WM_TRAP_SHELLEVENT = WM_USER + 100; // wParam: window, lParam: event code
constexpr UINT WM_TRAP_KEY = WM_USER + 2;          // wParam: virtual key, lParam: keystroke flags

// Shell event codes. "Created" means the window has just become visible
// (first shown, or shown again after being hidden); "destroyed" means a
// visible window was hidden or destroyed. So a window's events always pair up,
// and a window has a task button exactly while it is visible. Tool windows
// without WS_EX_APPWINDOW (menus, tooltips) can never have a button: their
// showing, hiding and renaming are not reported.
enum TrapShellEvent : int {
  TrapWindowCreated = 1,
  TrapWindowDestroyed = 2,
  TrapWindowActivated = 4,
  TrapWindowRedraw = 6, // caption or icon changed
};

// Keystroke flags, laid out as in a keyboard message's lParam.
constexpr LPARAM TrapKeyReleased = LPARAM(0x80000000u); // bit 31: the key went up
constexpr LPARAM TrapKeyWasDown = 0x40000000;           // bit 30: it was down already (auto-repeat)

TRAPLINE_API int WINAPI SetShellHook(HWND target);
TRAPLINE_API int WINAPI RemoveShellHook();
TRAPLINE_API int WINAPI SetKeyBoardHook();
TRAPLINE_API int WINAPI RemoveKeyBoardHook();
