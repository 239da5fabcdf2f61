#pragma once
// The file manager's commands as plain rules: which key runs which command,
// what the context menu's identifiers mean, how its owner window routes menu
// messages, and the texts the file operations are given.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

enum class TFileCommand {
  None,       // left to the list's own handling (type-ahead among others)
  GoUp,       // Backspace
  Open,       // Enter
  ShowInOther,// Ctrl + Left or Right: the other panel shows this folder
  Delete,     // Delete, F8
  Rename,     // F2
  Edit,       // F4
  Copy,       // F5
  Move,       // F6
  NewFolder,  // F7
  Close,      // F12
};

TFileCommand CommandForKey(unsigned key, bool ctrl);
// Commands that act on the selected entry and do nothing without one, or
// on the ".." row.
bool ActsOnSelectedEntry(TFileCommand command);

// The program's items in the context menu, and the separator after them.
constexpr unsigned MenuIdAddBookmark = 1001;
constexpr unsigned MenuIdRename = 1002;
constexpr unsigned MenuIdCreateFolder = 1003;
constexpr unsigned MenuIdSeparator = 66;
// The shell fills identifiers from here to the last one.
constexpr unsigned MenuIdFirstShell = 1;
constexpr unsigned MenuIdLastShell = 0x7FFF;

struct TMenuChoice {
  enum TKind { Nothing, AddBookmark, Rename, CreateFolder, ShellCommand } Kind = Nothing;
  unsigned ShellOffset = 0; // ShellCommand: the shell's command offset
};
// What a chosen identifier does; the program's three identifiers win over a
// shell item that happens to get the same number.
TMenuChoice ContextMenuChoice(unsigned id);

// Where the owner window passes a message while a shell menu of interface
// version 2 or 3 is open.
enum class TMenuMessageRoute {
  OldProcOnly,          // the window's own procedure only
  HandlerThenOldProc,   // the menu object's HandleMenuMsg, then the own procedure (its result)
  Handler2Only,         // version 3's HandleMenuMsg2, whose result is the result
};
TMenuMessageRoute RouteMenuMessage(unsigned message, std::uintptr_t wParam, int menuVersion);

// The shell's file operations take paths one after another, each ended by a
// NUL, and one more NUL after the last.
std::wstring ShellPathList(const std::vector<std::wstring>& paths);

// The editor command line of F4. The path goes in double quotes: single
// quotes are no quoting on Windows, and a path with blanks would open the
// wrong file.
std::wstring EditorCommandLine(const std::wstring& path);

// The full path of an entry of folder: name, and "." + extension when it
// has one.
std::wstring EntryPath(const std::wstring& folder, const std::wstring& name, const std::wstring& extension);

// A name of the same form that is not taken: "name (2).ext", "name (3).ext",
// ...; folders keep their whole name before the number.
std::wstring UnusedName(const std::wstring& name, bool isFolder, const std::function<bool(const std::wstring&)>& taken);

// The row to select again after a refresh: the old index, or the last row
// when the list became shorter (-1: none).
int KeptSelection(int previous, int rowCount);
