#pragma once
// Shell utility routines that need no operating system: colour arithmetic,
// the process matching of KillProcess, the module name of a window's process,
// quoting of program paths and the few fixed formats the shell writes.
// Whatever the system must answer comes through IProcessTable; the Win32
// routines that feed it live in shellintegration/win/ShellUtilsWin.h.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/PathNames.h"

using TColor = std::uint32_t; // 0x00BBGGRR

// The two Windows families differ in where process lists, shell registration
// and start-up programs live. Every routine that branches on it takes it as
// an argument, so both branches run in native tests.
enum class TPlatformFamily { Win9x, NT };

// Each channel moves percent of the way to black (Darken) or white (Lighten),
// rounded to the nearest integer; results stay within 0..255.
TColor DarkenColor(TColor color, int percent);
TColor LightenColor(TColor color, int percent);

// The persistent registry form of a colour: red, green and blue in decimal,
// separated by single spaces ("Control Panel\Colors").
std::wstring ColorToRegistryText(TColor color);

// A window caption as the shell shows it: "???" for an empty one.
std::wstring CaptionOrPlaceholder(std::wstring caption);

// Lower-case form of a path, as the shell keys executables by it.
std::wstring LowerPath(std::wstring path);
// folder + "\" + name, without doubling a separator that folder ends with.
std::wstring AppendPathName(const std::wstring& folder, const std::wstring& name);

// A program path that holds blanks must be quoted before it goes into a
// command line, or the system tries "C:\Program.exe" first. Text already in
// quotes and text without blanks come back unchanged.
std::wstring QuoteIfBlank(const std::wstring& path);

// The command line that starts the restore tool from the shell's folder.
std::wstring RestoreToolCommand(const std::wstring& exeFolder);

// One entry of the system's process list. ExeFile is the name the list
// gives: the full path on the 9x family, the bare file name on NT.
struct TProcessListEntry {
  std::uint32_t Pid = 0;
  std::wstring ExeFile;
};

class IProcessTable {
public:
  virtual ~IProcessTable() = default;
  virtual std::vector<TProcessListEntry> Snapshot() = 0;
  // NT: the full path of the process's first module, opened for query and
  // memory reading; empty when the process cannot be opened.
  virtual std::wstring MainModulePath(std::uint32_t pid) = 0;
  // Opens the process with the right to terminate and ends it.
  virtual bool Terminate(std::uint32_t pid, unsigned exitCode) = 0;
};

// Ends every process whose executable file name, or full executable path,
// equals name without regard to case, with exit code 1. The result is
// whether the last termination succeeded; false when nothing matched.
bool KillProcess(TPlatformFamily family, IProcessTable& table, const std::wstring& name);

// The lower-cased full executable path of process pid; empty when unknown.
// 9x: the process list entry of pid. NT: the first module of the process.
std::wstring ModuleNameOfProcess(TPlatformFamily family, IProcessTable& table, std::uint32_t pid);

// The show command stored in a shortcut file's header (offset 0x3C of a
// 0x4C-byte header); std::nullopt when bytes is no shortcut header. Values
// other than normal, maximised and minimised-inactive read as normal, the
// way the format defines them.
std::optional<int> LinkShowCommand(const std::string& bytes);
