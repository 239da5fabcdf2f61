/*
 * Lets tests drive the plug-in manager through the steps it takes with real libraries: look for
 * the file, load it, find exports by name and call them. Add ties a path to a slot, Find picks the
 * TFakeExports functions for that slot, and these read from and log into the TFakePlugin there.
 * The slots are global, so two TFakeLibraries alive at once must not share one, and a slot's
 * pointer is no longer valid once the TFakeLibraries that filled it is gone.
 */
#pragma once
// Plug-in libraries in memory: each "library" is a slot whose exports are
// plain functions reading that slot's behaviour, so the manager calls real
// function pointers as it does on Windows. A fault inside a plug-in is a
// TFakeFault thrown by it, which the fake guard turns into its text.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "plugins/uPluginManager.h"

struct TFakeFault {
  std::wstring Text;
};

// Ends the text with a null. Pointers into it hold only while the returned vector is alive and
// unchanged.
inline std::vector<TPluginChar> PluginText(const std::wstring& s) {
  std::vector<TPluginChar> out(s.begin(), s.end());
  out.push_back(0);
  return out;
}

// What one fake plug-in does; every call is appended to Calls as a line.
struct TFakePlugin {
  std::wstring Name = L"Sample";
  std::wstring Description = L"A sample";
  std::uint32_t Version = 0x01020304;
  TPluginGUID Id{0x11223344, 0x5566, 0x7788, {1, 2, 3, 4, 5, 6, 7, 8}};
  // The size the plug-in claims, which tests set apart from the real one.
  std::uint32_t InfoSize = sizeof(TPluginInfo);
  bool InfoNull = false, InfoFaults = false;
  std::uint8_t InitResult = 1;
  bool InitFaults = false, DoneFaults = false, ActionFaults = false;
  std::wstring ErrorText = L"Init failed";
  // Menu records the plug-in gives in Init (captions point into MenuTexts).
  std::vector<std::pair<std::pair<std::uint32_t, std::uint32_t>, std::wstring>> MenuSpec;
  std::function<void(std::uint32_t, std::uint32_t)> OnAction;
  std::function<void()> OnInit;

  std::vector<std::string> Calls;
  // Points to the manager's own record, so using it after Init relies on the manager keeping that
  // record alive.
  TPluginInitRec* LastRec = nullptr;
  std::vector<std::vector<TPluginChar>> MenuTexts;
  std::vector<TMenuDescr> Menu;
  std::vector<TPluginChar> NameText, DescText, ErrText;
  TPluginInfo Info{};
};

constexpr int kFakeSlots = 4;
inline TFakePlugin* g_fakeSlots[kFakeSlots] = {};

// Plain exported functions carry no object, so each slot needs its own set of functions, chosen by
// the template argument.
template <int N>
struct TFakeExports {
  static TFakePlugin& P() { return *g_fakeSlots[N]; }
  static TPluginInfo* VPLUGIN_CALL GetInfo() {
    TFakePlugin& p = P();
    // Logged before the fault, so a call that faults still shows up.
    p.Calls.push_back("GetInfo");
    if (p.InfoFaults) throw TFakeFault{L"fault in GetInfo"};
    if (p.InfoNull) return nullptr;
    // The texts and the record live in the slot because the manager reads them after this function
    // has returned.
    p.NameText = PluginText(p.Name);
    p.DescText = PluginText(p.Description);
    p.Info = TPluginInfo{};
    p.Info.Size = p.InfoSize;
    p.Info.PluginName = p.NameText.data();
    p.Info.Description = p.DescText.data();
    p.Info.Version = p.Version;
    p.Info.PluginID = p.Id;
    return &p.Info;
  }
  static void VPLUGIN_CALL FreeMemory(void* address, std::uint32_t kind) {
    TFakePlugin& p = P();
    // Tells by address what is being given back; "?" means the pointer is neither the record nor
    // the last error text.
    std::string what = address == &p.Info ? "info" : address == p.ErrText.data() ? "error text" : "?";
    p.Calls.push_back("FreeMemory " + what + " " + std::to_string(kind));
  }
  static std::uint8_t VPLUGIN_CALL Init(TPluginInitRec* rec) {
    TFakePlugin& p = P();
    // The word "dirty" gets into the log when the manager passes menu fields that are not zero.
    p.Calls.push_back("Init size " + std::to_string(rec->Size) + (rec->Callback ? " callback" : " no callback") +
                      (rec->Menu || rec->MenuCount ? " dirty" : ""));
    p.LastRec = rec;
    if (p.OnInit) p.OnInit();
    if (p.InitFaults) throw TFakeFault{L"fault in Init"};
    p.MenuTexts.clear();
    p.Menu.clear();
    for (auto& [ids, caption] : p.MenuSpec) p.MenuTexts.push_back(PluginText(caption));
    for (std::size_t i = 0; i < p.MenuSpec.size(); ++i)
      p.Menu.push_back({p.MenuSpec[i].first.first, p.MenuSpec[i].first.second, p.MenuTexts[i].data(), 0});
    // Without a menu the record is left as the manager passed it.
    if (!p.Menu.empty()) {
      rec->Menu = p.Menu.data();
      rec->MenuCount = std::uint32_t(p.Menu.size());
    }
    return p.InitResult;
  }
  static void VPLUGIN_CALL Done() {
    TFakePlugin& p = P();
    p.Calls.push_back("Done");
    if (p.DoneFaults) throw TFakeFault{L"fault in Done"};
  }
  static const TPluginChar* VPLUGIN_CALL GetLastError() {
    TFakePlugin& p = P();
    p.Calls.push_back("GetLastError");
    p.ErrText = PluginText(p.ErrorText);
    return p.ErrText.data();
  }
  static void VPLUGIN_CALL MenuActionHandler(std::uint32_t id, std::uint32_t code) {
    TFakePlugin& p = P();
    p.Calls.push_back("Action " + std::to_string(id) + " " + std::to_string(code));
    // A fault comes before OnAction, which then does not run.
    if (p.ActionFaults) throw TFakeFault{L"fault in MenuActionHandler"};
    if (p.OnAction) p.OnAction(id, code);
  }
};

struct TFakeLibrary {
  int Slot = 0;
  std::set<std::string> Missing; // exports the library lacks
  // Loads minus Frees is the number of mappings still held.
  int Loads = 0, Frees = 0;
};

class TFakeLibraries : public IPluginLibraries {
public:
  std::map<std::wstring, TFakeLibrary> Libraries; // by full path
  std::map<std::wstring, unsigned long> LoadErrors;
  std::set<std::wstring> Files;                   // files that exist without being libraries
  std::vector<std::wstring> Freed;                // paths, in order

  // Filling a slot again destroys its former plug-in, and references to that one with it. The
  // path's counters start again at 0.
  TFakePlugin& Add(const std::wstring& path, int slot, std::set<std::string> missing = {}) {
    plugins_[slot] = std::make_unique<TFakePlugin>();
    g_fakeSlots[slot] = plugins_[slot].get();
    Libraries[path] = TFakeLibrary{slot, std::move(missing)};
    return *plugins_[slot];
  }
  TFakeLibrary& Lib(const std::wstring& path) { return Libraries.at(path); }

  bool FileExists(const std::wstring& path) override { return Libraries.count(path) || Files.count(path); }
  void* Load(const std::wstring& path, unsigned long& errorCode) override {
    // A set error wins over a registered library and leaves Loads unchanged.
    if (auto e = LoadErrors.find(path); e != LoadErrors.end()) {
      errorCode = e->second;
      return nullptr;
    }
    auto it = Libraries.find(path);
    if (it == Libraries.end()) {
      errorCode = 193;
      return nullptr;
    }
    ++it->second.Loads;
    // The map entry's address serves as the module handle; a std::map keeps it valid while other
    // paths are added.
    return &it->second;
  }
  void Free(void* module) override {
    for (auto& [path, lib] : Libraries)
      if (&lib == module) {
        ++lib.Frees;
        Freed.push_back(path);
      }
  }
  void* Find(void* module, const char* name) override {
    auto* lib = static_cast<TFakeLibrary*>(module);
    if (lib->Missing.count(name)) return nullptr;
    switch (lib->Slot) {
    case 0: return Export<0>(name);
    case 1: return Export<1>(name);
    case 2: return Export<2>(name);
    default: return Export<3>(name);
    }
  }
  std::wstring ErrorText(unsigned long code) override { return L"system text " + std::to_wstring(code); }
  std::optional<std::wstring> Guard(const std::function<void()>& call) override {
    // Only TFakeFault is turned into a text; other exceptions pass through to the caller.
    try {
      call();
    } catch (const TFakeFault& f) {
      return f.Text;
    }
    return std::nullopt;
  }

private:
  template <int N>
  static void* Export(const std::string& name) {
    using E = TFakeExports<N>;
    if (name == "GetInfo") return reinterpret_cast<void*>(&E::GetInfo);
    if (name == "FreeMemory") return reinterpret_cast<void*>(&E::FreeMemory);
    if (name == "Init") return reinterpret_cast<void*>(&E::Init);
    if (name == "Done") return reinterpret_cast<void*>(&E::Done);
    if (name == "GetLastError") return reinterpret_cast<void*>(&E::GetLastError);
    if (name == "MenuActionHandler") return reinterpret_cast<void*>(&E::MenuActionHandler);
    return nullptr;
  }
  std::unique_ptr<TFakePlugin> plugins_[kFakeSlots];
};
