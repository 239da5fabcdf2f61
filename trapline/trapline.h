#pragma once
// The hook library's four operations. Both programs bind them at load time.
//
// The library watches top-level windows of every process and the keys of the
// session, and posts what it sees to one window, the target given to
// SetShellHook (the keyboard hook has no window argument and posts to the
// same target).
//
// Results (the shell logs their low seven bits):
//   SetShellHook        1 window events are watched (or were already): by a
//                         shell hook window on the calling thread, which must
//                         pump messages, or else by hooks in every process;
//                       0 the target is not a window, or a hook could not be
//                         set (the target is kept for the hooks that work)
//   SetKeyBoardHook     1 the low-level keyboard hook is set (on a thread of
//                         the library's own, which RemoveKeyBoardHook ends);
//                       2 only the older in-process keyboard hook could be set;
//                       0 no keyboard hook could be set
//   RemoveShellHook     1 this process had window hooks and removed them; 0 not
//   RemoveKeyBoardHook  1 this process had a keyboard hook and removed it; 0 not
//
// RemoveShellHook also clears the target, whichever process calls it, so the
// restore tool stops a running shell's events before it asks the shell to end.
#include <windows.h>

#include "trapline/TrapProtocol.h"

#ifdef TRAPLINE_BUILD
#define TRAPLINE_API extern "C" __declspec(dllexport)
#else
#define TRAPLINE_API extern "C" __declspec(dllimport)
#endif

TRAPLINE_API int WINAPI SetShellHook(HWND target);
TRAPLINE_API int WINAPI RemoveShellHook();
TRAPLINE_API int WINAPI SetKeyBoardHook();
TRAPLINE_API int WINAPI RemoveKeyBoardHook();

// Where the window events come from, for the shell's debug line.
enum TrapEventSource : int {
  TrapSourceNone = 0,
  TrapSourceInjectedHooks = 1,   // hooks in every process (where the shell hook window delivers nothing)
  TrapSourceShellHookWindow = 2, // the platform's shell hook window: nothing injected
};
TRAPLINE_API int WINAPI ShellEventSource();
