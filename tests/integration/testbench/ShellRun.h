#pragma once
// One run of the shell in a folder of its own. The dist folder is copied to
// C:\vtest\<test name>\ (fresh each time), files can be seeded before the
// start, and the run is ended on teardown however the test went: the taskbar
// is asked to end the way the restore tool asks it, the process is terminated
// by handle if it does not end in time, and whatever it started goes too.
//
//   TShellRun shell;
//   shell.SeedText(L"v_shell.log", L"old log without the end marker\r\n");
//   ASSERT_TRUE(shell.Start());
//   EXPECT_TRUE(shell.WaitForLog(L"Run on Windows start"));
#include <windows.h>

#include <memory>
#include <utility>
#include <string>
#include <vector>

#include "testbench/Processes.h"
#include "testbench/TestWindow.h"

enum class TShellStart {
  // As the session's shell: an anchor window of ours lives and Wine's own
  // explorer.exe is ended first, so no explorer.exe runs when the shell starts.
  AsShell,
  // From within a running standard shell: the stand-in explorer.exe (tools)
  // runs when the shell starts; the shell is expected to end it.
  UnderExplorer,
  // From within Wine's own desktop, as a user starts the shell in a running
  // Wine session: Wine's explorer.exe runs when the shell starts and the
  // shell ends it. Only for the first start of a test program: once ended,
  // Wine's explorer stays ended while the bench's anchor lives.
  UnderWineExplorer,
};

struct TShellOptions {
  TShellStart Mode = TShellStart::AsShell;
  std::wstring Args;               // command line after the program name, e.g. L"/debug"
  bool WaitForTaskbar = true;
  bool WritesLog = true;           // off for a shell that must not write its log: its start line is not checked
  DWORD Timeout = 20000;           // for the taskbar to appear
};

class TShellRun {
public:
  static constexpr const wchar_t* kExeName = L"v_shell.exe";
  static constexpr const wchar_t* kTaskbarClass = L"TfrmTaskbar";
  static constexpr const wchar_t* kExplorerClass = L"VStandInExplorer";
  // The log's start lines of the two modes.
  static constexpr const wchar_t* kAsShellLine = L"Run on Windows start";
  static constexpr const wchar_t* kUnderExplorerLine = L"Run under explorer";

  // folder: the name below C:\vtest (default: the running test's name).
  explicit TShellRun(const std::wstring& folder = L"");
  ~TShellRun();
  TShellRun(const TShellRun&) = delete;
  TShellRun& operator=(const TShellRun&) = delete;

  const std::wstring& Dir() const { return dir_; }
  std::wstring PathOf(const std::wstring& relative) const;
  std::wstring ExePath() const { return PathOf(kExeName); }
  std::wstring IniPath() const { return PathOf(L"v_shell.ini"); }
  std::wstring LogPath() const { return PathOf(L"v_shell.log"); }

  // Files in the run folder before the start (folders are created).
  bool SeedBytes(const std::wstring& relative, const std::string& bytes);
  bool SeedText(const std::wstring& relative, const std::wstring& ansiText);
  bool SeedCopy(const std::wstring& sourcePath, const std::wstring& relative);
  bool SeedIni(const std::wstring& section, const std::wstring& key, const std::wstring& value);

  // Starts the shell; true once its taskbar window is there (unless
  // WaitForTaskbar is off) and the new log's start line (unless WritesLog
  // is off) is that of the mode
  // ("Run on Windows start" as the shell, "Run under explorer" under the
  // stand-in explorer). Starting twice is a test error.
  bool Start(const TShellOptions& options = {});
  HWND Taskbar() const { return taskbar_; }
  TProcess& Process() { return shell_; }
  // The stand-in explorer of an UnderExplorer start (not valid otherwise).
  TProcess& Explorer() { return explorer_; }
  // Starts a stand-in program from the tools folder; ended at teardown.
  TProcess& StartTool(const std::wstring& name, const std::wstring& args = L"");

  std::vector<std::wstring> LogLines() const;
  bool LogHas(const std::wstring& text) const; // any line containing text
  bool WaitForLog(const std::wstring& text, DWORD timeoutMs = kDefaultWait) const;
  // True once every form is made (the skin applied, the bar placed, the start
  // panel made): the tray's start line follows the bar's first paint. The display change line
  // is no such sign: Wine sends a display change to every window when its
  // desktop process starts again, which the start of a stand-in explorer or
  // its end by the shell can make happen before the skin.
  bool WaitForFormsMade(DWORD timeoutMs = kDefaultWait) const;
  // True once everything posted to the taskbar before has been handled: a
  // posted event comes back as a debug line, so the shell must run with
  // "/debug". A taskbar thread stuck anywhere (also inside SendMessage, where
  // sent messages are still served) never answers it.
  bool Flush(DWORD timeoutMs = kDefaultWait) const;
  std::wstring Ini(const std::wstring& section, const std::wstring& key, const std::wstring& def = L"") const;

  // Ends the anchor window once the shell runs. Needed before the session
  // is ended: Wine then ends every process with a window, the test's own.
  void DropAnchor() { anchor_.reset(); }

  // Posts WM_QUERYENDSESSION (1, 0) to the taskbar and waits for the process
  // to end; true when it ended by itself. Then ends, by handle or id, what is
  // left: the shell, its descendants, tools and the stand-in explorer.
  bool Stop(DWORD timeoutMs = 10000);

private:
  void CollectDescendants();
  void EndLeftovers();

  std::wstring dir_;
  std::unique_ptr<TTestWindow> anchor_;
  TProcess shell_;
  TProcess explorer_;
  std::vector<std::unique_ptr<TProcess>> tools_;
  std::vector<std::pair<DWORD, TKernelHandle>> descendants_;
  HWND taskbar_ = nullptr;
};
