#pragma once
// Image lists as components: one the component owns and destroys, or one it
// only borrows (the system image list of file icons, which belongs to the
// shell and must never be destroyed).
#include <windows.h>
#include <commctrl.h>

#include <memory>

#include "base/win/Handles.h"
#include "ui/Component.h"

class TImageList : public TComponent {
public:
  // An empty list of its own.
  TImageList(std::wstring name, TComponent* owner, int width = 16, int height = 16);
  // A list owned elsewhere, used as it is.
  static std::unique_ptr<TImageList> Borrow(HIMAGELIST list, std::wstring name = L"", TComponent* owner = nullptr);

  HIMAGELIST Handle() const { return owned_ ? owned_.get() : borrowed_; }
  bool Owned() const { return bool(owned_); }
  // Adds a copy of the icon; its index, or -1.
  int AddIcon(HICON icon);
  int Count() const;
  // Empties a list of its own (a borrowed one is left alone).
  void Clear();
  void Draw(HDC dc, int index, int x, int y) const;

private:
  TImageList(std::wstring name, TComponent* owner, HIMAGELIST borrowed);
  TImageListHandle owned_;
  HIMAGELIST borrowed_ = nullptr;
};

// The shell's image list of small file icons (SHGetFileInfo's indexes
// point into it); borrowed, never destroyed.
HIMAGELIST SystemSmallImageList();
