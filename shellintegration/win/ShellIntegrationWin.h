#pragma once
// Default-shell registration, start-up programs and the start of the restore
// tool on this system, logging through the run's log.
#include <string>

#include "shellintegration/win/ShellUtilsWin.h"

class TLog;

// Registers command ("explorer.exe" or the full path of an executable) as
// the session's shell; logs when log is given.
void SetDefaultShell(const std::wstring& command, TLog* log);
// Runs the start-up programs (only the per-user RunOnce ones under a standard shell).
void AutorunAll(bool runUnderExplorer, TLog& log);
// Starts shellback.exe from this program's folder; false when it could not
// be started.
bool RestoreShellClick();
