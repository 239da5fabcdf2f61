#pragma once
// Plug-in libraries through the Win32 loader, every call into a plug-in
// behind a structured exception handler of its own.
#include <string>
#include <vector>

#include "base/win/Handles.h"

#include "plugins/uPluginManager.h"

class TWinPluginLibraries : public IPluginLibraries {
public:
  bool FileExists(const std::wstring& path) override;
  void* Load(const std::wstring& path, unsigned long& errorCode) override;
  void Free(void* module) override;
  void* Find(void* module, const char* name) override;
  std::wstring ErrorText(unsigned long code) override;
  std::optional<std::wstring> Guard(const std::function<void()>& call) override;

private:
  // Every library loaded and not yet freed; a plug-in that faulted stays
  // loaded (its code may still be on a stack) until these go.
  std::vector<TModule> modules_;
};

// The description of a fault as the user sees it: "Access violation at
// address ... in module '...'. Read of address ..." or the exception's code.
std::wstring DescribeFault(unsigned long code, const void* address, unsigned long parameters,
                           const unsigned long long* information);
