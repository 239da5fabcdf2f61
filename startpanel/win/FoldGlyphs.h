#pragma once
// The start panel's fold glyphs, the taskbar image list's first two images:
// 0 a folded section (a chevron pointing down), 1 an open one (pointing up).
#include <windows.h>
#include <commctrl.h>

void AddFoldGlyphs(HIMAGELIST list);
