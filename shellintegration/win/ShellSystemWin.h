#pragma once
// IShellSystem on Windows: the registry, "System.ini" and "win.ini" through
// the profile functions (on NT they map to the registry as the system
// wants), the Startup folders, WinExec-style launching and ShellExecute.
#include "shellintegration/DefaultShell.h"

class TWinShellSystem : public IShellSystem {
public:
  std::unique_ptr<IRegKey> OpenKey(TRegRoot root, const std::wstring& path, bool create) override;
  bool TwoRegistryViews() override;
  std::wstring ShortPath(const std::wstring& path) override;
  void WriteSystemIni(const std::wstring& section, const std::wstring& key, const std::wstring& value) override;
  std::wstring ReadWinIni(const std::wstring& section, const std::wstring& key) override;
  std::wstring StartupFolder(bool allUsers) override;
  std::vector<TFolderEntry> ListFolder(const std::wstring& folder) override;
  void RunCommand(const std::wstring& commandLine) override;
  void OpenItem(const std::wstring& path, const std::wstring& folder) override;
};
