#include "shellintegration/win/ShellIntegrationWin.h"

#include "shellintegration/DefaultShell.h"
#include "shellintegration/win/ShellSystemWin.h"
#include "startup/uLog.h"

namespace {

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
  TWinShellSystem sys;
  TLogSink sink(log);
  AutorunAll(CurrentPlatformFamily(), sys, runUnderExplorer, sink);
}
