#pragma once
// Virtual desktops: switching hides the top-level windows of every other
// application and shows those of the chosen desktop and of desktop 0.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "settings/SettingsData.h"

using TWindowId = std::uintptr_t;

// The program a window belongs to. The system gives the handle of a
// destroyed window to a new one in time; the owner tells them apart.
struct TWindowOwner {
  std::uint32_t Process = 0, Thread = 0;
  bool operator==(const TWindowOwner&) const = default;
};

// What switching asks of the system.
class IDesktopWindows {
public:
  virtual ~IDesktopWindows() = default;
  virtual bool IsVisible(TWindowId w) = 0;
  // The lower-cased executable path of the window's process; empty when unknown.
  virtual std::wstring ModulePath(TWindowId w) = 0;
  virtual void Hide(TWindowId w) = 0;
  virtual void ShowNoActivate(TWindowId w) = 0;
  // The window's process and thread; nothing when the window is gone.
  virtual std::optional<TWindowOwner> Owner(TWindowId w) = 0;
};

// HiddenWindows of the start panel: the windows the switcher hid, each once,
// in the order they were hidden, with the program each belonged to then.
class THiddenWindows {
public:
  bool Contains(TWindowId w) const;
  void Add(TWindowId w, TWindowOwner owner);
  void Remove(TWindowId w);
  // Forgets the windows destroyed since they were hidden, also when their
  // handle now names another program's window: showing that one would
  // show a window its program keeps hidden.
  void ForgetDestroyed(IDesktopWindows& os);
  std::vector<TWindowId> Items() const;

private:
  struct TEntry {
    TWindowId Window;
    TWindowOwner Owner;
  };
  std::vector<TEntry> items_;
};

// The entries of the Desktops section: "All", the captions of desktops 1 to
// n - 1, "None".
std::vector<std::wstring> DesktopsMenuCaptions(const std::vector<std::wstring>& desktopCaptions);

// One window's step of a switch to desktop `chosen` (the index of the chosen
// entry). The shell's own windows (shellExe, lower case) are left alone, and
// so are hidden windows that the switcher did not hide. A switch runs
// hidden.ForgetDestroyed first.
void SwitchDesktopWindow(TWindowId w, int chosen, const std::wstring& shellExe, const TDeskAppList& apps,
                         THiddenWindows& hidden, IDesktopWindows& os);

// Shows every window the switcher hid that still exists (and belongs to the
// program it belonged to) and empties the set; run when the shell ends, so
// that no program stays invisible.
void ShowHiddenWindows(THiddenWindows& hidden, IDesktopWindows& os);
