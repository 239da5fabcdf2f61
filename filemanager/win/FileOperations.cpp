#include "filemanager/win/FileOperations.h"

#include <shellapi.h>

#include <algorithm>

#include "base/PathNames.h"
#include "base/Text.h"
#include "base/win/Handles.h"
#include "filemanager/FileCommands.h"
#include "shellintegration/ShellUtils.h"

namespace {

int g_running = 0;

struct TFileOp {
  SHFILEOPSTRUCTW Op{};
  std::wstring From, To;
  int Result = 0;
};

DWORD WINAPI FileOpThread(LPVOID param) {
  auto* op = static_cast<TFileOp*>(param);
  TComScope com;
  op->Result = SHFileOperationW(&op->Op);
  return 0;
}

// Runs the operation on a thread of its own and handles this thread's
// messages until it has ended.
int RunPumped(TFileOp& op) {
  op.Op.pFrom = op.From.c_str();
  op.Op.pTo = op.To.empty() ? nullptr : op.To.c_str();
  TFileOperationScope running;
  const bool wasEnabled = op.Op.hwnd && IsWindowEnabled(op.Op.hwnd);
  // Disabling the window takes the focus from it; it gets it back afterwards.
  const HWND focus = GetFocus();
  if (wasEnabled) EnableWindow(op.Op.hwnd, FALSE);
  TKernelHandle thread(CreateThread(nullptr, 0, FileOpThread, &op, 0, nullptr));
  if (!thread) {
    FileOpThread(&op); // no thread to spare: run it here
  } else {
    bool quit = false;
    int exitCode = 0;
    HANDLE h = thread.get();
    while (MsgWaitForMultipleObjects(1, &h, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0) {
      MSG msg;
      while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) { quit = true; exitCode = int(msg.wParam); continue; }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
      }
    }
    if (quit) PostQuitMessage(exitCode); // for the main loop, once the operation has ended
  }
  if (wasEnabled) {
    EnableWindow(op.Op.hwnd, TRUE);
    // Unless the user went on to another window meanwhile.
    if (focus && IsWindow(focus) && !GetFocus() && GetForegroundWindow() == GetAncestor(focus, GA_ROOT))
      SetFocus(focus);
  }
  return op.Result;
}

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }
bool IsFolderPath(const std::wstring& path) {
  const DWORD a = GetFileAttributesW(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

std::wstring UnusedPathIn(const std::wstring& folder, const std::wstring& name, bool isFolder) {
  return AppendPathName(folder, UnusedName(name, isFolder, [&](const std::wstring& n) {
    return Exists(AppendPathName(folder, n));
  }));
}

bool AskReplace(HWND owner, const std::wstring& target) {
  const std::wstring text = std::wstring(L"The folder already contains ") + (IsFolderPath(target) ? L"a folder" : L"a file") +
                            L" named \"" + ExtractFileName(target) + L"\".\r\n\r\nDo you want to replace it?";
  return MessageBoxW(owner, text.c_str(), kReplaceCaption, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

} // namespace

bool FileOperationRunning() { return g_running > 0; }

TFileOperationScope::TFileOperationScope() { ++g_running; }
TFileOperationScope::~TFileOperationScope() { --g_running; }

bool DeleteFiles(HWND owner, const std::vector<std::wstring>& paths, bool allowUndo) {
  TFileOp op;
  op.Op.hwnd = owner;
  op.Op.wFunc = FO_DELETE;
  op.Op.fFlags = FOF_NOCONFIRMATION | (allowUndo ? FOF_ALLOWUNDO : 0);
  op.From = ShellPathList(paths);
  if (RunPumped(op) != 0 || op.Op.fAnyOperationsAborted) return false;
  // The platform can report a delete it did not do (a recycle bin it could
  // not use): what is still there was not deleted.
  return std::none_of(paths.begin(), paths.end(), Exists);
}

bool RenameFile(HWND owner, const std::wstring& from, const std::wstring& to, bool renameOnCollision) {
  TFileOp op;
  op.Op.hwnd = owner;
  op.Op.wFunc = FO_RENAME;
  op.Op.fFlags = renameOnCollision ? FOF_RENAMEONCOLLISION : 0;
  std::wstring target = to;
  // A new spelling of the same name (a.txt as A.txt) is no collision.
  if (renameOnCollision && Exists(target) && !SameText(from, target))
    target = UnusedPathIn(ExtractFileDir(target), ExtractFileName(target), IsFolderPath(from));
  op.From = ShellPathList({from});
  op.To = ShellPathList({target});
  return RunPumped(op) == 0 && !op.Op.fAnyOperationsAborted;
}

int CopyFiles(HWND owner, const std::vector<std::wstring>& paths, const std::wstring& destination, bool move,
              bool renameOnCollision) {
  // The replace question included.
  TFileOperationScope running;
  int result = 0;
  for (const std::wstring& path : paths) {
    TFileOp op;
    op.Op.hwnd = owner;
    op.Op.wFunc = move ? FO_MOVE : FO_COPY;
    op.Op.fFlags = renameOnCollision ? FOF_RENAMEONCOLLISION : 0;
    std::wstring target = AppendPathName(destination, ExtractFileName(path));
    if (SameText(target, path)) {
      // Into its own folder: a move changes nothing, a copy gets a new name
      // rather than being copied onto itself.
      if (move) continue;
      target = UnusedPathIn(destination, ExtractFileName(path), IsFolderPath(path));
      op.To = ShellPathList({target});
    } else if (Exists(target)) {
      if (renameOnCollision) {
        op.To = ShellPathList({UnusedPathIn(destination, ExtractFileName(path), IsFolderPath(path))});
      } else {
        if (!AskReplace(owner, target)) continue;
        op.Op.fFlags |= FOF_NOCONFIRMATION; // asked already
        op.To = ShellPathList({destination});
      }
    } else {
      op.To = ShellPathList({destination});
    }
    op.From = ShellPathList({path});
    result = RunPumped(op);
  }
  return result;
}
