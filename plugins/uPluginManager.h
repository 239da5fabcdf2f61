#pragma once
// The host side of the plug-in contract (plugins/uPluginsCommon.h): listing,
// loading, menus and unloading of ".plg" libraries. Everything the manager
// asks of the system goes through IPluginLibraries, whose Win32 form guards
// every call into a plug-in with structured exception handling.
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/Text.h"
#include "plugins/uPluginsCommon.h"

// Every failure of a plug-in operation: the message is what the user sees.
class EPluginError : public std::runtime_error {
public:
  explicit EPluginError(const std::wstring& message) : std::runtime_error(Utf8FromWide(message)) {}
};

class IPluginLibraries {
public:
  virtual ~IPluginLibraries() = default;
  virtual bool FileExists(const std::wstring& path) = 0;
  // Loads the library at exactly that path; nullptr and the system's error
  // code when it cannot.
  virtual void* Load(const std::wstring& path, unsigned long& errorCode) = 0;
  virtual void Free(void* module) = 0;
  // The export of that name, or nullptr.
  virtual void* Find(void* module, const char* name) = 0;
  // The system's message text for an error code.
  virtual std::wstring ErrorText(unsigned long code) = 0;
  // Runs call, which calls into a plug-in or reads its memory. An exception
  // that the plug-in raises and does not handle itself stops here: the
  // result is its description. No fault: std::nullopt.
  virtual std::optional<std::wstring> Guard(const std::function<void()>& call) = 0;
};

// The host's copy of a TPluginInfo: the texts are the host's own.
struct TPluginDetails {
  std::uint32_t Size = 0;
  std::wstring PluginName;
  std::wstring Description;
  std::uint32_t Version = 0;
  TPluginGUID PluginID{};
};

// One menu item as the start panel shows it, caption already copied.
struct TPluginMenuItem {
  std::uint32_t ID = 0;
  std::uint32_t ParentID = 0;
  std::wstring Caption;
  std::uintptr_t Icon = 0;
};

// One loaded plug-in.
struct TPlugin {
  void* Module = nullptr;
  std::wstring LibraryPath;
  std::wstring PluginName;
  std::wstring Description;
  std::uint32_t Version = 0;
  TPluginGUID PluginID{};
  TPluginGetLastError GetLastErrorProc = nullptr;
  TPluginFreeMemory FreeMemoryProc = nullptr;
  std::vector<TMenuDescr> Menu;
  // A call into it faulted: its library stays mapped after unloading, since
  // code of a broken plug-in may still be referenced (and its detach code
  // is not to be trusted either).
  bool Faulted = false;
};

// "a.b.c.d" from bits 31-24, 23-16, 15-8 and 7-0.
std::wstring PluginVersionText(std::uint32_t version);

// The longest plug-in text the host copies, in UTF-16 units.
constexpr std::size_t MaxPluginText = 32767;

class TPluginManager {
public:
  // Plug-ins are loaded by full path from pluginFolder only, never through
  // the system's search order.
  TPluginManager(IPluginLibraries& libraries, std::wstring pluginFolder);
  ~TPluginManager();
  TPluginManager(const TPluginManager&) = delete;
  TPluginManager& operator=(const TPluginManager&) = delete;

  const std::vector<TPlugin>& PluginList() const { return pluginList_; }
  const std::wstring& PluginFolder() const { return folder_; }

  // Loads and initialises one plug-in; true, or EPluginError.
  bool LoadPlugin(const std::wstring& path);
  // Reads the information without keeping the library; true, or EPluginError.
  bool ReadPluginInfo(const std::wstring& path, TPluginDetails& info);
  // Calls Done of the first plug-in of that name and forgets it.
  void UnloadPlugin(const std::wstring& name);
  void UnloadAllPlugins();
  // The menu of the last plug-in of that name, captions copied; empty when
  // there is none. A plug-in whose captions cannot be read is unloaded and
  // EPluginError raised.
  std::vector<TPluginMenuItem> GetPluginMenu(const std::wstring& name);
  // An item of that plug-in's menu was picked: MenuActionHandler(id, 0x202)
  // of the same plug-in whose menu GetPluginMenu gave. A fault unloads the
  // plug-in and raises EPluginError.
  void PluginMenuClick(const std::wstring& pluginName, std::uint32_t id);

  // The host function given to every plug-in's Init.
  static void VPLUGIN_CALL UpdatePluginMenuItem(TPluginGUID pluginID, TMenuDescr item);

private:
  void CheckPath(const std::wstring& path) const;
  void* LoadLibraryOrThrow(const std::wstring& path);
  // Runs a guarded call into a plug-in; libraries unloaded meanwhile are
  // freed once the outermost call has returned.
  std::optional<std::wstring> CallInto(const std::function<void()>& call);
  // Copies a plug-in's zero-terminated text (0 gives an empty one); a fault
  // while reading it is returned.
  std::optional<std::wstring> ReadText(const TPluginChar* text, std::wstring& out);
  void UnloadAt(std::size_t index);
  void UnloadModule(void* module);
  // Marks the plug-in of that module faulted, unloads it and raises text.
  [[noreturn]] void FaultIn(void* module, const std::wstring& text);
  TPlugin* Find(void* module);
  int LastIndexOf(const std::wstring& name) const;

  IPluginLibraries& lib_;
  std::wstring folder_;
  std::vector<TPlugin> pluginList_;
  int depth_ = 0;
  std::vector<void*> deferredFrees_;
};
