#include "startpanel/DesktopSwitcher.h"

#include <algorithm>

bool THiddenWindows::Contains(TWindowId w) const { return std::find(items_.begin(), items_.end(), w) != items_.end(); }

void THiddenWindows::Add(TWindowId w) {
  if (!Contains(w)) items_.push_back(w);
}

void THiddenWindows::Remove(TWindowId w) { std::erase(items_, w); }

std::vector<std::wstring> DesktopsMenuCaptions(const std::vector<std::wstring>& desktopCaptions) {
  std::vector<std::wstring> out{L"All"};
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
    hidden.Add(w);
    os.Hide(w);
  } else {
    hidden.Remove(w);
    os.ShowNoActivate(w);
  }
}

void ShowHiddenWindows(THiddenWindows& hidden, IDesktopWindows& os) {
  std::vector<TWindowId> windows = hidden.Items();
  for (TWindowId w : windows) {
    hidden.Remove(w);
    if (os.Exists(w)) os.ShowNoActivate(w);
  }
}
