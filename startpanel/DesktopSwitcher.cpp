/*
 * Hides and shows windows for a desktop switch, and records in THiddenWindows which ones it hid so
 * that only those come back. Stale entries must go first, or a reused handle would pass for a
 * window hidden here.
 */
#include "startpanel/DesktopSwitcher.h"

#include <algorithm>

bool THiddenWindows::Contains(TWindowId w) const {
  return std::any_of(items_.begin(), items_.end(), [w](const TEntry& e) { return e.Window == w; });
}

void THiddenWindows::Add(TWindowId w, TWindowOwner owner) {
  if (!Contains(w)) items_.push_back({w, owner});
}

void THiddenWindows::Remove(TWindowId w) {
  std::erase_if(items_, [w](const TEntry& e) { return e.Window == w; });
}

void THiddenWindows::ForgetDestroyed(IDesktopWindows& os) {
  // A destroyed window yields no owner, which differs from any stored one, so this single test
  // covers dead and reused handles.
  std::erase_if(items_, [&os](const TEntry& e) { return os.Owner(e.Window) != e.Owner; });
}

std::vector<TWindowId> THiddenWindows::Items() const {
  std::vector<TWindowId> out;
  out.reserve(items_.size());
  for (const TEntry& e : items_) out.push_back(e.Window);
  return out;
}

std::vector<std::wstring> DesktopsMenuCaptions(const std::vector<std::wstring>& desktopCaptions) {
  std::vector<std::wstring> out{L"All"};
  // Menu index i stays desktop i: three captions give "All", desktops 1 and 2, then "None" at
  // index 3.
  for (std::size_t i = 1; i < desktopCaptions.size(); ++i) out.push_back(desktopCaptions[i]);
  out.push_back(L"None");
  return out;
}

void SwitchDesktopWindow(TWindowId w, int chosen, const std::wstring& shellExe, const TDeskAppList& apps,
                         THiddenWindows& hidden, IDesktopWindows& os) {
  if (!os.IsVisible(w) && !hidden.Contains(w)) return;
  const std::wstring path = os.ModulePath(w);
  if (!path.empty() && path == shellExe) return;
  if (chosen != 0 && !apps.IsMember(path, chosen)) {
    if (!hidden.Contains(w)) {
      const std::optional<TWindowOwner> owner = os.Owner(w);
      if (!owner) return; // gone meanwhile
      hidden.Add(w, *owner);
    }
    // Also done for a window already listed, since its program may have shown it again.
    os.Hide(w);
  } else {
    hidden.Remove(w);
    os.ShowNoActivate(w);
  }
}

void ShowHiddenWindows(THiddenWindows& hidden, IDesktopWindows& os) {
  hidden.ForgetDestroyed(os);
  // Items returns a copy, so removing entries inside the loop is fine.
  for (TWindowId w : hidden.Items()) {
    hidden.Remove(w);
    os.ShowNoActivate(w);
  }
}
