#pragma once
// The restore tool's steps: give the session back to the standard shell with
// the colours (and, on the 9x family, the work area) saved when the shell took
// over. What the system must do comes through IRestoreSystem
// and the shell registration places through IShellSystem (Win32:
// shellback/win/RestoreSystemWin.h).
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "shellintegration/DefaultShell.h"

// The system's metrics for minimised windows (the arrangement flags carry
// the one that hides them).
struct TMinimizedMetrics {
  int Width = 0, HorzGap = 0, VertGap = 0, Arrange = 0;
};
inline constexpr int kArrangeHide = 8;

struct TWorkArea {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  friend bool operator==(const TWorkArea&, const TWorkArea&) = default;
};

// The saved colours: WinSettings key, registry value name and system colour
// slot, in the order they are set.
struct TSavedColor {
  const wchar_t* Key;
  int Slot;
};
inline constexpr std::array<TSavedColor, 5> kSavedColors = {{
    {L"ActiveTitle", 2},
    {L"GradientActiveTitle", 27},
    {L"TitleText", 9},
    {L"Hilight", 13},
    {L"HilightText", 14},
}};

class IRestoreSystem {
public:
  virtual ~IRestoreSystem() = default;
  // An integer of section WinSettings of the shell's configuration file;
  // nothing when the key is missing or holds no number.
  virtual std::optional<int> ReadWinSetting(const std::wstring& key) = 0;
  // Sets the session's colours, all in one call.
  virtual void SetSessionColors(const std::vector<int>& slots, const std::vector<TColor>& colors) = 0;
  virtual bool ReadMinimizedMetrics(TMinimizedMetrics& m) = 0;
  // Stores them for the session and in the user profile.
  virtual void WriteMinimizedMetrics(const TMinimizedMetrics& m) = 0;
  // Sets the work area and tells every window.
  virtual void SetWorkArea(const TWorkArea& area) = 0;
  // The Windows folder, where the standard shell's explorer.exe lives.
  virtual std::wstring WindowsFolder() = 0;
  // Starts a program with the hidden show state.
  virtual void StartHidden(const std::wstring& commandLine) = 0;
  virtual void RemoveShellHook() = 0;
  // Posts the end-of-session query to the running shell's taskbar, if any.
  virtual void EndRunningShell() = 0;
  virtual std::wstring DesktopFolder() = 0;
  virtual void RemoveFile(const std::wstring& path) = 0;
};

// Runs every step once, in order; shell gives the registry and the shell
// registration places. The result is the tool's exit code. A colour that
// WinSettings does not hold is left as the session has it: putting 0 in its
// place would paint captions or selections black for good. explorer.exe is
// started by its full path in the Windows folder, so that a program of that
// name in the current or the tool's folder is never the one started.
int RunRestore(TPlatformFamily family, IShellSystem& shell, IRestoreSystem& sys);
