#include "shellback/RestoreSteps.h"

int RunRestore(TPlatformFamily family, IShellSystem& shell, IRestoreSystem& sys) {
  std::vector<int> slots;
  std::vector<TColor> colors;
  std::vector<const wchar_t*> names;
  for (const TSavedColor& c : kSavedColors) {
    if (std::optional<int> saved = sys.ReadWinSetting(c.Key)) {
      slots.push_back(c.Slot);
      colors.push_back(TColor(*saved));
      names.push_back(c.Key);
    }
  }
  if (!slots.empty()) sys.SetSessionColors(slots, colors);

  if (!names.empty())
    if (std::unique_ptr<IRegKey> key = shell.OpenKey(TRegRoot::CurrentUser, L"Control Panel\\Colors", true))
      for (size_t i = 0; i < names.size(); ++i) key->WriteString(names[i], ColorToRegistryText(colors[i]));

  // The shell hid minimised windows when it started as the shell, and stored
  // that in the user profile. Clear it on both families: the standard shell
  // sets it again for itself when it starts, and if it never comes up the
  // user can still reach minimised windows instead of losing them.
  TMinimizedMetrics metrics;
  if (sys.ReadMinimizedMetrics(metrics)) {
    if (family == TPlatformFamily::Win9x || (metrics.Arrange & kArrangeHide)) {
      metrics.Arrange &= ~kArrangeHide;
      sys.WriteMinimizedMetrics(metrics);
    }
  }
  if (family == TPlatformFamily::Win9x) {
    auto setting = [&](const wchar_t* key, int def) { return sys.ReadWinSetting(key).value_or(def); };
    sys.SetWorkArea({setting(L"ScreenLeft", 0), setting(L"ScreenTop", 0), setting(L"ScreenRight", 1024),
                     setting(L"ScreenBottom", 768)});
  }

  SetDefaultShell(family, shell, L"explorer.exe", nullptr);
  sys.StartHidden(QuoteIfBlank(AppendPathName(sys.WindowsFolder(), L"explorer.exe")));
  sys.RemoveShellHook();
  sys.EndRunningShell();
  std::wstring desktop = sys.DesktopFolder();
  if (!desktop.empty()) sys.RemoveFile(AppendPathName(desktop, L"Set default shell.lnk"));
  return 0;
}
