/*
 * Builds keyboard events and hands them to SendInput; the bool results say whether the system
 * accepted every event, not whether a program reacted.
 */
#include "testbench/Keys.h"

#include <vector>

namespace {
// These keys share scan codes with others, such as the arrows with the numeric pad, and only the
// extended flag tells them apart.
bool IsExtended(WORD vk) {
  switch (vk) {
  case VK_RCONTROL: case VK_RMENU: case VK_LWIN: case VK_RWIN: case VK_APPS:
  case VK_INSERT: case VK_DELETE: case VK_HOME: case VK_END: case VK_PRIOR: case VK_NEXT:
  case VK_LEFT: case VK_RIGHT: case VK_UP: case VK_DOWN: case VK_DIVIDE: case VK_NUMLOCK:
    return true;
  default:
    return false;
  }
}

INPUT KeyInput(WORD vk, bool up, DWORD time = 0) {
  INPUT in{};
  in.ki.time = time;
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = vk;
  in.ki.wScan = WORD(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
  in.ki.dwFlags = (up ? KEYEVENTF_KEYUP : 0) | (IsExtended(vk) ? KEYEVENTF_EXTENDEDKEY : 0);
  return in;
}
} // namespace

bool KeyDown(WORD vk, DWORD time) {
  INPUT in = KeyInput(vk, false, time);
  return SendInput(1, &in, sizeof(in)) == 1;
}

bool KeyUp(WORD vk) {
  INPUT in = KeyInput(vk, true);
  return SendInput(1, &in, sizeof(in)) == 1;
}

bool TapKey(WORD vk) { return Chord({vk}); }

// All events go in one SendInput call, so other input cannot slip in between. {VK_LWIN, 'R'} sends
// Win down, R down, R up, Win up.
bool Chord(std::initializer_list<WORD> keys) {
  std::vector<INPUT> all;
  for (WORD vk : keys) all.push_back(KeyInput(vk, false));
  for (auto it = std::rbegin(keys); it != std::rend(keys); ++it) all.push_back(KeyInput(*it, true));
  return SendInput(UINT(all.size()), all.data(), sizeof(INPUT)) == all.size();
}
