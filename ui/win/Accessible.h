#pragma once
// Accessibility (MSAA) for the controls we draw ourselves: the platform
// describes any window as a plain "client"; ours say what they are (a push
// button, static text, ...) and take their name from their window text and
// their description from their hint.
#include <windows.h>

class TControl;

// The answer to WM_GETOBJECT for the control's client area: an object that
// an accessibility client of any process can read; 0 when none can be made.
LRESULT AccessibleObjectResult(TControl& control, WPARAM wp);
