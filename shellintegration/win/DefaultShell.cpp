/*
 * Binds the portable shell registration to the real system and the run log, and starts the restore
 * tool from the program's own folder.
 */
#include "shellintegration/win/DefaultShell.h"

#include <windows.h>

#include <optional>

#include "shellintegration/win/RunLog.h"
#include "shellintegration/win/ShellSystemWin.h"
#include "shellintegration/win/ShellUtilsWin.h"
#include "startup/win/AppPaths.h"

void SetDefaultShell(const std::wstring& command, TLog* log) {
  TWinShellSystem sys;
  std::optional<TRunLogAdapter> sink;
  // Without a log the optional stays empty and the portable routine gets a null sink.
  if (log) sink.emplace(*log);
  SetDefaultShell(CurrentPlatformFamily(), sys, command, sink ? &*sink : nullptr);
}

bool RestoreShellClick() {
  // A console program: no console window should flash up over the desktop.
  const std::wstring folder = ExeFolder();
  return RunCommandLine(RestoreToolCommand(folder), SW_SHOWNORMAL, CREATE_NO_WINDOW, folder);
}
