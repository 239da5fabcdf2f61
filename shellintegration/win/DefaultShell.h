#pragma once
// Registering a program as the session's shell, and starting the restore
// tool that gives the session back to the standard shell.
#include <string>

class TLog;

// Writes command ("explorer.exe" or the full path of an executable) where the
// system looks for the shell. log null: nothing is logged.
void SetDefaultShell(const std::wstring& command, TLog* log);

// Starts shellback.exe from this program's folder; false when it could not
// be started.
bool RestoreShellClick();
