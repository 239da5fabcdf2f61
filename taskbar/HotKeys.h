#pragma once
// Keys of the whole session as the hook library reports them: the modifier
// state the taskbar tracks itself, the Windows key that opens the start
// panel when tapped alone, its two fixed shortcuts, and the hot keys stored
// in shortcut files.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "trapline/TrapProtocol.h"

// A shortcut's hot key and the shortcut file it opens. Key is the value the
// shell stores: the virtual key in the low byte, the modifier flags in the
// high byte (1 Shift, 2 Ctrl, 4 Alt, 8 extended key).
struct THotKeys {
  std::uint16_t Key = 0;
  std::wstring LinkPath;
};

// Bits of the modifier state; bit 3 (8) is never set, so a combination never
// matches a hot key stored with the extended-key flag.
constexpr std::uint8_t kModShift = 1;
constexpr std::uint8_t kModCtrl = 2;
constexpr std::uint8_t kModAlt = 4;
constexpr std::uint8_t kModWin = 16;

constexpr unsigned kVkPause = 0x13;

constexpr std::uint16_t kComboSystemProperties = 0x1013; // Windows + Pause
constexpr std::uint16_t kComboRunDialog = 0x1052;        // Windows + R

// What one keystroke asks the taskbar to do.
struct TKeyActions {
  bool OpenStartPanel = false;
  bool SystemProperties = false;
  bool RunDialog = false;
  int HotKey = -1; // index into the hot-key table, or -1
  bool Any() const { return OpenStartPanel || SystemProperties || RunDialog || HotKey >= 0; }
};

// One keystroke: updates modifierState and winKeyPending and says what to
// open. A release opens the start panel when the last key pressed down was
// a Windows key, once for that press; auto-repeated presses launch nothing.
TKeyActions HandleKeystroke(std::uint8_t& modifierState, bool& winKeyPending, unsigned vk, std::uint32_t flags,
                            const std::vector<THotKeys>& hotKeys);

// The modifier state as the system's key state has it (isDown(vk) for the
// common codes of Shift, Ctrl and Alt and both Windows keys): where key
// releases can have been missed, as on the secure desktop of a locked session.
std::uint8_t ModifierStateFromKeys(const std::function<bool(unsigned vk)>& isDown);

// Where the start-up finds shortcuts with hot keys.
struct TLinkEntry {
  std::wstring Name; // file name only
  bool Hidden = false;
};

class IShortcutFolders {
public:
  virtual ~IShortcutFolders() = default;
  // The current user's (allUsers false) or all users' Start Menu Programs
  // folder; false when the system cannot name it.
  virtual bool ProgramsFolder(bool allUsers, std::wstring& path) = 0;
  // The "*.lnk" entries directly in the folder (no subfolders), in listing order.
  virtual std::vector<TLinkEntry> ListLinks(const std::wstring& folder) = 0;
  // The shortcut's hot key; 0 when it has none or cannot be read.
  virtual std::uint16_t ReadHotKey(const std::wstring& lnkPath) = 0;
};

// Appends an entry for every shortcut that carries a hot key, from the
// user's Programs folder first and then the all-users one; hidden files
// and folders that cannot be named are skipped.
void CollectHotKeys(IShortcutFolders& folders, std::vector<THotKeys>& table);
