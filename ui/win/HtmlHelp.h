#pragma once
// The HTML Help viewer, loaded only when help is first asked for: its
// library (hhctrl.ocx) may be missing, and a shell that never shows help
// should not pay for it.
#include <windows.h>

#include <string>

#include "base/win/Handles.h"

class THtmlHelp {
public:
  enum class TResult { Shown, NoFile, NoViewer, NoTopic };

  THtmlHelp() = default;
  ~THtmlHelp();
  THtmlHelp(const THtmlHelp&) = delete;
  THtmlHelp& operator=(const THtmlHelp&) = delete;

  // The viewer's library, looked up by the system's search (a test may name
  // one that does not exist).
  std::wstring ViewerLibrary = L"hhctrl.ocx";

  // Opens the topic that the help file maps to context, owned by caller.
  TResult ShowContext(HWND caller, const std::wstring& file, int context);
  // Closes every viewer window and unloads the library.
  void Close();

private:
  using THtmlHelpW = HWND(WINAPI*)(HWND, LPCWSTR, UINT, DWORD_PTR);
  bool Load();
  TModule module_;
  THtmlHelpW htmlHelp_ = nullptr;
};
