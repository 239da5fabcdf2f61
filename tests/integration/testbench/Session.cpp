/*
 * Reads and sets session-wide colours and the arrangement of minimised windows. Reading goes
 * through a helper process that writes one line of numbers to a file, while changes are made
 * directly with system calls. The guard takes both the live colours and the registry texts when
 * built and writes both back when destroyed.
 */
#include "testbench/Session.h"

#include <cwchar>

#include "testbench/Env.h"
#include "testbench/Files.h"
#include "testbench/Processes.h"
#include "testbench/Registry.h"

TSessionState SessionState() {
  TSessionState s;
  std::wstring out = JoinPath(L"C:\\vtest", L"session-state.txt");
  // A file left by an earlier query must not pass for this one's answer.
  DeleteFileW(out.c_str());
  TProcess q = TProcess::Start(ToolPath(L"sysquery"), L"\"" + out + L"\"");
  if (!q.WaitExit() || q.ExitCode() != 0u) return s;
  std::vector<std::wstring> lines = ReadAnsiLines(out);
  if (lines.empty()) return s;
  swscanf(lines[0].c_str(), L"%lu %lu %lu %lu %lu %d", &s.Colors[0], &s.Colors[1], &s.Colors[2], &s.Colors[3],
          &s.Colors[4], &s.Arrange);
  return s;
}

void SetSessionColors(const TColors& c) { SetSysColors(int(c.size()), kSlots.data(), c.data()); }

std::wstring ColorText(COLORREF c) {
  return std::to_wstring(GetRValue(c)) + L" " + std::to_wstring(GetGValue(c)) + L" " + std::to_wstring(GetBValue(c));
}

TSessionColorsGuard::TSessionColorsGuard() : before_(SessionState()) {
  for (size_t i = 0; i < kNames.size(); ++i) registry_[i] = RegReadString(HKEY_CURRENT_USER, kColors, kNames[i]);
}

TSessionColorsGuard::~TSessionColorsGuard() {
  SetSessionColors(before_.Colors);
  for (size_t i = 0; i < kNames.size(); ++i) {
    if (registry_[i]) RegWriteString(HKEY_CURRENT_USER, kColors, kNames[i], *registry_[i]);
    else RegDeleteValueOf(HKEY_CURRENT_USER, kColors, kNames[i]);
  }
}

bool SetMinimizedArrangement(int arrange) {
  MINIMIZEDMETRICS mm{};
  mm.cbSize = sizeof mm;
  if (!SystemParametersInfoW(SPI_GETMINIMIZEDMETRICS, sizeof mm, &mm, 0)) return false;
  // The structure was read first so that the other metrics are written back unchanged.
  mm.iArrange = arrange;
  return SystemParametersInfoW(SPI_SETMINIMIZEDMETRICS, sizeof mm, &mm, SPIF_UPDATEINIFILE | SPIF_SENDCHANGE) != FALSE;
}
