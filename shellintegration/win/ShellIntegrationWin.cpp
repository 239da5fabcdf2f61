/*
 * Connects the portable registration and start-up routines to Windows. Both entry points build a
 * TWinShellSystem on the stack, wrap the log and call the four-argument overload of their own name
 * with the platform family. The restore tool is started directly and logs nothing.
 */
#include "shellintegration/win/ShellIntegrationWin.h"

#include "shellintegration/DefaultShell.h"
#include "shellintegration/win/ShellSystemWin.h"
#include "startup/uLog.h"
#include "startup/win/AppPaths.h"

namespace {

// Keeps only a reference, so the log must outlive the sink; each sink here lives for a single
// call.
class TLogSink : public IRunLog {
public:
  explicit TLogSink(TLog& log) : log_(log) {}
  void Add(const std::wstring& line) override { log_.Add(line); }
  void AppendToLast(const std::wstring& text) override { log_.AppendToLast(text); }

private:
  TLog& log_;
};

} // namespace

void SetDefaultShell(const std::wstring& command, TLog* log) {
  TWinShellSystem sys;
  if (log) {
    TLogSink sink(*log);
    SetDefaultShell(CurrentPlatformFamily(), sys, command, &sink);
  } else {
    SetDefaultShell(CurrentPlatformFamily(), sys, command, nullptr);
  }
}

void AutorunAll(bool runUnderExplorer, TLog& log) {
  // Opening shortcuts and folders goes through shell objects.
  TComScope com;
  TWinShellSystem sys;
  TLogSink sink(log);
  AutorunAll(CurrentPlatformFamily(), sys, runUnderExplorer, sink);
}

bool RestoreShellClick() {
  // A console program: no console window should flash up over the desktop.
  const std::wstring folder = ExeFolder();
  return RunCommandLine(RestoreToolCommand(folder), SW_SHOWNORMAL, CREATE_NO_WINDOW, folder);
}
