#pragma once
// One tooltip window and its tools: the controls whose hints it shows. Each
// tool asks its own window for the text when the tip appears.
#include <windows.h>
#include <commctrl.h>

#include "base/win/Handles.h"

class TTooltip {
public:
  // The size of TOOLINFOW that the loaded common controls accept: version 6
  // takes the whole structure, earlier versions reject it and want the
  // version 2 size.
  static UINT ToolInfoSize();

  // Makes the tooltip window once, owned by owner.
  HWND Create(HWND owner);
  HWND Handle() const { return tip_.get(); }
  void Destroy() { tip_.reset(); }

  // The window's hint shows while the mouse rests on it; the window is asked
  // for the text (TTN_GETDISPINFOW) each time. Adding twice changes nothing.
  void AddTool(HWND window);
  void RemoveTool(HWND window);
  // A tip on screen asks its window for the text again.
  void Update(HWND window);

private:
  TOOLINFOW Info(HWND window) const;
  TWindowHandle tip_;
};
