#include "startup/win/DataFolder.h"

#include <windows.h>

#include "base/win/Handles.h"
#include "settings/Languages.h"
#include "shellintegration/win/ShellUtilsWin.h"
#include "ui/win/Application.h"

bool DataFolderWritable(const std::wstring& configFile, const std::wstring& logFile) {
  // The same temporary name a configuration write uses, gone again at close.
  TFileHandle probe(CreateFileW((configFile + L".tmp").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
  if (!probe) return false;
  // An old log is rewritten at start; a missing one is not created here, or
  // the crash check would take the empty file for a run that never ended.
  if (GetFileAttributesW(logFile.c_str()) == INVALID_FILE_ATTRIBUTES) return true;
  TFileHandle log(CreateFileW(logFile.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  return log.valid();
}

void RefuseUnwritableDataFolder(const std::wstring& folder) {
  std::wstring text = GetLangMessage(L"Velmora Shell cannot write to its folder") + L"\r\n" + folder + L"\r\n\r\n" +
                      GetLangMessage(L"It keeps its settings and log there. The standard shell stays; move Velmora "
                                     L"Shell to a folder you can write to.");
  MessageBoxW(nullptr, text.c_str(), Application().Title().c_str(), MB_OK | MB_ICONERROR | MB_TOPMOST | MB_SETFOREGROUND);
  TWinProcessTable processes;
  for (const TProcessListEntry& p : processes.Snapshot())
    if (SameText(ExtractFileName(p.ExeFile), L"explorer.exe")) return;
  RunCommandLine(StandardShellCommand(), SW_SHOWNORMAL);
}
