#include "taskbar/HotKeys.h"

#include "shellintegration/ShellUtils.h"

namespace {

std::uint8_t ModifierBit(unsigned vk) {
  switch (vk) {
    case kVkShift: return kModShift;
    case kVkControl: return kModCtrl;
    case kVkMenu: return kModAlt;
    case kVkLWin:
    case kVkRWin: return kModWin;
    default: return 0;
  }
}

} // namespace

TKeyActions HandleKeystroke(std::uint8_t& modifierState, bool& winKeyPending, unsigned vk, std::uint32_t flags,
                            const std::vector<THotKeys>& hotKeys) {
  TKeyActions act;
  // Virtual keys are one byte; anything above would spill into the
  // modifier byte of the combination.
  vk &= 0xFF;
  const bool released = flags & TrapKeyReleased;
  if (std::uint8_t bit = ModifierBit(vk)) {
    if (released) modifierState &= std::uint8_t(~bit);
    else modifierState |= bit;
  }
  if (released) {
    // Once per press of the Windows key: with another key still held (Shift
    // down, Windows tapped), that key's release would open the panel a
    // second time and so send it away again.
    act.OpenStartPanel = winKeyPending;
    winKeyPending = false;
    return act;
  }
  winKeyPending = vk == kVkLWin || vk == kVkRWin;
  if (flags & TrapKeyWasDown) return act;
  const std::uint16_t combination = std::uint16_t(modifierState * 256 + vk);
  act.SystemProperties = combination == kComboSystemProperties;
  act.RunDialog = combination == kComboRunDialog;
  for (size_t i = 0; i < hotKeys.size(); ++i)
    if (hotKeys[i].Key == combination) {
      act.HotKey = int(i);
      break;
    }
  return act;
}

std::uint8_t ModifierStateFromKeys(const std::function<bool(unsigned vk)>& isDown) {
  std::uint8_t state = 0;
  for (unsigned vk : {kVkShift, kVkControl, kVkMenu, kVkLWin, kVkRWin})
    if (isDown(vk)) state |= ModifierBit(vk);
  return state;
}

void CollectHotKeys(IShortcutFolders& folders, std::vector<THotKeys>& table) {
  for (bool allUsers : {false, true}) {
    std::wstring folder;
    if (!folders.ProgramsFolder(allUsers, folder) || folder.empty()) continue;
    for (const TLinkEntry& e : folders.ListLinks(folder)) {
      if (e.Hidden) continue;
      std::wstring path = AppendPathName(folder, e.Name);
      if (std::uint16_t key = folders.ReadHotKey(path)) table.push_back({key, std::move(path)});
    }
  }
}
