#pragma once
// IRestoreSystem on Windows: the shell's configuration file, system colours
// and parameters, the hook library and the running shell's taskbar.
#include <string>

#include "shellback/RestoreSteps.h"
#include "startup/IniFile.h"

class TWinRestoreSystem : public IRestoreSystem {
public:
  explicit TWinRestoreSystem(const std::wstring& configFile);

  std::optional<int> ReadWinSetting(const std::wstring& key) override;
  void SetSessionColors(const std::vector<int>& slots, const std::vector<TColor>& colors) override;
  bool ReadMinimizedMetrics(TMinimizedMetrics& m) override;
  void WriteMinimizedMetrics(const TMinimizedMetrics& m) override;
  void SetWorkArea(const TWorkArea& area) override;
  std::wstring WindowsFolder() override;
  void StartHidden(const std::wstring& commandLine) override;
  void RemoveShellHook() override;
  void EndRunningShell() override;
  std::wstring DesktopFolder() override;
  void RemoveFile(const std::wstring& path) override;

private:
  TIniFile ini_;
};
