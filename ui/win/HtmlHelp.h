#pragma once
// The HTML Help viewer, loaded only when help is first asked for: its
// library (hhctrl.ocx) may be missing, and a shell that never shows help
// should not pay for it.
#include <windows.h>

#include <string>

#include "base/win/Handles.h"
#include "ui/HelpTopics.h"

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
  // Opens a page of the help file by its name inside the file.
  TResult ShowTopic(HWND caller, const std::wstring& file, const std::wstring& page);
  // Closes every viewer window and unloads the library.
  void Close();

private:
  using THtmlHelpW = HWND(WINAPI*)(HWND, LPCWSTR, UINT, DWORD_PTR);
  bool Load();
  TResult Show(HWND caller, const std::wstring& file, UINT command, const std::wstring& path, DWORD_PTR data);
  TModule module_;
  THtmlHelpW htmlHelp_ = nullptr;
};

// The help topics built into the executable as a text resource (RCDATA,
// UTF-8); none when it has no such resource.
THelpTopics HelpTopicsFromResource(const wchar_t* name);
