#pragma once
// The drives of the Files section, as the system reports them.
#include <windows.h>

#include <string>
#include <vector>

#include "base/win/Handles.h"

struct TDriveEntry {
  std::wstring Caption; // "c: [system]"
  TIcon Icon;           // the drive's small shell icon
};

// Every listed drive in letter order. Media are not touched for removable
// drives, and no critical-error box appears for an empty drive.
std::vector<TDriveEntry> ListDrives();
