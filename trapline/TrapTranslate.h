#pragma once
// The hook library's decisions that need no window system: which shell hook
// notices become which shell events, how a low-level key becomes the key and
// flags of the keystroke message, and which modifier releases were missed.
#include <cstdint>
#include <iterator>

#include "trapline/TrapProtocol.h"

// The shell hook window's notice codes (wParam of the "SHELLHOOK" message).
constexpr unsigned kShellHookWindowCreated = 1;
constexpr unsigned kShellHookWindowDestroyed = 2;
constexpr unsigned kShellHookWindowActivated = 4;
constexpr unsigned kShellHookRedraw = 6;
constexpr unsigned kShellHookWindowReplaced = 13;  // lParam: the window that is replaced
constexpr unsigned kShellHookWindowReplacing = 14; // lParam: the window that replaces it
constexpr unsigned kShellHookHighBit = 0x8000;     // activation of a full-screen program, flashing

// The shell event a notice of the shell hook window stands for, or 0 for the
// notices that name no top-level window (or nothing the taskbar follows):
// those are not passed on. A window that flashes asks for attention; the
// taskbar hears it as a redraw.
constexpr int ShellEventFromShellHook(unsigned code) {
  switch (code & ~kShellHookHighBit) {
    case kShellHookWindowCreated:
    case kShellHookWindowReplacing: return code & kShellHookHighBit ? 0 : TrapWindowCreated;
    case kShellHookWindowDestroyed:
    case kShellHookWindowReplaced: return code & kShellHookHighBit ? 0 : TrapWindowDestroyed;
    case kShellHookWindowActivated: return TrapWindowActivated;
    case kShellHookRedraw: return TrapWindowRedraw;
    default: return 0;
  }
}

// Left and right modifier keys as the low-level hook reports them, and the
// common codes the taskbar tracks them under.
constexpr unsigned kVkLShift = 0xA0, kVkRShift = 0xA1, kVkLControl = 0xA2, kVkRControl = 0xA3, kVkLMenu = 0xA4,
                   kVkRMenu = 0xA5;
constexpr unsigned kTrapModifierKeys[] = {kVkLShift, kVkRShift, kVkLControl, kVkRControl,
                                          kVkLMenu,  kVkRMenu,  kVkLWin,     kVkRWin};

constexpr unsigned CommonKey(unsigned vk) {
  switch (vk) {
    case kVkLShift: case kVkRShift: return kVkShift;
    case kVkLControl: case kVkRControl: return kVkControl;
    case kVkLMenu: case kVkRMenu: return kVkMenu;
    default: return vk;
  }
}

// A low-level key event as a keyboard message's lParam: repeat count 1, the
// scan code, the extended and Alt bits, and the previous-state and transition
// bits (a key going up was down, as in WM_KEYUP).
constexpr std::uint32_t KeyMessageFlags(bool up, bool wasDown, unsigned scanCode, bool extended, bool altDown) {
  std::uint32_t flags = 1 | ((scanCode & 0xFF) << 16);
  if (extended) flags |= 1u << 24;
  if (altDown) flags |= 1u << 29;
  if (up || wasDown) flags |= TrapKeyWasDown;
  if (up) flags |= TrapKeyReleased;
  return flags;
}

// The keys the low-level hook has seen down. A release that happens where the
// hook cannot see it (the secure desktop after Ctrl+Alt+Del or a lock, an
// elevated window) would leave a modifier down for good, turning a plain "r"
// into Windows + R; before each key the tracker compares its modifiers with
// the system's key state and reports the releases it missed. A modifier that
// went down a moment ago is not compared: the system's state can trail the
// hook by the keys still in flight (seen under load), and a release missed on
// another desktop is never that recent.
constexpr std::uint32_t kTrapKeySettleMs = 1000;

class TKeysDown {
public:
  // Forgets every key but the modifiers, as a new hook starts: keys let go
  // while no hook watched would otherwise read as held. The modifiers are
  // checked against the system's state at the next key anyway.
  void ForgetAllButModifiers() {
    std::uint8_t keep[sizeof bits_] = {};
    for (unsigned vk : kTrapModifierKeys)
      if (Down(vk)) keep[vk >> 3] |= std::uint8_t(1u << (vk & 7));
    for (unsigned i = 0; i < sizeof bits_; ++i) bits_[i] = keep[i];
  }
  bool Down(unsigned vk) const { return (bits_[(vk & 0xFF) >> 3] >> (vk & 7)) & 1; }
  // time: the event's time stamp in milliseconds (wrapping).
  void Set(unsigned vk, bool down, std::uint32_t time = 0) {
    const std::uint8_t bit = std::uint8_t(1u << (vk & 7));
    if (down && !Down(vk))
      for (unsigned i = 0; i < std::size(kTrapModifierKeys); ++i)
        if (kTrapModifierKeys[i] == (vk & 0xFF)) downSince_[i] = time;
    if (down) bits_[(vk & 0xFF) >> 3] |= bit;
    else bits_[(vk & 0xFF) >> 3] &= std::uint8_t(~bit);
  }
  // Every modifier but current that is recorded down since at least
  // kTrapKeySettleMs before now while isDown(vk) says it is up is forgotten
  // and handed to missed(vk), in kTrapModifierKeys order.
  template <class IsDown, class Missed>
  void ForgetMissedReleases(unsigned current, std::uint32_t now, IsDown isDown, Missed missed) {
    for (unsigned i = 0; i < std::size(kTrapModifierKeys); ++i) {
      const unsigned vk = kTrapModifierKeys[i];
      if (vk == (current & 0xFF) || !Down(vk) || std::uint32_t(now - downSince_[i]) < kTrapKeySettleMs ||
          isDown(vk))
        continue;
      Set(vk, false);
      missed(vk);
    }
  }

private:
  std::uint8_t bits_[256 / 8] = {};
  std::uint32_t downSince_[std::size(kTrapModifierKeys)] = {};
};
