#pragma once
// The path box's history: every folder shown, newest first, each with its
// own copy of the folder's id list. It lives as long as its window and is
// not saved.
#include <functional>
#include <string>
#include <vector>

#include "filemanager/ShellItems.h"

class TPathHistory {
public:
  struct TEntry {
    std::wstring Path;
    TIdList Pidl = NoIdList();
  };

  // The index of path, found without regard to case; -1 when missing.
  int IndexOf(const std::wstring& path) const;
  // A folder was shown: a path not yet listed goes to the top with a copy
  // of its id list (copy is only asked then); a listed one stays where it is.
  // Returns the index of the path's entry.
  int Visit(const std::wstring& path, const std::function<TIdList()>& copy);

  const std::vector<TEntry>& Entries() const { return entries_; }

private:
  std::vector<TEntry> entries_;
};
