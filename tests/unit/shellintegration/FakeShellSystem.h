/*
 * Lets shell integration code run against maps that a test fills beforehand and inspects
 * afterwards. OpenKey hands out TKey objects that hold just a reference and a path, so their
 * reads, writes and deletes go to the shared Keys map and are seen through later handles. Changes
 * made through the interface and successful launches are added to Events, while lookups leave no
 * trace there. TFakeRunLog keeps its lines apart from that list.
 */
#pragma once
// A system for the shell integration routines that keeps its registry, INI
// files and folders in memory and records every launch and change, in order,
// in Events.
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "shellintegration/DefaultShell.h"

class TFakeShellSystem : public IShellSystem {
public:
  struct TValue {
    std::wstring Name;
    std::optional<std::wstring> Text; // nullopt: a value that holds no text
  };
  using TKeyPath = std::pair<TRegRoot, std::wstring>;

  // An entry with an empty vector is a key without values; no entry at all is a missing key. The
  // vector keeps values in the order they were added, which is the order ValueNames reports.
  std::map<TKeyPath, std::vector<TValue>> Keys;
  std::vector<std::wstring> Events;
  std::map<std::wstring, std::wstring> ShortPaths;
  std::map<std::wstring, std::wstring> SystemIni; // "section/key" -> value
  std::map<std::wstring, std::wstring> WinIni;
  std::wstring UserStartup, CommonStartup;
  std::map<std::wstring, std::vector<TFolderEntry>> Folders;
  // Empty means that no launch throws.
  std::wstring ThrowOnRun; // a command line whose launch raises
  bool TwoViews = false;

  // Adds no event, so the setup of a test stays out of the order it checks. Names are not
  // compared: adding one twice gives two entries, and ReadString finds the first.
  void AddValue(TRegRoot root, const std::wstring& path, const std::wstring& name, std::optional<std::wstring> text) {
    Keys[{root, path}].push_back({name, std::move(text)});
  }
  const std::vector<TValue>* Key(TRegRoot root, const std::wstring& path) const {
    // Looks up without creating, so that asking about a key in a test cannot bring it into being.
    auto it = Keys.find({root, path});
    return it == Keys.end() ? nullptr : &it->second;
  }

  class TKey : public IRegKey {
  public:
    TKey(TFakeShellSystem& sys, TKeyPath path) : sys_(sys), path_(std::move(path)) {}
    std::vector<std::wstring> ValueNames() override {
      std::vector<std::wstring> names;
      for (auto& v : values()) names.push_back(v.Name);
      return names;
    }
    std::optional<std::wstring> ReadString(const std::wstring& name) override {
      // A value that holds no text yields nullopt, the same answer as a missing name.
      for (auto& v : values()) if (v.Name == name) return v.Text;
      return std::nullopt;
    }
    bool WriteString(const std::wstring& name, const std::wstring& value) override {
      sys_.Events.push_back(L"write " + Prefix() + name + L"=" + value);
      // An existing value is replaced in its place, so rewriting it does not change the order of
      // the names.
      for (auto& v : values()) if (v.Name == name) { v.Text = value; return true; }
      values().push_back({name, value});
      return true;
    }
    void DeleteValue(const std::wstring& name) override {
      // Recorded before the removal and even when no such value exists, so the event proves the
      // request and not that something was there.
      sys_.Events.push_back(L"delete " + Prefix() + name);
      std::erase_if(values(), [&](const TValue& v) { return v.Name == name; });
    }

  private:
    // Looks the key up afresh on each use; operator[] creates it again should it be gone from the
    // map.
    std::vector<TValue>& values() { return sys_.Keys[path_]; }
    std::wstring Prefix() const {
      const wchar_t* root = path_.first == TRegRoot::LocalMachine     ? L"HKLM\\"
                            : path_.first == TRegRoot::LocalMachine32 ? L"HKLM32\\"
                                                                      : L"HKCU\\";
      return root + path_.second + L":";
    }
    TFakeShellSystem& sys_;
    TKeyPath path_;
  };

  std::unique_ptr<IRegKey> OpenKey(TRegRoot root, const std::wstring& path, bool create) override {
    if (!Keys.count({root, path})) {
      if (!create) return nullptr;
      // The bare operator[] is what creates the key: it inserts an empty list of values, without
      // an event.
      Keys[{root, path}];
    }
    // The key object refers back to this fake and must not be used after it is destroyed.
    return std::make_unique<TKey>(*this, TKeyPath{root, path});
  }
  bool TwoRegistryViews() override { return TwoViews; }
  std::wstring ShortPath(const std::wstring& path) override {
    auto it = ShortPaths.find(path);
    // An empty string stands for a path that has no short form.
    return it == ShortPaths.end() ? L"" : it->second;
  }
  void WriteSystemIni(const std::wstring& section, const std::wstring& key, const std::wstring& value) override {
    SystemIni[section + L"/" + key] = value;
    Events.push_back(L"system.ini " + section + L"/" + key + L"=" + value);
  }
  std::wstring ReadWinIni(const std::wstring& section, const std::wstring& key) override {
    auto it = WinIni.find(section + L"/" + key);
    return it == WinIni.end() ? L"" : it->second;
  }
  std::wstring StartupFolder(bool allUsers) override { return allUsers ? CommonStartup : UserStartup; }
  std::vector<TFolderEntry> ListFolder(const std::wstring& folder) override {
    auto it = Folders.find(folder);
    return it == Folders.end() ? std::vector<TFolderEntry>{} : it->second;
  }
  void RunCommand(const std::wstring& commandLine) override {
    // Throws before the event is recorded, so a failed launch is absent from Events. The whole
    // command line must match, arguments and quotes included.
    if (!ThrowOnRun.empty() && commandLine == ThrowOnRun) throw std::runtime_error("cannot start");
    Events.push_back(L"run " + commandLine);
  }
  void OpenItem(const std::wstring& path, const std::wstring& folder) override {
    Events.push_back(L"open " + path + L" in " + folder);
  }
};

class TFakeRunLog : public IRunLog {
public:
  std::vector<std::wstring> Lines;
  void Add(const std::wstring& line) override { Lines.push_back(line); }
  void AppendToLast(const std::wstring& text) override {
    // As the run log does it: the last line, "... ", the text.
    if (Lines.empty()) Lines.emplace_back();
    // Without an earlier Add the text goes to a new empty line, giving "... done" for the text
    // "done".
    Lines.back() += L"... " + text;
  }
};
