#pragma once
// File system paths completed in an edit as the platform's Run dialog does:
// the platform's autocompletion object with a list of paths of our own
// (Wine's SHAutoComplete does nothing and its file system list is empty).
#include <windows.h>
#include <shldisp.h>
#include <shlobj.h>

#include "base/win/Handles.h"

class TPathCompletion {
public:
  // Completes what is typed into the edit from now on; false when the
  // platform has no autocompletion.
  bool Attach(HWND edit);
  // Whether the completion's own list is on screen.
  bool ListShown() const;
  // Lifts the shown list above topmost windows such as the start panel.
  void KeepListOnTop();

private:
  TComPtr<IAutoComplete2> complete_;
  TComPtr<IAutoCompleteDropDown> dropDown_;
};
