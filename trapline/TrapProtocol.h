#pragma once
// What the hook library posts to its target window: the two messages, the
// shell event codes and the keystroke flags. Both the library and the taskbar
// include this header; it needs no windows.h, so the taskbar's portable rules
// and their tests share the same numbers.
#include <cstdint>

// WM_USER + 100: wParam the top-level window concerned, lParam a shell event code.
constexpr unsigned WM_TRAP_SHELLEVENT = 0x0400 + 100;
// WM_USER + 2: wParam the virtual key, lParam the keystroke flags.
constexpr unsigned WM_TRAP_KEY = 0x0400 + 2;

// Shell event codes. "Created" means the window has just become visible
// (first shown, or shown again after being hidden); "destroyed" means a
// visible window was hidden or destroyed. So a window's events always pair up,
// and a window has a task button exactly while it is visible. Any other code
// only asks for a re-layout.
enum TrapShellEvent : int {
  TrapWindowCreated = 1,
  TrapWindowDestroyed = 2,
  TrapWindowActivated = 4,
  TrapWindowRedraw = 6, // caption or icon changed
};

// Shift, Ctrl and Alt arrive under their common codes, the Windows keys under their own.
constexpr unsigned kVkShift = 0x10, kVkControl = 0x11, kVkMenu = 0x12, kVkLWin = 0x5B, kVkRWin = 0x5C;

// Keystroke flags, laid out as in a keyboard message's lParam.
constexpr std::uint32_t TrapKeyReleased = 0x80000000u; // bit 31: the key went up
constexpr std::uint32_t TrapKeyWasDown = 0x40000000u;  // bit 30: it was down already (auto-repeat)
