/*
 * Answers the start panel core's requests with Win32 calls. One find loop turns a folder into a
 * list of names with two attribute flags. A session object carries a token, a privilege identifier
 * and an error code from one call to the next. To enable a privilege, open the token and look up
 * the name first, because the adjustment uses what those two calls stored.
 */
#include "startpanel/win/StartPanelSystemWin.h"

#include "shellintegration/win/ShellUtilsWin.h"

std::optional<std::vector<TFolderItem>> TWinFolderReader::ReadFolder(const std::wstring& folder) {
  WIN32_FIND_DATAW fd;
  TFindHandle find(FindFirstFileW((folder + L"\\*").c_str(), &fd));
  // No value means the search could not start, which callers can tell apart from a list that was
  // read.
  if (!find) return std::nullopt;
  std::vector<TFolderItem> items;
  do {
    // Names are passed on unfiltered, so "." and ".." are among them whenever the system reports
    // them.
    items.push_back({fd.cFileName, (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0,
                     (fd.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) != 0});
  } while (FindNextFileW(find.get(), &fd));
  return items;
}

bool TWinSessionSystem::OpenToken(unsigned access) {
  HANDLE token = nullptr;
  if (!::OpenProcessToken(GetCurrentProcess(), access, &token)) token = nullptr;
  token_ = TKernelHandle(token);
  return static_cast<bool>(token_);
}

bool TWinSessionSystem::LookupPrivilege(const std::wstring& name) {
  return ::LookupPrivilegeValueW(nullptr, name.c_str(), &privilege_) != FALSE;
}

bool TWinSessionSystem::AdjustPrivilege() {
  TOKEN_PRIVILEGES tp{};
  tp.PrivilegeCount = 1;
  tp.Privileges[0].Luid = privilege_;
  tp.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
  SetLastError(ERROR_SUCCESS);
  ::AdjustTokenPrivileges(token_.get(), FALSE, &tp, 0, nullptr, nullptr);
  // The call succeeds also when the privilege was not assigned; only the
  // last error tells.
  return GetLastError() == ERROR_SUCCESS;
}

void TWinSessionSystem::ExitSession(unsigned flags, unsigned long reason) { ExitWindowsEx(flags, reason); }

void TWinSessionSystem::Lock() { ::LockWorkStation(); }

double TWinSessionSystem::SystemVersion() {
  OSVERSIONINFOW vi{sizeof vi};
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  if (!GetVersionExW(&vi)) return 0;
#pragma GCC diagnostic pop
  // The minor number counts as tenths: major 6 and minor 1 give 6.1. A failed query gives 0.
  return vi.dwMajorVersion + vi.dwMinorVersion / 10.0;
}

bool TWinSessionSystem::SuspendState(bool hibernate, bool force, bool disableWakeEvents) {
  using TSetSuspendState = BOOLEAN(WINAPI*)(BOOLEAN, BOOLEAN, BOOLEAN);
  HMODULE lib = GetModuleHandleW(L"powrprof.dll");
  // Filled only when this call loads the library itself; a module already in the process is
  // borrowed through lib.
  TModule loaded;
  if (!lib) {
    // From the system folder only, never from the current or a planted folder.
    loaded.reset(LoadLibraryExW(L"powrprof.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
    lib = loaded.get();
  }
  if (!lib) {
    lastError_ = GetLastError();
    return false;
  }
  auto call = reinterpret_cast<TSetSuspendState>(GetProcAddress(lib, "SetSuspendState"));
  if (!call) {
    lastError_ = GetLastError();
    return false;
  }
  const bool ok = call(hibernate, force, disableWakeEvents) != FALSE;
  // Read straight after the call, before another call can replace the thread's error code, and
  // stored on success too.
  lastError_ = GetLastError();
  return ok;
}

bool TWinSessionSystem::PowerState(bool suspend, bool force) {
  const bool ok = ::SetSystemPowerState(suspend, force) != FALSE;
  lastError_ = GetLastError();
  return ok;
}

unsigned long TWinSessionSystem::LastError() { return lastError_; }

void TWinSessionSystem::StartProgram(const std::wstring& commandLine, int show) { RunCommandLine(commandLine, show); }
