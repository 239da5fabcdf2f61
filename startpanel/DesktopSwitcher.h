#pragma once
// Virtual desktops: switching hides the top-level windows of every other
// application and shows those of the chosen desktop and of desktop 0.
#include <cstdint>
#include <string>
#include <vector>

#include "settings/SettingsData.h"

using TWindowId = std::uintptr_t;

// What switching asks of the system.
class IDesktopWindows {
public:
  virtual ~IDesktopWindows() = default;
  virtual bool IsVisible(TWindowId w) = 0;
  // The lower-cased executable path of the window's process; empty when unknown.
  virtual std::wstring ModulePath(TWindowId w) = 0;
  virtual void Hide(TWindowId w) = 0;
  virtual void ShowNoActivate(TWindowId w) = 0;
  // Whether the window still exists.
  virtual bool Exists(TWindowId w) = 0;
};

// HiddenWindows of the start panel: the windows the switcher hid, each once,
// in the order they were hidden.
class THiddenWindows {
public:
  bool Contains(TWindowId w) const;
  void Add(TWindowId w);
  void Remove(TWindowId w);
  const std::vector<TWindowId>& Items() const { return items_; }

private:
  std::vector<TWindowId> items_;
};

// The entries of the Desktops section: "All", the captions of desktops 1 to
// n - 1, "None".
std::vector<std::wstring> DesktopsMenuCaptions(const std::vector<std::wstring>& desktopCaptions);

// One window's step of a switch to desktop `chosen` (the index of the chosen
// entry). The shell's own windows (shellExe, lower case) are left alone, and
// so are hidden windows that the switcher did not hide.
void SwitchDesktopWindow(TWindowId w, int chosen, const std::wstring& shellExe, const TDeskAppList& apps,
                         THiddenWindows& hidden, IDesktopWindows& os);

// Shows every window the switcher hid that still exists and empties the set;
// run when the shell ends, so that no program stays invisible.
void ShowHiddenWindows(THiddenWindows& hidden, IDesktopWindows& os);
