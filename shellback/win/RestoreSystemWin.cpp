/*
 * Carries out the restore steps with one short method per system request; the only member is the
 * INI reader, built from the path given to the constructor. Saved numbers leave through
 * ReadWinSetting, and RunRestore passes them back to the methods that set colours and the work
 * area. The setting calls ignore their results, while a failed read of a setting, the metrics or
 * the desktop folder comes back as an empty or false result.
 */
#include "shellback/win/RestoreSystemWin.h"

#include <windows.h>
#include <shlobj.h>

#include "shellintegration/win/ShellUtilsWin.h"
#include "startup/win/OsServicesWin.h"
#include "trapline/trapline.h"
#include "ui/Component.h"

TWinRestoreSystem::TWinRestoreSystem(const std::wstring& configFile) : ini_(configFile, OsFiles(), OsCodePage()) {}

std::optional<int> TWinRestoreSystem::ReadWinSetting(const std::wstring& key) {
  try {
    if (!ini_.ValueExists(L"WinSettings", key)) return std::nullopt;
    return ParseIniInteger(ini_.ReadString(L"WinSettings", key, L""));
  } catch (const std::exception&) {
    return std::nullopt; // an unreadable file counts as a missing one: the tool reports nothing
  }
}

void TWinRestoreSystem::SetSessionColors(const std::vector<int>& slots, const std::vector<TColor>& colors) {
  // The cast relies on TColor having COLORREF's 32-bit 0x00BBGGRR layout. Only the length of slots
  // is passed, so colors must hold at least as many entries.
  SetSysColors(int(slots.size()), slots.data(), reinterpret_cast<const COLORREF*>(colors.data()));
}

bool TWinRestoreSystem::ReadMinimizedMetrics(TMinimizedMetrics& m) {
  MINIMIZEDMETRICS mm{};
  mm.cbSize = sizeof mm;
  if (!SystemParametersInfoW(SPI_GETMINIMIZEDMETRICS, sizeof mm, &mm, 0)) return false;
  m = {mm.iWidth, mm.iHorzGap, mm.iVertGap, mm.iArrange};
  return true;
}

void TWinRestoreSystem::WriteMinimizedMetrics(const TMinimizedMetrics& m) {
  MINIMIZEDMETRICS mm{};
  mm.cbSize = sizeof mm;
  mm.iWidth = m.Width;
  mm.iHorzGap = m.HorzGap;
  mm.iVertGap = m.VertGap;
  mm.iArrange = m.Arrange;
  SystemParametersInfoW(SPI_SETMINIMIZEDMETRICS, sizeof mm, &mm, SPIF_UPDATEINIFILE | SPIF_SENDCHANGE);
}

void TWinRestoreSystem::SetWorkArea(const TWorkArea& a) {
  RECT r{a.Left, a.Top, a.Right, a.Bottom};
  SystemParametersInfoW(SPI_SETWORKAREA, 0, &r, SPIF_SENDCHANGE);
}

// The leading :: picks the free function; without it the method would call itself without end.
std::wstring TWinRestoreSystem::WindowsFolder() { return ::WindowsFolder(); }

void TWinRestoreSystem::StartHidden(const std::wstring& commandLine) {
  RunCommandLine(commandLine, SW_HIDE);
}

void TWinRestoreSystem::RemoveShellHook() {
  ::RemoveShellHook();
}

void TWinRestoreSystem::EndRunningShell() {
  // FindWindow's caption match is not case-blind everywhere; compare here.
  for (HWND w = nullptr; (w = FindWindowExW(nullptr, w, L"TfrmTaskbar", nullptr)) != nullptr;) {
    wchar_t caption[64] = {};
    // Reads the caption without sending the window a message, so a hung window cannot block the
    // tool.
    InternalGetWindowText(w, caption, int(std::size(caption)));
    if (SameText(caption, L"Taskbar")) {
      // Posted, not sent: the tool goes on without waiting for the taskbar's answer.
      PostMessageW(w, WM_QUERYENDSESSION, 1, 0);
      return;
    }
  }
}

std::wstring TWinRestoreSystem::DesktopFolder() {
  wchar_t path[MAX_PATH] = {};
  if (FAILED(SHGetFolderPathW(nullptr, CSIDL_DESKTOPDIRECTORY, nullptr, SHGFP_TYPE_CURRENT, path))) return {};
  return path;
}

void TWinRestoreSystem::RemoveFile(const std::wstring& path) {
  DeleteFileW(path.c_str());
}
