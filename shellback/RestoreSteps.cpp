#include "shellback/RestoreSteps.h"

int RunRestore(TPlatformFamily family, IShellSystem& shell, IRestoreSystem& sys) {
  std::array<int, 5> slots{};
  std::array<TColor, 5> colors{};
  for (size_t i = 0; i < kSavedColors.size(); ++i) {
    slots[i] = kSavedColors[i].Slot;
    colors[i] = TColor(sys.ReadWinSetting(kSavedColors[i].Key, 0));
  }
  sys.SetSessionColors(slots, colors);

  if (std::unique_ptr<IRegKey> key = shell.OpenKey(TRegRoot::CurrentUser, L"Control Panel\\Colors", true))
    for (size_t i = 0; i < kSavedColors.size(); ++i) key->WriteString(kSavedColors[i].Key, ColorToRegistryText(colors[i]));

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
    sys.SetWorkArea({sys.ReadWinSetting(L"ScreenLeft", 0), sys.ReadWinSetting(L"ScreenTop", 0),
                     sys.ReadWinSetting(L"ScreenRight", 1024), sys.ReadWinSetting(L"ScreenBottom", 768)});
  }

  SetDefaultShell(family, shell, L"explorer.exe", nullptr);
  sys.StartHidden(L"explorer.exe");
  sys.RemoveShellHook();
  sys.EndRunningShell();
  std::wstring desktop = sys.DesktopFolder();
  if (!desktop.empty()) sys.RemoveFile(AppendPathName(desktop, L"Set default shell.lnk"));
  return 0;
}
