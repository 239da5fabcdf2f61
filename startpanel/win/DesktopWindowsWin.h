#pragma once
// Virtual desktop switching against the real windows.
#include <windows.h>

#include "startpanel/DesktopSwitcher.h"

class TWinDesktopWindows : public IDesktopWindows {
public:
  bool IsVisible(TWindowId w) override;
  std::wstring ModulePath(TWindowId w) override;
  void Hide(TWindowId w) override;
  void ShowNoActivate(TWindowId w) override;
  std::optional<TWindowOwner> Owner(TWindowId w) override;
};

// Every top-level window, in the order of EnumWindows.
std::vector<TWindowId> TopLevelWindowIds();
