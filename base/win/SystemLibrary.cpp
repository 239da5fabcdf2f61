/*
 * Binds exports at run time. Loaded modules sit in a map under the name as passed, and one mutex
 * covers lookup and loading, so concurrent callers share a single load.
 */
#include "base/win/SystemLibrary.h"

#include <map>
#include <mutex>
#include <string>

#include "base/win/Handles.h"

std::wstring SystemFolder() {
  wchar_t system[MAX_PATH] = {};
  const UINT n = GetSystemDirectoryW(system, MAX_PATH);
  // When the buffer is too small, n is the size needed, not a length copied.
  return n && n < MAX_PATH ? std::wstring(system, n) : std::wstring();
}

FARPROC SystemLibraryFunction(const wchar_t* library, const char* name) {
  static std::mutex lock;
  static std::map<std::wstring, TModule> loaded;
  std::lock_guard<std::mutex> hold(lock);
  auto found = loaded.find(library);
  if (found == loaded.end()) {
    const std::wstring system = SystemFolder();
    // A library that cannot be loaded is asked for again next time.
    if (system.empty()) return nullptr;
    TModule module(LoadLibraryW((system + L"\\" + library).c_str()));
    if (!module) return nullptr;
    found = loaded.emplace(library, std::move(module)).first;
  }
  return GetProcAddress(found->second.get(), name);
}
