/*
 * Keeps the list free of repeated paths: a visit searches first and inserts at the front only when
 * nothing matches.
 */
#include "filemanager/PathHistory.h"

int TPathHistory::IndexOf(const std::wstring& path) const {
  for (size_t i = 0; i < entries_.size(); ++i)
    if (SameText(entries_[i].Path, path)) return int(i);
  return -1;
}

int TPathHistory::Visit(const std::wstring& path, const std::function<TIdList()>& copy) {
  const int found = IndexOf(path);
  if (found >= 0) return found;
  entries_.insert(entries_.begin(), TEntry{path, copy()});
  return 0;
}
