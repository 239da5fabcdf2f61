#pragma once
// Pictures of the screen from the Windows side, for looking at a failure
// afterwards; saved as 24-bit BMP files under VSHELL_SHOTS_W.
#include <windows.h>

#include <string>

#include "base/win/Handles.h"

// Saves the whole screen as <shots>\<name>.bmp (name defaults to the running
// test's name); returns the path, empty on failure.
std::wstring SaveScreenshot(const std::wstring& name = L"");
// One pixel of the screen as 0x00BBGGRR.
COLORREF ScreenPixel(int x, int y);
// True when the screen shows the icon, drawn at 16 x 16, somewhere inside
// area (screen coordinates): at some place every pixel that the icon covers
// fully has the icon's colour (a few may differ). Pixels the icon leaves
// see-through or half covered are not compared, so the background does not
// matter.
bool IconShownIn(HICON icon, const RECT& area);
// The small icon the system shows for a file of that path, by its name and
// type, as the shell would ask for it.
TIcon SmallShellIconOf(const std::wstring& path);
