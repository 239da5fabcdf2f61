/*
 * Maps a menu number to system calls in three steps: obtain the privilege where the action needs
 * it, run the switch, then end the session for 1 to 3. The switch merely chooses flags for those
 * three, while the other actions are carried out inside it.
 */
#include "startpanel/SessionActions.h"

namespace {

bool NeedsShutdownPrivilege(int n) { return n == 1 || n == 2 || n == 3 || n == 5 || n == 6; }

bool EnableShutdownPrivilege(ISessionSystem& sys) {
  return sys.OpenToken(kTokenAdjustPrivilegesQuery) && sys.LookupPrivilege(L"SeShutdownPrivilege") &&
         sys.AdjustPrivilege();
}

} // namespace

void SessionActionClick(int n, ISessionSystem& sys, const std::function<void(const std::wstring&)>& log) {
  if (NeedsShutdownPrivilege(n) && !EnableShutdownPrivilege(sys)) return;
  unsigned flags = 0;
  switch (n) {
    case 1: flags = kEwxShutdown; break;
    case 2: flags = kEwxLogoff; break;
    case 3: flags = kEwxReboot; break;
    case 4: sys.Lock(); break;
    case 5:
    case 6: {
      // The first arguments have opposite senses: true hibernates in SuspendState but suspends in
      // PowerState.
      const bool ok = sys.SystemVersion() >= 6.0 ? sys.SuspendState(n == 6, true, false)
                                                 : sys.PowerState(n == 5, true);
      if (!ok) log(L"Error " + std::to_wstring(sys.LastError()));
      break;
    }
    case 7: sys.StartProgram(L"tsdiscon.exe", kShowHide); break;
    default: log(L"Unknown shutdown index: " + std::to_wstring(n)); break;
  }
  // The range check matters because flags of 0 mean log off, and 4 to 7 and unknown numbers arrive
  // here with 0.
  if (n >= 1 && n <= 3) sys.ExitSession(flags, kShutdownReasonOperatingSystem);
}
