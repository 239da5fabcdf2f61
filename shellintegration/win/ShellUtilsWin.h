#pragma once
// The shell utility routines that ask Windows: window and process queries,
// shortcut files and icons. The rules they follow live in
// shellintegration/ShellUtils.h.
#include <windows.h>

#include <string>

#include "shellintegration/ShellUtils.h"
#include "base/win/Handles.h"

// The family of the running system (the 9x line reports the high bit of
// GetVersion).
TPlatformFamily CurrentPlatformFamily();

// The process list of the running system.
class TWinProcessTable : public IProcessTable {
public:
  std::vector<TProcessListEntry> Snapshot() override;
  std::wstring MainModulePath(std::uint32_t pid) override;
  bool Terminate(std::uint32_t pid, unsigned exitCode) override;
};

// The caption of any window, without sending it a message (a hung window
// cannot block the shell); "???" when it is empty.
std::wstring GetWindowCaption(HWND window);

// The lower-cased full path of the executable of the window's process;
// empty when it cannot be found.
std::wstring GetWindowModuleName(HWND window);

// Ends every process whose executable name or full path is exeName (case
// blind) with exit code 1; whether the last termination succeeded.
bool KillProcess(const std::wstring& exeName);

// Ends every explorer.exe (the standard shell) and, once none runs, what an
// ended one left behind that would end the next full-screen program under
// Wine. Call it before the process makes its first window: a thread that
// made one while explorer ran keeps what explorer left. Whether an explorer
// was ended.
bool EndStandardShell();

struct TShortcutInfo {
  bool Loaded = false;
  std::wstring Target;  // raw form, environment variables unexpanded
  std::wstring WorkDir;
  WORD HotKey = 0;      // virtual key in the low byte, HOTKEYF_* in the high byte
  int ShowCmd = 0;
};

// Reads a shortcut file read-only through the shell link object. A file that
// cannot be loaded gives empty results (Loaded false).
TShortcutInfo ReadShortcut(const std::wstring& lnkPath);

// Creates lnkPath (overwriting it) pointing to target, working in the
// target's folder, with icon 0 of iconFile. False, and no file left behind,
// when it cannot be saved.
bool CreateShortcut(const std::wstring& target, const std::wstring& lnkPath, const std::wstring& arguments,
                    const std::wstring& description, const std::wstring& iconFile);

// The icon of path's file type, looked up by name only (the file need not
// exist); the caller owns it.
TIcon GetShellIcon(const std::wstring& path, bool small);

// A new 16 x 16 bitmap with the icon drawn on it; nothing drawn for a null
// or invalid icon.
TBitmap IconToBitmap(HICON icon);

// The system's Windows folder.
std::wstring WindowsFolder();
// The command line that starts the standard shell: explorer.exe by its full
// path in the Windows folder. A bare name would find a program of that name
// in the current or the program's own folder first.
std::wstring StandardShellCommand();

// Reads a string value (REG_SZ, or REG_EXPAND_SZ left unexpanded), whether or
// not the stored text carries its terminator. ERROR_SUCCESS, the registry's
// error, or ERROR_INVALID_DATATYPE for a value of another type.
long ReadRegString(HKEY key, const std::wstring& name, std::wstring& text, bool* expandable = nullptr);

// Brings a window of any program forward without waiting for that program: a
// minimised window is restored; otherwise it becomes the foreground window and
// its last active pop-up (when that is visible and enabled) or the window
// itself goes to the top. Every step is queued to the window's thread.
void BringWindowForward(HWND window);

// Opens a file, folder or shortcut through the shell with its default verb.
// The shell shows no error box (the caller would sit in it until the user
// answers); false when nothing could be opened.
bool ShellOpen(const std::wstring& file, const std::wstring& parameters = std::wstring(),
               const std::wstring& folder = std::wstring(), int show = SW_SHOWNORMAL);

// Starts a command line the way WinExec does, but with the Unicode text so
// that paths outside the ANSI code page work. flags go to CreateProcess.
bool RunCommandLine(const std::wstring& commandLine, int show, DWORD flags = 0,
                    const std::wstring& folder = std::wstring());
