/*
 * Loads plug-in libraries from one folder, keeps a list of them and calls their exports on the
 * host's behalf. LoadPlugin checks the path, reads the plug-in's information, lists it and then
 * runs Init, and the menu methods later look it up by name. Calls into a plug-in, and reads of its
 * memory, go through CallInto, which turns a fault into text and counts nesting. Unloading ends in
 * UnloadAt, which postpones freeing a library while such a call is running. Managers also register
 * themselves in a shared list, because the callback given to plug-ins is static and has no manager
 * of its own.
 */
#include "plugins/uPluginManager.h"

#include <algorithm>
#include <cstring>

#include "base/PathNames.h"

namespace {

// Error codes whose system texts the contract names.
constexpr unsigned long kFileNotFound = 2;
constexpr unsigned long kProcNotFound = 127;

// More records than any menu could show means the count is garbage.
constexpr std::uint32_t kMaxMenuRecords = 4096;

// Every manager alive, for the plain host function that plug-ins call back.
std::vector<TPluginManager*>& Managers() {
  static std::vector<TPluginManager*> managers;
  return managers;
}

// Comparing raw bytes is sound because the GUID record is packed and has no padding.
bool SameGuid(const TPluginGUID& a, const TPluginGUID& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Compares whole path components, split at either separator: "C:\P\..\x.plg" is caught at its
// third component, while "a..b.plg" passes.
bool HasDotDot(const std::wstring& path) {
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find_first_of(L"\\/", start);
    if (end == std::wstring::npos) end = path.size();
    if (path.compare(start, end - start, L"..") == 0) return true;
    start = end + 1;
  }
  return false;
}

template <typename F>
F Proc(IPluginLibraries& lib, void* module, const char* name) {
  return reinterpret_cast<F>(lib.Find(module, name));
}

} // namespace

std::wstring PluginVersionText(std::uint32_t v) {
  return std::to_wstring(v >> 24) + L"." + std::to_wstring((v >> 16) & 0xFF) + L"." + std::to_wstring((v >> 8) & 0xFF) +
         L"." + std::to_wstring(v & 0xFF);
}

// Trailing separators are dropped so that the folder can be compared with a path's directory part.
// Stopping at three characters leaves a root such as "C:\" whole.
TPluginManager::TPluginManager(IPluginLibraries& libraries, std::wstring pluginFolder)
    : lib_(libraries), folder_(std::move(pluginFolder)) {
  while (folder_.size() > 3 && (folder_.back() == L'\\' || folder_.back() == L'/')) folder_.pop_back();
  Managers().push_back(this);
}

TPluginManager::~TPluginManager() {
  // Unloading comes before deregistering, so a callback made from one plug-in's Done still reaches
  // those left in the list. It also uses lib_, which must therefore outlive the manager.
  UnloadAllPlugins();
  auto& all = Managers();
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

void TPluginManager::CheckPath(const std::wstring& path) const {
  // A relative name would go through the system's search order, and ".."
  // would leave the folder: both could load a library planted elsewhere.
  if (folder_.empty() || !SameText(ExtractFileDir(path), folder_) || ExtractFileName(path).empty() || HasDotDot(path))
    throw EPluginError(L"Plug-ins are loaded from the folder \"" + folder_ + L"\" only: \"" + path + L"\"");
}

// The caller owns the load it gets back and must free it or put it in pluginList_.
void* TPluginManager::LoadLibraryOrThrow(const std::wstring& path) {
  CheckPath(path);
  if (!lib_.FileExists(path)) throw EPluginError(lib_.ErrorText(kFileNotFound));
  unsigned long code = 0;
  void* module = lib_.Load(path, code);
  if (!module) throw EPluginError(lib_.ErrorText(code));
  return module;
}

bool TPluginManager::ReadPluginInfo(const std::wstring& path, TPluginDetails& info) {
  void* module = LoadLibraryOrThrow(path);
  auto getInfo = Proc<TPluginGetInfo>(lib_, module, "GetInfo");
  auto freeMemory = Proc<TPluginFreeMemory>(lib_, module, "FreeMemory");
  if (!getInfo || !freeMemory) {
    lib_.Free(module);
    throw EPluginError(lib_.ErrorText(kProcNotFound));
  }
  // Declared outside the guarded call so that both survive a fault: if only the copy fails, p is
  // still set and can be handed back to FreeMemory.
  TPluginInfo* p = nullptr;
  TPluginInfo raw{};
  TPluginDetails read;
  std::optional<std::wstring> fault = CallInto([&] {
    p = getInfo();
    // The smaller size bounds the copy. On 64-bit, a Size of 24 covers the fields up to Version
    // and leaves PluginID zero.
    if (p) std::memcpy(&raw, p, std::min<std::size_t>(p->Size, sizeof raw));
  });
  // The text pointers in raw lead into plug-in memory, so both texts must be copied before
  // FreeMemory runs.
  if (!fault) fault = ReadText(raw.PluginName, read.PluginName);
  if (!fault) fault = ReadText(raw.Description, read.Description);
  if (p) {
    // Runs even when reading a text failed; the earlier fault is the one reported.
    std::optional<std::wstring> freeFault = CallInto([&] { freeMemory(p, VPLUGIN_FREE_INFO); });
    if (!fault) fault = freeFault;
  }
  // After a fault the library is deliberately left loaded, as UnloadAt does for a faulted plug-in.
  if (!fault) lib_.Free(module);
  if (fault) throw EPluginError(*fault);
  if (!p) throw EPluginError(L"GetInfo returned no information");
  read.Size = raw.Size;
  read.Version = raw.Version;
  read.PluginID = raw.PluginID;
  // Assigned last, so the caller's record is unchanged whenever an exception is thrown.
  info = std::move(read);
  return true;
}

bool TPluginManager::LoadPlugin(const std::wstring& path) {
  void* module = LoadLibraryOrThrow(path);
  auto init = Proc<TPluginInit>(lib_, module, "Init");
  auto getLastError = Proc<TPluginGetLastError>(lib_, module, "GetLastError");
  auto freeMemory = Proc<TPluginFreeMemory>(lib_, module, "FreeMemory");
  if (!init || !lib_.Find(module, "Done") || !getLastError || !freeMemory) {
    lib_.Free(module);
    throw EPluginError(lib_.ErrorText(kProcNotFound));
  }
  TPluginDetails info;
  try {
    // This loads and frees the library a second time; the load held here keeps module valid
    // afterwards.
    ReadPluginInfo(path, info);
  } catch (...) {
    lib_.Free(module);
    throw;
  }
  TPlugin plugin;
  plugin.Module = module;
  plugin.LibraryPath = path;
  plugin.PluginName = info.PluginName;
  plugin.Description = info.Description;
  plugin.Version = info.Version;
  plugin.PluginID = info.PluginID;
  plugin.GetLastErrorProc = getLastError;
  plugin.FreeMemoryProc = freeMemory;
  // Listed before Init runs so that the failure paths below can unload it through the list. Its
  // Menu is still empty then, so a callback made during Init changes no item in it.
  pluginList_.push_back(std::move(plugin));
  // Unloading on failure goes by module: a plug-in of the same name loaded
  // earlier must not be the one that is unloaded.

  TPluginInitRec rec{};
  rec.Size = sizeof rec;
  rec.Callback = &TPluginManager::UpdatePluginMenuItem;
  std::uint8_t ok = 0;
  if (auto fault = CallInto([&] { ok = init(&rec); })) FaultIn(module, *fault);
  if (!ok) {
    std::wstring text;
    const TPluginChar* t = nullptr;
    auto fault = CallInto([&] { t = getLastError(); });
    // The text belongs to the plug-in: it is copied first, then released, and only then is the
    // library unloaded, which also calls Done.
    if (!fault) fault = ReadText(t, text);
    if (!fault) fault = CallInto([&] { freeMemory(const_cast<TPluginChar*>(t), VPLUGIN_FREE_ERROR_TEXT); });
    if (fault) FaultIn(module, *fault);
    UnloadModule(module);
    throw EPluginError(text);
  }
  if (rec.Menu && rec.MenuCount) {
    // A MenuCount of 5000 keeps the first 4096 records. The vector is sized before the guarded
    // copy, so nothing is allocated inside it.
    std::vector<TMenuDescr> menu(std::min(rec.MenuCount, kMaxMenuRecords));
    if (auto fault = CallInto([&] { std::memcpy(menu.data(), rec.Menu, menu.size() * sizeof(TMenuDescr)); }))
      FaultIn(module, *fault);
    // Looked up again because Init may have changed the list and invalidated earlier pointers into
    // it.
    if (TPlugin* p = Find(module)) p->Menu = std::move(menu);
  }
  return true;
}

std::optional<std::wstring> TPluginManager::ReadText(const TPluginChar* text, std::wstring& out) {
  // Length first, then the copy: nothing is allocated while plug-in memory
  // is read, so a fault never unwinds through half-built host objects.
  std::size_t n = 0;
  // A null text is no fault and leaves out as it was.
  if (!text) return std::nullopt;
  if (auto fault = CallInto([&] {
        while (n < MaxPluginText && text[n]) ++n;
      }))
    return fault;
  // A text of 40000 units is cut to its first 32767, with no terminator needed within them.
  std::vector<TPluginChar> units(n);
  if (auto fault = CallInto([&] { std::memcpy(units.data(), text, n * sizeof(TPluginChar)); })) return fault;
  out.assign(units.begin(), units.end());
  return std::nullopt;
}

// If a menu handler (depth 1) unloads its own plug-in, Done runs at depth 2 and returns to 1, so
// the library waits in deferredFrees_. It is freed when the handler returns and the depth reaches
// 0.
std::optional<std::wstring> TPluginManager::CallInto(const std::function<void()>& call) {
  ++depth_;
  std::optional<std::wstring> fault = lib_.Guard(call);
  if (--depth_ == 0) {
    std::vector<void*> modules;
    modules.swap(deferredFrees_);
    for (void* m : modules) lib_.Free(m);
  }
  return fault;
}

void TPluginManager::UnloadAt(std::size_t index) {
  // Taken off the list before Done is called, so anything Done triggers no longer finds this entry
  // and cannot unload it twice.
  TPlugin plugin = std::move(pluginList_[index]);
  pluginList_.erase(pluginList_.begin() + std::ptrdiff_t(index));
  if (auto done = Proc<TPluginDone>(lib_, plugin.Module, "Done")) {
    // A fault in Done is not reported to the caller; it only keeps the library mapped.
    if (CallInto([&] { done(); })) plugin.Faulted = true;
  }
  if (plugin.Faulted) return;
  // A plug-in may unload plug-ins while one of its calls is still running
  // (a message box inside MenuActionHandler lets the user save the
  // settings): its code must stay mapped until that call has returned.
  if (depth_ > 0) deferredFrees_.push_back(plugin.Module);
  else lib_.Free(plugin.Module);
}

void TPluginManager::FaultIn(void* module, const std::wstring& text) {
  // Found again by module: the plug-in's call may have changed the list.
  for (std::size_t i = 0; i < pluginList_.size(); ++i) {
    if (pluginList_[i].Module == module) {
      pluginList_[i].Faulted = true;
      UnloadAt(i);
      break;
    }
  }
  // Raised even if the plug-in has already left the list.
  throw EPluginError(text);
}

void TPluginManager::UnloadPlugin(const std::wstring& name) {
  for (std::size_t i = 0; i < pluginList_.size(); ++i) {
    if (pluginList_[i].PluginName == name) {
      UnloadAt(i);
      return;
    }
  }
}

// The first entry goes each time, and UnloadAt erases it before calling Done, so the loop holds up
// even if Done unloads others.
void TPluginManager::UnloadAllPlugins() {
  while (!pluginList_.empty()) UnloadAt(0);
}

// The pointer is good only until pluginList_ next changes.
TPlugin* TPluginManager::Find(void* module) {
  for (TPlugin& p : pluginList_)
    if (p.Module == module) return &p;
  return nullptr;
}

void TPluginManager::UnloadModule(void* module) {
  for (std::size_t i = 0; i < pluginList_.size(); ++i) {
    if (pluginList_[i].Module == module) {
      UnloadAt(i);
      return;
    }
  }
}

int TPluginManager::LastIndexOf(const std::wstring& name) const {
  // Testing before decrementing lets the unsigned index stop at 0 and handles an empty list.
  for (std::size_t i = pluginList_.size(); i-- > 0;)
    if (pluginList_[i].PluginName == name) return int(i);
  return -1;
}

std::vector<TPluginMenuItem> TPluginManager::GetPluginMenu(const std::wstring& name) {
  std::vector<TPluginMenuItem> items;
  int index = LastIndexOf(name);
  if (index < 0) return items;
  // A copy, so the loop does not depend on the list entry, which FaultIn erases.
  const std::vector<TMenuDescr> menu = pluginList_[std::size_t(index)].Menu;
  void* module = pluginList_[std::size_t(index)].Module;
  items.reserve(menu.size());
  for (const TMenuDescr& r : menu) {
    items.push_back({r.ID, r.ParentID, std::wstring(), r.Icon});
    // One unreadable caption discards the whole menu, since FaultIn throws.
    if (auto fault = ReadText(r.Caption, items.back().Caption)) FaultIn(module, *fault);
  }
  return items;
}

void TPluginManager::PluginMenuClick(const std::wstring& pluginName, std::uint32_t id) {
  int index = LastIndexOf(pluginName);
  if (index < 0) return;
  // The module is kept rather than the index, because the handler may unload plug-ins and shift
  // the list.
  void* module = pluginList_[std::size_t(index)].Module;
  auto handler = Proc<TPluginMenuActionHandler>(lib_, module, "MenuActionHandler");
  // LoadPlugin does not require this export, so its absence shows up only here, and the plug-in
  // stays loaded.
  if (!handler) throw EPluginError(lib_.ErrorText(kProcNotFound));
  if (auto fault = CallInto([&] { handler(id, VPLUGIN_MENU_CLICK); })) FaultIn(module, *fault);
}

void VPLUGIN_CALL TPluginManager::UpdatePluginMenuItem(TPluginGUID pluginID, TMenuDescr item) {
  for (TPluginManager* manager : Managers()) {
    for (TPlugin& plugin : manager->pluginList_) {
      if (!SameGuid(plugin.PluginID, pluginID)) continue;
      for (TMenuDescr& r : plugin.Menu) {
        if (r.ID != item.ID) continue;
        // Only the pointer is stored; the text is read at the next GetPluginMenu, and item lists
        // already handed out do not change.
        if (item.Caption) r.Caption = item.Caption;
        r.Icon = item.Icon;
      }
    }
  }
}
