#pragma once
// Default-shell registration and start-up programs on this system, logging
// through the run's log.
#include <string>

#include "shellintegration/win/ShellUtilsWin.h"

class TLog;

// Registers command as the session's shell; logs when log is given.
void SetDefaultShell(const std::wstring& command, TLog* log);
// Runs the start-up programs (only the per-user RunOnce ones under a standard shell).
void AutorunAll(bool runUnderExplorer, TLog& log);
