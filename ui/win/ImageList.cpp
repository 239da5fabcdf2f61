/*
 * Wraps a native image list that is either created and destroyed here or merely borrowed. Handle()
 * picks whichever is set, and the drawing and counting methods do nothing or return a neutral
 * value when there is none.
 */
#include "ui/win/ImageList.h"

#include <shellapi.h>

TImageList::TImageList(std::wstring name, TComponent* owner, int width, int height)
    : TComponent(std::move(name), TComponentKind::ImageList, owner),
      owned_(ImageList_Create(width, height, ILC_COLOR32 | ILC_MASK, 8, 8)) {}

TImageList::TImageList(std::wstring name, TComponent* owner, HIMAGELIST borrowed)
    : TComponent(std::move(name), TComponentKind::ImageList, owner), borrowed_(borrowed) {}

std::unique_ptr<TImageList> TImageList::Borrow(HIMAGELIST list, std::wstring name, TComponent* owner) {
  // Plain new, because make_unique cannot reach the private constructor.
  return std::unique_ptr<TImageList>(new TImageList(std::move(name), owner, list));
}

int TImageList::AddIcon(HICON icon) { return icon && Handle() ? ImageList_AddIcon(Handle(), icon) : -1; }

int TImageList::Count() const { return Handle() ? ImageList_GetImageCount(Handle()) : 0; }

void TImageList::Clear() {
  if (owned_) ImageList_RemoveAll(owned_.get());
}

void TImageList::Draw(HDC dc, int index, int x, int y) const {
  // A negative index, such as the -1 of a failed AddIcon, draws nothing.
  if (Handle() && index >= 0) ImageList_Draw(Handle(), index, dc, x, y, ILD_TRANSPARENT);
}

HIMAGELIST SystemSmallImageList() {
  SHFILEINFOW info{};
  // With SHGFI_SYSICONINDEX the return value is the list's handle; the contents of info are not
  // used.
  return reinterpret_cast<HIMAGELIST>(
      SHGetFileInfoW(L"C:\\", 0, &info, sizeof(info), SHGFI_SYSICONINDEX | SHGFI_SMALLICON));
}
