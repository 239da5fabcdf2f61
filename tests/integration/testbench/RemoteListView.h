#pragma once
// A list view of another process, read the way an accessibility tool would:
// its messages carry pointers, which mean nothing across processes, so the
// item records and text buffers live in the owning process's memory.
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "base/win/Handles.h"

class TRemoteListView {
public:
  explicit TRemoteListView(HWND list);
  ~TRemoteListView();
  TRemoteListView(const TRemoteListView&) = delete;
  TRemoteListView& operator=(const TRemoteListView&) = delete;

  HWND Handle() const { return list_; }
  bool Valid() const { return memory_ != nullptr; }

  int Count() const;
  // The cell's text (column 0: the caption); asks an owner-data list's owner.
  std::wstring Text(int row, int column) const;
  // Every row with columns texts each.
  std::vector<std::vector<std::wstring>> Rows(int columns) const;
  // The captions of all rows.
  std::vector<std::wstring> Captions() const;
  // The first selected row, -1 when none.
  int Selected() const;
  // Selects and focuses one row (the others lose the selection) and
  // scrolls it into view, as the keyboard would.
  bool Select(int row) const;
  int TopIndex() const;
  int ColumnWidth(int column) const;
  // A row's rectangle in the list's client area (LVIR_BOUNDS) or of its label.
  RECT ItemRect(int row, int part = LVIR_BOUNDS) const;
  // The same in screen coordinates.
  RECT ItemScreenRect(int row, int part = LVIR_BOUNDS) const;
  // A header item's rectangle in screen coordinates.
  RECT HeaderItemScreenRect(int column) const;

private:
  bool Write(const void* data, size_t size, size_t offset = 0) const;
  bool Read(void* data, size_t size, size_t offset = 0) const;

  HWND list_;
  TKernelHandle process_;
  void* memory_ = nullptr;
};

// The first child of parent (any depth) of a window class; null if none.
HWND FindChildOfClass(HWND parent, const std::wstring& className);
