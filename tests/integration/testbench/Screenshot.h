#pragma once
// Pictures of the screen from the Windows side, for looking at a failure
// afterwards; saved as 24-bit BMP files under VSHELL_SHOTS_W.
#include <windows.h>

#include <string>

// Saves the whole screen as <shots>\<name>.bmp (name defaults to the running
// test's name); returns the path, empty on failure.
std::wstring SaveScreenshot(const std::wstring& name = L"");
// One pixel of the screen as 0x00BBGGRR.
COLORREF ScreenPixel(int x, int y);
