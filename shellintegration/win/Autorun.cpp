#include "shellintegration/win/Autorun.h"

#include "shellintegration/win/RunLog.h"
#include "shellintegration/win/ShellSystemWin.h"
#include "shellintegration/win/ShellUtilsWin.h"

void AutorunAll(bool runUnderExplorer, TLog& log) {
  // Opening shortcuts and folders goes through shell objects.
  TComScope com;
  TWinShellSystem sys;
  TRunLogAdapter sink(log);
  AutorunAll(CurrentPlatformFamily(), sys, runUnderExplorer, sink);
}
