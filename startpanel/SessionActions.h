#pragma once
// The System section's fixed entries and menus, and the session actions of
// its Quit menu. The actions reach the system through ISessionSystem only,
// so that tests see which calls each action makes without ending a session.
#include <array>
#include <functional>
#include <string>

// Action numbers that the Quit menu's items carry.
enum class TSessionAction : int {
  Shutdown = 1, LogOff = 2, Restart = 3, Lock = 4, StandBy = 5, Hibernate = 6, SwitchUser = 7,
};

// Entries of the System list: language key and icon file ("" for the
// shared folder icon). The fourth is shown on the NT family only.
struct TSystemEntry {
  const wchar_t* Key;
  const wchar_t* IconFile;
};
inline constexpr std::array<TSystemEntry, 4> kSystemEntries = {{
    {L"ControlPanel", L"Control panel.ico"},
    {L"Shell", L""},
    {L"Quit", L""},
    {L"Taskmgr", L"Taskmgr.ico"},
}};
inline constexpr int kSystemEntryTaskmgr = 3;

// The Quit menu in order: language key (a caption of "-" is a separator
// line), icon file and action number (0 for separators).
struct TQuitItem {
  const wchar_t* Key;
  const wchar_t* IconFile;
  int Action;
};
inline constexpr std::array<TQuitItem, 9> kQuitMenu = {{
    {L"SwitchUser", L"switch_user.ico", 7},
    {L"Lock", L"lock.ico", 4},
    {L"LogOff", L"logoff.ico", 2},
    {L"-", L"", 0},
    {L"StandBy", L"sleep.ico", 5},
    {L"Hibarnate", L"hibernate.ico", 6},
    {L"-", L"", 0},
    {L"Restart", L"restart.ico", 3},
    {L"Shutdown", L"shutdown.ico", 1},
}};

// ExitWindowsEx flags and the reason given with them.
inline constexpr unsigned kEwxLogoff = 0, kEwxShutdown = 1, kEwxReboot = 2;
inline constexpr unsigned long kShutdownReasonOperatingSystem = 0x00020000;
inline constexpr unsigned kTokenAdjustPrivilegesQuery = 0x28; // TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY
inline constexpr int kShowHide = 0;

class ISessionSystem {
public:
  virtual ~ISessionSystem() = default;
  // The shutdown privilege, step by step; each false ends the action. The
  // token opened first is used by the next two steps.
  virtual bool OpenToken(unsigned access) = 0;
  virtual bool LookupPrivilege(const std::wstring& name) = 0;
  // Enables the looked-up privilege; true when the system then reports no
  // error at all (also not "not all privileges assigned").
  virtual bool AdjustPrivilege() = 0;
  virtual void ExitSession(unsigned flags, unsigned long reason) = 0;
  virtual void Lock() = 0;
  // major + minor / 10
  virtual double SystemVersion() = 0;
  // "SetSuspendState" of the power library; false also when it is missing.
  virtual bool SuspendState(bool hibernate, bool force, bool disableWakeEvents) = 0;
  virtual bool PowerState(bool suspend, bool force) = 0;
  virtual unsigned long LastError() = 0;
  virtual void StartProgram(const std::wstring& commandLine, int show) = 0;
};

// Carries out the Quit menu's action number. Failures of the privilege steps
// end it silently; a failing suspend is logged as "Error %d"; an unknown
// number as "Unknown shutdown index: %d".
void SessionActionClick(int action, ISessionSystem& sys, const std::function<void(const std::wstring&)>& log);
