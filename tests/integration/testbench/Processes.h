#pragma once
// Processes the test starts, and the few it may end that it did not start
// (Wine's own explorer.exe).
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "testbench/Wait.h"
#include "testbench/WindowQuery.h"
#include "base/win/Handles.h"

// A process started with CreateProcess. The object keeps the process handle;
// a process still running when the object goes is terminated (by that handle,
// so nothing else can be hit), unless Detach was called.
class TProcess {
public:
  TProcess() = default;
  TProcess(TProcess&&) noexcept = default;
  TProcess& operator=(TProcess&& o) noexcept;
  ~TProcess();

  // exe: full path, or a name the system searches. args: the command line
  // after the program name, as it is. Throws std::runtime_error on failure.
  static TProcess Start(const std::wstring& exe, const std::wstring& args = L"", const std::wstring& workDir = L"",
                        int showCmd = SW_SHOWNORMAL);

  bool Valid() const { return bool(process_); }
  HANDLE Handle() const { return process_.get(); }
  DWORD Pid() const { return pid_; }
  bool Running() const;
  // True when the process has ended within the time.
  bool WaitExit(DWORD timeoutMs = kDefaultWait) const;
  std::optional<DWORD> ExitCode() const; // nullopt while running
  // Terminates it (only this process) and waits for the end.
  bool Kill(UINT exitCode = 1, DWORD timeoutMs = kDefaultWait);
  // Its top-level windows, and waiting for one of a class to appear.
  std::vector<HWND> Windows() const;
  HWND WaitForWindow(const std::wstring& className, DWORD timeoutMs = kDefaultWait) const;
  void Detach();

private:
  TKernelHandle process_;
  DWORD pid_ = 0;
};

struct TListedProcess {
  DWORD Pid = 0;
  DWORD ParentPid = 0;
  std::wstring ExeName; // file name only, as the system lists it
};

std::vector<TListedProcess> ListProcesses();
// Processes whose executable file name is exeName (case-blind).
std::vector<DWORD> ProcessesByName(const std::wstring& exeName);
// Every process started by pid, and their children in turn.
std::vector<DWORD> DescendantsOf(DWORD pid);
// Terminates one process by id; for processes we started through something
// else (the shell's children), or Wine's explorer. Waits for the end.
bool TerminatePid(DWORD pid, DWORD timeoutMs = kDefaultWait);

// The full path of a process's executable; empty when it cannot be opened.
std::wstring ProcessImagePath(DWORD pid);
// Running processes of the standard shell as started by its full path in the
// Windows folder (Wine's own desktop process runs from system32 instead).
std::vector<DWORD> StandardExplorers();

// Ends Wine's own explorer.exe (and any stand-in of that name) and waits until
// none runs. Keep an anchor window of ours alive first: Wine restarts its
// explorer when a process touches the desktop while no windowed process lives.
bool EndExplorer(DWORD timeoutMs = kDefaultWait);
