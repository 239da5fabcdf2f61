/*
 * Runs the shell from a private copy of the dist folder and cleans up its processes afterwards.
 * The constructor makes the copy, the Seed methods then place files and settings in it, and Start
 * prepares the explorer situation, launches the shell and checks its log for the expected mode.
 * LogHas, WaitForLog and Flush follow progress by rereading the log file, so they need a shell
 * that writes one. Stop asks the shell to end and then ends whatever is left, and the destructor
 * calls it too.
 */
#include "testbench/ShellRun.h"

#include <cstdio>
#include <cwchar>
#include <stdexcept>

#include "testbench/Env.h"
#include "testbench/Files.h"
#include "testbench/WindowQuery.h"
#include "trapline/trapline.h"

namespace {
constexpr wchar_t kRunsRoot[] = L"C:\\vtest";
}

TShellRun::TShellRun(const std::wstring& folder) {
  dir_ = JoinPath(kRunsRoot, folder.empty() ? CurrentTestName() : folder);
  // Leftovers of an earlier run would mix with the fresh copy, so a folder that cannot be cleared
  // stops the test here.
  if (!DeleteTree(dir_)) throw std::runtime_error("TShellRun: cannot clear the run folder");
  std::wstring dist = DistDir();
  if (dist.empty()) throw std::runtime_error("TShellRun: VSHELL_DIST_W is not set");
  if (!CopyTree(dist, dir_)) throw std::runtime_error("TShellRun: cannot copy the dist folder");
}

TShellRun::~TShellRun() { Stop(); }

std::wstring TShellRun::PathOf(const std::wstring& relative) const { return JoinPath(dir_, relative); }

// The seeded file may lie in a subfolder that the copy lacks. A path without a backslash has no
// parent to make.
static void MakeParent(const std::wstring& path) {
  size_t slash = path.find_last_of(L'\\');
  if (slash != std::wstring::npos) MakeDirs(path.substr(0, slash));
}

bool TShellRun::SeedBytes(const std::wstring& relative, const std::string& bytes) {
  MakeParent(PathOf(relative));
  return WriteBytes(PathOf(relative), bytes);
}

bool TShellRun::SeedText(const std::wstring& relative, const std::wstring& ansiText) {
  MakeParent(PathOf(relative));
  return WriteAnsiText(PathOf(relative), ansiText);
}

bool TShellRun::SeedCopy(const std::wstring& sourcePath, const std::wstring& relative) {
  MakeParent(PathOf(relative));
  return CopyFileW(sourcePath.c_str(), PathOf(relative).c_str(), FALSE) != FALSE;
}

bool TShellRun::SeedIni(const std::wstring& section, const std::wstring& key, const std::wstring& value) {
  return IniWrite(IniPath(), section, key, value);
}

bool TShellRun::Start(const TShellOptions& o) {
  // A second run needs a new object, which also starts from a fresh folder.
  if (shell_.Valid()) throw std::logic_error("TShellRun: started twice");
  // Our own windowed process keeps Wine from restarting its explorer once it
  // is ended; a hidden window is enough.
  if (!anchor_) {
    TTestWindowOptions a;
    a.Caption = L"Bench anchor";
    a.Style = WS_POPUP;
    a.ExStyle = WS_EX_TOOLWINDOW;
    a.Show = false;
    anchor_ = std::make_unique<TTestWindow>(a);
  }
  // UnderWineExplorer waits for the explorer that is already there; the other modes end it first,
  // and UnderExplorer then puts the bench's own tool in its place.
  if (o.Mode == TShellStart::UnderWineExplorer) {
    if (!WaitFor([] { return !ProcessesByName(L"explorer.exe").empty(); })) {
      std::fprintf(stderr, "TShellRun: Wine's explorer.exe does not run\n");
      return false;
    }
  } else if (!EndExplorer()) {
    return false;
  }
  if (o.Mode == TShellStart::UnderExplorer) {
    explorer_ = TProcess::Start(ToolPath(L"explorer"));
    if (!explorer_.WaitForWindow(kExplorerClass)) return false;
  }
  // The folder may already hold a log, copied or seeded. Its content is kept so that the wait
  // below can tell old lines from those of this start.
  const std::optional<std::string> seededLog = ReadBytes(LogPath());
  shell_ = TProcess::Start(ExePath(), o.Args, dir_);
  if (o.WaitForTaskbar) {
    // Filtering by process id keeps another process's window of the same class from being taken
    // for this shell's bar.
    taskbar_ = WaitForWindow(TWindowFilter{kTaskbarClass, std::nullopt, false, shell_.Pid()}, o.Timeout);
    if (!taskbar_) return false;
  }
  // The new log's start line says which start the shell saw: a run meant
  // "as the shell" that found an explorer running tests something else.
  if (!o.WritesLog) return true;
  const std::wstring expected = o.Mode == TShellStart::AsShell ? kAsShellLine : kUnderExplorerLine;
  std::wstring seen;
  WaitFor(
      [&] {
        // While the file still equals the seeded content, the shell has written nothing and any
        // mode line in it is old.
        if (ReadBytes(LogPath()) == seededLog) return false;
        for (const std::wstring& line : LogLines())
          for (const wchar_t* mode : {kAsShellLine, kUnderExplorerLine})
            if (line.size() >= wcslen(mode) && line.compare(line.size() - wcslen(mode), std::wstring::npos, mode) == 0)
              seen = mode;
        return !seen.empty();
      },
      o.Timeout, 20);
  if (seen != expected) {
    std::fprintf(stderr, "TShellRun: the log says \"%ls\", not \"%ls\"\n", seen.empty() ? L"nothing" : seen.c_str(),
                 expected.c_str());
    return false;
  }
  return true;
}

TProcess& TShellRun::StartTool(const std::wstring& name, const std::wstring& args) {
  // Tools are held by pointer so that a returned reference stays valid when the vector grows; it
  // ends when EndLeftovers clears the list.
  tools_.push_back(std::make_unique<TProcess>(TProcess::Start(ToolPath(name), args)));
  return *tools_.back();
}

std::vector<std::wstring> TShellRun::LogLines() const { return ReadAnsiLines(LogPath()); }

bool TShellRun::LogHas(const std::wstring& text) const {
  for (auto& line : LogLines())
    if (line.find(text) != std::wstring::npos) return true;
  return false;
}

bool TShellRun::WaitForLog(const std::wstring& text, DWORD timeoutMs) const {
  return WaitFor([&] { return LogHas(text); }, timeoutMs, 20);
}

bool TShellRun::WaitForFormsMade(DWORD timeoutMs) const {
  // The steps that follow the first paint run in one go: once the bar
  // answers after the tray's line, the start panel is made too.
  return WaitForLog(L"TTray.Create", timeoutMs) && SendWithTimeout(taskbar_, WM_NULL, 0, 0, timeoutMs).has_value();
}

bool TShellRun::Flush(DWORD timeoutMs) const {
  // Lines are counted, not just looked for, since earlier events leave the same text: with 4 lines
  // before, the wait ends at the fifth.
  auto count = [&] {
    size_t n = 0;
    for (const std::wstring& line : LogLines()) n += line.find(L"ShellHookMessage") != std::wstring::npos;
    return n;
  };
  const size_t before = count();
  // An event code that only re-lays out the buttons, answered by a debug line.
  if (!Post(taskbar_, WM_TRAP_SHELLEVENT, 0, 3)) return false;
  return WaitFor([&] { return count() > before; }, timeoutMs, 20);
}

std::wstring TShellRun::Ini(const std::wstring& section, const std::wstring& key, const std::wstring& def) const {
  return IniRead(IniPath(), section, key).value_or(def);
}

// Joins the two halves into one number so that times can be compared with < and >.
static ULONGLONG FileTimeValue(const FILETIME& t) { return (ULONGLONG(t.dwHighDateTime) << 32) | t.dwLowDateTime; }

// Opens the shell's descendants by handle, so that ending them later can hit
// nothing else. A process counts only when it began while the shell lived:
// after the shell has ended its id may name another process.
void TShellRun::CollectDescendants() {
  FILETIME created, exited, k, u;
  if (!GetProcessTimes(shell_.Handle(), &created, &exited, &k, &u)) return;
  bool ended = !shell_.Running();
  for (DWORD pid : DescendantsOf(shell_.Pid())) {
    bool known = false;
    // Stop and EndLeftovers both collect, so a process whose handle is already held is skipped.
    for (auto& d : descendants_) known = known || d.first == pid;
    if (known) continue;
    TKernelHandle h(OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
    FILETIME c, e, kk, uu;
    if (!h || !GetProcessTimes(h.get(), &c, &e, &kk, &uu)) continue;
    // For a shell that lived from time 100 to 200, a process created at 90 or at 250 is left
    // alone: its parent id merely matches a reused number.
    if (FileTimeValue(c) < FileTimeValue(created)) continue;
    // The exit time means something only once the shell has ended, so a running shell sets no
    // upper limit.
    if (ended && FileTimeValue(c) > FileTimeValue(exited)) continue;
    descendants_.emplace_back(pid, std::move(h));
  }
}

bool TShellRun::Stop(DWORD timeoutMs) {
  bool endedByItself = true;
  if (shell_.Running()) {
    // Collected before the shell is asked to end, while its children can still be traced from it.
    CollectDescendants();
    HWND bar = FindTopWindow(TWindowFilter{kTaskbarClass, std::nullopt, false, shell_.Pid()});
    if (bar) Post(bar, WM_QUERYENDSESSION, 1, 0);
    // Without a bar there is nobody to ask, so the result is false at once and the shell is killed
    // below. A shell that had already ended counts as ended by itself.
    endedByItself = bar && shell_.WaitExit(timeoutMs);
  }
  EndLeftovers();
  return endedByItself;
}

void TShellRun::EndLeftovers() {
  if (shell_.Valid()) {
    // Catches processes started since the first collection, for instance during the shutdown.
    CollectDescendants();
    shell_.Kill();
  }
  for (auto& d : descendants_) {
    TerminateProcess(d.second.get(), 1);
    // TerminateProcess returns before the process is gone; the wait gives it time to release its
    // files, which the next run may have to delete.
    WaitForSingleObject(d.second.get(), kDefaultWait);
  }
  descendants_.clear();
  for (auto& t : tools_) t->Kill();
  tools_.clear();
  explorer_.Kill();
  // The window went with its process, and Windows may reuse the handle value for another one.
  taskbar_ = nullptr;
}
