#pragma once
// The taskbar's controls as another program sees them: child windows with
// their text and screen rectangles, and mouse clicks on them.
#include <windows.h>

#include <string>
#include <vector>

#include "testbench/Wait.h"

struct TChildView {
  HWND Handle = nullptr;
  std::wstring Text; // read without a message, like CaptionOf
  RECT Rect{};       // screen coordinates
  int Width() const { return Rect.right - Rect.left; }
};

// The direct children of parent, from left to right.
std::vector<TChildView> ChildControlsOf(HWND parent);
// The first descendant of root whose text starts with prefix; null if none.
HWND FindChildByTextPrefix(HWND root, const std::wstring& prefix);
// Waits for such a descendant.
HWND WaitForChildByTextPrefix(HWND root, const std::wstring& prefix, DWORD timeoutMs = kDefaultWait);

// The clock button: 19 pixels high, 4 pixels inside the clock panel at the
// right end of the taskbar (at least 84 wide, more for a long pattern); null
// while there is none.
HWND ClockButton(HWND taskbar);

// A mouse event at screen point p: a move there, plus the button flags given.
INPUT MouseInputAt(POINT p, DWORD flags = 0);
// A left click (press and release) at the centre of a screen rectangle,
// through the input queue as a user's click.
bool ClickAt(const RECT& r);
// The mouse moved to the centre of a screen rectangle.
bool MoveMouseTo(const RECT& r);
// The text of the tooltip that the process shows once the mouse rests on r;
// empty when none appears in time.
std::wstring HintShownAt(const RECT& r, DWORD pid, DWORD timeoutMs = kDefaultWait);
