#pragma once
// Where the shell's files are: everything lives beside the executable.
#include <string>

#include "startup/IniFile.h"
#include "base/PathNames.h"

// The running executable's full path (long paths included).
std::wstring ExeFullPath();
// Its folder, without a trailing backslash (also at a drive's root).
std::wstring ExeFolder();
// The executable's path with ".ini" / ".log" in place of ".exe".
std::wstring ConfigFileName();
std::wstring LogFileName();
// The configuration file, through the process's file store and code page.
TIniFile OpenConfig();
