#pragma once
// The shell's file operations for the file manager. Each runs on a thread
// of its own while the calling (user-interface) thread keeps handling its
// messages, so a long copy, move or delete never freezes the taskbar or the
// other windows: under Wine the operation shows no progress window and would
// otherwise hold the thread for its whole length. The owner window owns the
// shell's dialogs and is disabled meanwhile, as a modal dialog's owner is.
//
// Nothing is overwritten or lost without the user's yes: a rename onto an
// existing name takes a new unused name, and a copy or move onto an existing
// name asks first (the platform ignores collision renaming under Wine).
#include <windows.h>

#include <string>
#include <vector>

// Whether a file operation is running on this thread's behalf: the file
// manager defers refreshes and refuses to close meanwhile.
bool FileOperationRunning();

// Counts as a running file operation while it lives: for the steps around
// one that wait for the user in a loop of their own (a question, the shell's
// context menu and the command chosen there). A window closed meanwhile
// would be freed under the caller's feet.
class TFileOperationScope {
public:
  TFileOperationScope();
  ~TFileOperationScope();
  TFileOperationScope(const TFileOperationScope&) = delete;
  TFileOperationScope& operator=(const TFileOperationScope&) = delete;
};

// To the recycle bin (allowUndo) without a question; true when it succeeded,
// was not aborted and the paths are gone.
bool DeleteFiles(HWND owner, const std::vector<std::wstring>& paths, bool allowUndo);
// Renames from to to; with renameOnCollision an existing to becomes an
// unused name instead. True when it succeeded and was not aborted.
bool RenameFile(HWND owner, const std::wstring& from, const std::wstring& to, bool renameOnCollision);
// Copies or moves the paths into the folder destination; the shell's raw
// result (0 also when the user declined every replacement).
int CopyFiles(HWND owner, const std::vector<std::wstring>& paths, const std::wstring& destination, bool move,
              bool renameOnCollision);

// The caption of the replace question.
inline const wchar_t* kReplaceCaption = L"Confirm file replace";
