#pragma once
// Registering a program as the session's shell and running the user's
// start-up programs. The order and the rules live here; the registry, the
// system's INI files, folders and launching come through IShellSystem
// (Win32: shellintegration/win/ShellSystemWin.h).
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shellintegration/ShellUtils.h"

// LocalMachine is the system's own view of the machine-wide registry (the
// 64-bit one on 64-bit Windows); LocalMachine32 the view that 32-bit programs
// see there, which exists only where TwoRegistryViews says so.
enum class TRegRoot { LocalMachine, CurrentUser, LocalMachine32 };

// An open registry key; closed when the object goes.
class IRegKey {
public:
  virtual ~IRegKey() = default;
  virtual std::vector<std::wstring> ValueNames() = 0;
  // The value's text; std::nullopt when it is missing or holds no text.
  virtual std::optional<std::wstring> ReadString(const std::wstring& name) = 0;
  virtual bool WriteString(const std::wstring& name, const std::wstring& value) = 0;
  virtual void DeleteValue(const std::wstring& name) = 0;
};

struct TFolderEntry {
  std::wstring Name;
  bool Hidden = false;
};

class IShellSystem {
public:
  virtual ~IShellSystem() = default;
  // Null when the key does not exist (and create is false) or cannot be opened.
  virtual std::unique_ptr<IRegKey> OpenKey(TRegRoot root, const std::wstring& path, bool create) = 0;
  // True on 64-bit Windows, where the machine-wide registry has a 32-bit view
  // of its own.
  virtual bool TwoRegistryViews() = 0;
  // The short (8.3) form of an existing path; empty when there is none.
  virtual std::wstring ShortPath(const std::wstring& path) = 0;
  // "System.ini" and "win.ini" of the Windows folder.
  virtual void WriteSystemIni(const std::wstring& section, const std::wstring& key, const std::wstring& value) = 0;
  virtual std::wstring ReadWinIni(const std::wstring& section, const std::wstring& key) = 0;
  // The Startup folder of the current user, or of all users; empty when unknown.
  virtual std::wstring StartupFolder(bool allUsers) = 0;
  // The folder's entries in listing order; empty when it cannot be listed.
  virtual std::vector<TFolderEntry> ListFolder(const std::wstring& folder) = 0;
  // Runs a command line with the normal show state; the result is not checked.
  virtual void RunCommand(const std::wstring& commandLine) = 0;
  // The shell's open operation on an item, working in folder.
  virtual void OpenItem(const std::wstring& path, const std::wstring& folder) = 0;
};

// The two log operations these routines use.
class IRunLog {
public:
  virtual ~IRunLog() = default;
  virtual void Add(const std::wstring& line) = 0;
  // Extends the last line with "... " and text.
  virtual void AppendToLast(const std::wstring& text) = 0;
};

inline constexpr wchar_t kWinlogonKey[] = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon";
inline constexpr wchar_t kRunOnceKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\RunOnce";
inline constexpr wchar_t kRunKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
inline constexpr wchar_t kPoliciesExplorerKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer";

// Writes command where the system looks for the shell: NT the Winlogon
// "Shell" value machine-wide then per user; 9x "System.ini" [boot] shell in
// its short form. A path with blanks is written quoted. log may be null.
void SetDefaultShell(TPlatformFamily family, IShellSystem& sys, const std::wstring& command, IRunLog* log);

// Runs the start-up programs in the system's order; under a standard shell
// only the per-user RunOnce values, which then stay. On 64-bit Windows the
// machine-wide RunOnce and Run lists are run from both registry views, the
// system's own first, as the standard shell does.
void AutorunAll(TPlatformFamily family, IShellSystem& sys, bool runUnderExplorer, IRunLog& log);

// "win.ini" run: pieces between commas, blanks around them trimmed, empty
// pieces dropped.
std::vector<std::wstring> SplitRunList(const std::wstring& text);
// Policies "Run": pieces between spaces; a double-quoted stretch belongs to
// one piece, so a quoted path with blanks stays whole.
std::vector<std::wstring> SplitPolicyRun(const std::wstring& text);
