#pragma once
// IRestoreSystem on Windows: the shell's configuration file, system colours
// and parameters, the hook library and the running shell's taskbar.
#include <string>

#include "shellback/RestoreSteps.h"
#include "startup/IniFile.h"

class TWinRestoreSystem : public IRestoreSystem {
public:
  explicit TWinRestoreSystem(const std::wstring& configFile);

  int ReadWinSetting(const std::wstring& key, int def) override;
  void SetSessionColors(const std::array<int, 5>& slots, const std::array<TColor, 5>& colors) override;
  bool ReadMinimizedMetrics(TMinimizedMetrics& m) override;
  void WriteMinimizedMetrics(const TMinimizedMetrics& m) override;
  void SetWorkArea(const TWorkArea& area) override;
  void StartHidden(const std::wstring& commandLine) override;
  void RemoveShellHook() override;
  void EndRunningShell() override;
  std::wstring DesktopFolder() override;
  void RemoveFile(const std::wstring& path) override;

private:
  TIniFile ini_;
};
