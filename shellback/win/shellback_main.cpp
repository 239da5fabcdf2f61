// The restore tool: gives the session back to the standard shell. No
// arguments, no output, no questions.
#include <windows.h>

#include <exception>

#include "shellback/RestoreSteps.h"
#include "shellback/win/RestoreSystemWin.h"
#include "shellintegration/win/ShellSystemWin.h"
#include "shellintegration/win/ShellUtilsWin.h"
#include "startup/win/AppPaths.h"

int wmain() {
  try {
    TWinShellSystem shell;
    TWinRestoreSystem sys(ExeFolder() + L"\\v_shell.ini");
    return RunRestore(CurrentPlatformFamily(), shell, sys);
  } catch (const std::exception&) {
    return 1;
  }
}
