/*
 * Starts, watches and ends processes. A TProcess owns the handle from Start and does its checks
 * and its Kill through that handle, which stays tied to the same process even after it ends. The
 * free functions work from process ids instead: ListProcesses takes a snapshot, and the searches
 * by name and by parent filter it. Ending a process is always followed by a wait, because
 * TerminateProcess returns before the process is gone.
 */
#include "testbench/Processes.h"

#include <tlhelp32.h>

#include <stdexcept>

#include "testbench/Files.h"
#include "ui/Component.h"

TProcess& TProcess::operator=(TProcess&& o) noexcept {
  if (this != &o) {
    // The process held so far is ended before its handle is replaced; afterwards nothing here
    // could reach it. The source gives up both handle and id.
    if (Running()) Kill();
    process_ = std::move(o.process_);
    pid_ = std::exchange(o.pid_, 0);
  }
  return *this;
}

TProcess::~TProcess() {
  if (Running()) Kill();
}

TProcess TProcess::Start(const std::wstring& exe, const std::wstring& args, const std::wstring& workDir,
                         int showCmd) {
  // The quotes keep a path with spaces together as the first argument. The string must be
  // writable, since CreateProcessW may change the command line in place.
  std::wstring cmd = L"\"" + exe + L"\"";
  if (!args.empty()) cmd += L" " + args;
  STARTUPINFOW si{};
  si.cb = sizeof(si);
  // Without this flag wShowWindow is ignored.
  si.dwFlags = STARTF_USESHOWWINDOW;
  si.wShowWindow = WORD(showCmd);
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(exe.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      workDir.empty() ? nullptr : workDir.c_str(), &si, &pi)) {
    std::string narrow(exe.begin(), exe.end());
    throw std::runtime_error("CreateProcess failed (" + std::to_string(GetLastError()) + "): " + narrow);
  }
  // Closing the thread handle does not affect the thread; it only avoids a leaked handle.
  CloseHandle(pi.hThread);
  TProcess p;
  p.process_.reset(pi.hProcess);
  p.pid_ = pi.dwProcessId;
  return p;
}

// A timeout of 0 asks without waiting: WAIT_TIMEOUT means the handle is not signalled, so the
// process still runs. An empty object, also after Detach, is not running.
bool TProcess::Running() const { return process_ && WaitForSingleObject(process_.get(), 0) == WAIT_TIMEOUT; }

bool TProcess::WaitExit(DWORD timeoutMs) const {
  if (!process_) return true;
  return WaitFor([&] { return WaitForSingleObject(process_.get(), 0) != WAIT_TIMEOUT; }, timeoutMs, 10);
}

std::optional<DWORD> TProcess::ExitCode() const {
  DWORD code = 0;
  // Running is asked first because GetExitCodeProcess succeeds for a live process too and reports
  // STILL_ACTIVE (259).
  if (!process_ || Running() || !GetExitCodeProcess(process_.get(), &code)) return std::nullopt;
  return code;
}

bool TProcess::Kill(UINT exitCode, DWORD timeoutMs) {
  if (!Running()) return true;
  TerminateProcess(process_.get(), exitCode);
  return WaitExit(timeoutMs);
}

std::vector<HWND> TProcess::Windows() const { return FindTopWindows(TWindowFilter{L"", std::nullopt, false, pid_}); }

HWND TProcess::WaitForWindow(const std::wstring& className, DWORD timeoutMs) const {
  // The leading :: picks the free function; inside the class the plain name would find this
  // method.
  return ::WaitForWindow(TWindowFilter{className, std::nullopt, false, pid_}, timeoutMs);
}

void TProcess::Detach() {
  process_.reset();
  pid_ = 0;
}

std::vector<TListedProcess> ListProcesses() {
  std::vector<TListedProcess> all;
  TFileHandle snap(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snap) return all;
  PROCESSENTRY32W e{};
  // Process32FirstW fails unless the size is set beforehand.
  e.dwSize = sizeof(e);
  for (BOOL ok = Process32FirstW(snap.get(), &e); ok; ok = Process32NextW(snap.get(), &e))
    all.push_back({e.th32ProcessID, e.th32ParentProcessID, e.szExeFile});
  return all;
}

std::vector<DWORD> ProcessesByName(const std::wstring& exeName) {
  std::vector<DWORD> found;
  for (auto& e : ListProcesses()) {
    // Some systems list a full path here; compare the file name part.
    std::wstring name = e.ExeName;
    size_t slash = name.find_last_of(L"\\/");
    if (slash != std::wstring::npos) name = name.substr(slash + 1);
    if (SameText(name, exeName)) found.push_back(e.Pid);
  }
  return found;
}

// Works on one snapshot with a list of parents still to visit. If 10 started 20 and 20 started 30,
// visiting 10 finds 20, and visiting 20 finds 30. Skipping pid itself and ids already found makes
// the loop end even if parent ids form a circle.
std::vector<DWORD> DescendantsOf(DWORD pid) {
  auto all = ListProcesses();
  std::vector<DWORD> found;
  std::vector<DWORD> parents{pid};
  while (!parents.empty()) {
    DWORD parent = parents.back();
    parents.pop_back();
    for (auto& e : all) {
      if (e.ParentPid != parent || e.Pid == pid) continue;
      bool seen = false;
      for (DWORD f : found) seen = seen || f == e.Pid;
      if (seen) continue;
      found.push_back(e.Pid);
      parents.push_back(e.Pid);
    }
  }
  return found;
}

bool TerminatePid(DWORD pid, DWORD timeoutMs) {
  // SYNCHRONIZE is needed for the wait below; the right to terminate alone does not allow it.
  TKernelHandle h(OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid));
  if (!h) return false;
  TerminateProcess(h.get(), 1);
  return WaitFor([&] { return WaitForSingleObject(h.get(), 0) != WAIT_TIMEOUT; }, timeoutMs, 10);
}

bool EndExplorer(DWORD timeoutMs) {
  const std::vector<DWORD> explorers = ProcessesByName(L"explorer.exe");
  // Single results are ignored, since a process may have ended by itself meanwhile; the name check
  // below decides. timeoutMs applies to each process and once more to that check.
  for (DWORD pid : explorers) TerminatePid(pid, timeoutMs);
  const bool ended = WaitFor([] { return ProcessesByName(L"explorer.exe").empty(); }, timeoutMs, 20);
  return ended;
}

std::wstring ProcessImagePath(DWORD pid) {
  TKernelHandle h(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
  if (!h) return {};
  wchar_t path[MAX_PATH * 2] = {};
  // Goes in as the buffer's size in characters and comes back as the path's length without the
  // terminator.
  DWORD size = DWORD(std::size(path));
  return QueryFullProcessImageNameW(h.get(), 0, path, &size) ? std::wstring(path, size) : std::wstring();
}

std::vector<DWORD> StandardExplorers() {
  wchar_t windows[MAX_PATH] = {};
  GetSystemWindowsDirectoryW(windows, MAX_PATH);
  // The comparison below ignores case. A process whose path cannot be read yields an empty string,
  // which never matches, so it is left out.
  const std::wstring expected = JoinPath(windows, L"explorer.exe");
  std::vector<DWORD> found;
  for (DWORD pid : ProcessesByName(L"explorer.exe"))
    if (CompareStringOrdinal(ProcessImagePath(pid).c_str(), -1, expected.c_str(), -1, TRUE) == CSTR_EQUAL)
      found.push_back(pid);
  return found;
}
