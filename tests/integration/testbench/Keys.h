#pragma once
// Keys typed on the display with SendInput: they pass through the system's
// input queue and every low-level keyboard hook, as a user's keys would.
// (xdotool reaches Wine only while one of its X windows has the input focus.)
#include <windows.h>

#include <initializer_list>

// time: the event's time stamp (GetTickCount), 0 for now.
bool KeyDown(WORD vk, DWORD time = 0);
bool KeyUp(WORD vk);
// Down and up.
bool TapKey(WORD vk);
// Presses the keys in order and releases them in reverse: {VK_LWIN, 'R'}.
bool Chord(std::initializer_list<WORD> keys);
