#pragma once
// What the start panel's portable core asks of Windows: folder listings and
// the session, power and workstation calls.
#include <windows.h>

#include "base/win/Handles.h"
#include "startpanel/SessionActions.h"
#include "startpanel/StartMenuFolders.h"

class TWinFolderReader : public IFolderReader {
public:
  std::optional<std::vector<TFolderItem>> ReadFolder(const std::wstring& folder) override;
};

// One per action: the token it opens is closed when the object goes.
class TWinSessionSystem : public ISessionSystem {
public:
  bool OpenToken(unsigned access) override;
  bool LookupPrivilege(const std::wstring& name) override;
  bool AdjustPrivilege() override;
  void ExitSession(unsigned flags, unsigned long reason) override;
  void Lock() override;
  double SystemVersion() override;
  bool SuspendState(bool hibernate, bool force, bool disableWakeEvents) override;
  bool PowerState(bool suspend, bool force) override;
  unsigned long LastError() override;
  void StartProgram(const std::wstring& commandLine, int show) override;

private:
  TKernelHandle token_;
  LUID privilege_{};
  DWORD lastError_ = 0;
};
