#pragma once
// The folder change monitor's thread and its system calls.
#include <windows.h>

#include <string>

#include "filemanager/MonDirThread.h"

// The notice a monitor posts to its window (both parameters 0).
constexpr UINT WM_FOLDER_CHANGED = WM_USER + 1;

// Starts a monitor on a thread of its own at the highest normal priority.
// The thread frees the monitor when its loop ends: after Terminate the
// caller must not touch it again, and nobody waits for it. Throws when no
// thread can be started.
TMonDirThread* StartMonDirThread(const std::wstring& folder, HWND target);
