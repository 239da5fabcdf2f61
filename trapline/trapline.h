#pragma once
// The hook library's four operations. Both programs bind them at load time.
#include <windows.h>

#ifdef TRAPLINE_BUILD
#define TRAPLINE_API extern "C" __declspec(dllexport)
#else
#define TRAPLINE_API extern "C" __declspec(dllimport)
#endif

// Messages posted to the window given to SetShellHook.
constexpr UINT WM_TRAP_SHELLEVENT = WM_USER + 100; // wParam: window, lParam: event code
constexpr UINT WM_TRAP_KEY = WM_USER + 2;          // wParam: virtual key, lParam: keystroke flags

enum TrapShellEvent : int {
  TrapWindowCreated = 1,
  TrapWindowDestroyed = 2,
  TrapWindowActivated = 4,
  TrapWindowRedraw = 6,
};

TRAPLINE_API int WINAPI SetShellHook(HWND target);
TRAPLINE_API int WINAPI RemoveShellHook();
TRAPLINE_API int WINAPI SetKeyBoardHook();
TRAPLINE_API int WINAPI RemoveKeyBoardHook();
