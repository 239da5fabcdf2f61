/*
 * Fills a popup menu from a shell namespace folder and reads its subfolders as they are opened.
 * ShowFolderMenu resolves the starting folder, and FillFromFolder appends the items to whatever
 * FillItem points at. A click on an item comes back to FolderItemClick, which either fills one
 * level deeper or hands the item to the shell. SetTargetMenu must come first, and FillItem must be
 * set before each fill.
 */
#include "startpanel/win/VirtualFolders.h"

#include <shellapi.h>
#include <shlwapi.h>

#include <stdexcept>

#include "startpanel/ItemIdLists.h"
#include "ui/win/Application.h"

namespace {

class TShellAllocator : public IItemIdAllocator {
public:
  void* Alloc(std::size_t bytes) override { return CoTaskMemAlloc(bytes); }
};

void Check(HRESULT hr, const char* what) {
  if (FAILED(hr)) throw std::runtime_error(std::string(what) + " failed");
}

std::wstring DisplayName(IShellFolder& folder, const ITEMIDLIST* child) {
  STRRET sr{};
  if (FAILED(folder.GetDisplayNameOf(child, SHGDN_NORMAL, &sr))) return {};
  // Whichever form the name comes in: wide, an offset into the list, ANSI.
  wchar_t buf[MAX_PATH] = {};
  if (FAILED(StrRetToBufW(&sr, child, buf, MAX_PATH))) return {};
  return buf;
}

} // namespace

TVirtualFolders::TVirtualFolders() {
  SHFILEINFOW fi{};
  SmallIconList = reinterpret_cast<HIMAGELIST>(
      SHGetFileInfoW(L"C:\\", 0, &fi, sizeof fi, SHGFI_SYSICONINDEX | SHGFI_SMALLICON));
  Check(SHGetDesktopFolder(NamespaceRoot.put()), "SHGetDesktopFolder");
  // NamespaceRoot and FillFolder are about to hold the same pointer. Writing through put() counts
  // nothing, so the second holder's reference is taken here.
  NamespaceRoot->AddRef();
  FillFolder = TComPtr<IShellFolder>();
  *FillFolder.put() = NamespaceRoot.get();
}

void TVirtualFolders::SetTargetMenu(TPopupMenu* menu) {
  TargetMenu = menu;
  // FillItem may point into the previous contents of the menu, and the root list describes their
  // folder, so both are dropped with them.
  FillItem = nullptr;
  rootList_.reset();
}

TItemIdList TVirtualFolders::ConcatItemIDs(const ITEMIDLIST* parent, const ITEMIDLIST* child) {
  TShellAllocator alloc;
  return TItemIdList(static_cast<ITEMIDLIST*>(::ConcatItemIDs(alloc, parent, child)));
}

const ITEMIDLIST* TVirtualFolders::FolderListOf(const TMenuItem& item) const {
  // The menu's root is recognised by its address, because it is not a TStartMenuItem and cannot
  // carry a list itself.
  if (TargetMenu && &item == &TargetMenu->Items()) return rootList_.get();
  auto* own = dynamic_cast<const TStartMenuItem*>(&item);
  return own ? own->Absolute.get() : nullptr;
}

void TVirtualFolders::ShowFolderMenu(int csidl) {
  if (!TargetMenu) throw std::runtime_error("No menu for the folder");
  ITEMIDLIST* list = nullptr;
  Check(SHGetSpecialFolderLocation(Application().Handle(), csidl, &list), "SHGetSpecialFolderLocation");
  rootList_.reset(list);
  FillItem = &TargetMenu->Items();
  FillFromFolder(rootList_.get());
}

void TVirtualFolders::FillFromFolder(const ITEMIDLIST* list) {
  TComPtr<IShellFolder> folder;
  if (list && list->mkid.cb == 0) {
    // The namespace root itself binds to nothing: it is the root.
    NamespaceRoot->AddRef();
    *folder.put() = NamespaceRoot.get();
  } else {
    // Other lists are bound from the desktop folder, so the list passed in must be absolute.
    Check(NamespaceRoot->BindToObject(list, nullptr, IID_IShellFolder, folder.put_void()), "BindToObject");
  }
  TComPtr<IEnumIDList> items;
  HRESULT hr = folder->EnumObjects(Application().Handle(), SHCONTF_FOLDERS | SHCONTF_NONFOLDERS | SHCONTF_INCLUDEHIDDEN,
                                   items.put());
  // S_FALSE: a folder with nothing to list.
  if (hr != S_OK || !items) Check(hr == S_FALSE ? E_FAIL : hr, "EnumObjects");
  // Replaced only after binding and listing have succeeded, so a throw above leaves the earlier
  // folder in place.
  FillFolder = std::move(folder);
  IShellFolder& f = *FillFolder.get();
  TMenuItem& parent = *FillItem;
  for (;;) {
    ITEMIDLIST* child = nullptr;
    ULONG fetched = 0;
    if (items->Next(1, &child, &fetched) != S_OK || !child) break;
    auto item = std::make_unique<TStartMenuItem>(DisplayName(f, child));
    // The item owns the list from here on. The raw pointer stays usable below because the item
    // lives on, first here and then in the parent.
    item->Ids.reset(child);
    item->OnClick = [this](TMenuItem& it) { FolderItemClick(it); };
    item->OwnerDraw = true;
    TItemIdList absolute = ConcatItemIDs(list, child);
    SHFILEINFOW fi{};
    if (absolute &&
        SHGetFileInfoW(reinterpret_cast<LPCWSTR>(absolute.get()), FILE_ATTRIBUTE_NORMAL, &fi, sizeof fi,
                       SHGFI_PIDL | SHGFI_ICON | SHGFI_USEFILEATTRIBUTES | SHGFI_SMALLICON)) {
      // The icon handed back is ours as well; the item shows the list's.
      TIcon handed(fi.hIcon);
      if (SmallIconList) item->SetOwnIcon(TIcon(ImageList_GetIcon(SmallIconList, fi.iIcon, ILD_NORMAL)));
    }
    SFGAOF attributes = SFGAO_FOLDER;
    const ITEMIDLIST* one = child;
    // The call narrows the mask it is given, so the bit survives only for folders. A folder gets
    // one placeholder child, which makes it open as a submenu and marks it as unread for
    // FolderItemClick.
    if (SUCCEEDED(f.GetAttributesOf(1, &one, &attributes)) && (attributes & SFGAO_FOLDER))
      item->Add(kEmptyFolderCaption);
    parent.Add(std::move(item));
  }
}

// The child count decides. Several children, or one that is not the placeholder, mean the folder
// is already read. The placeholder alone means it must be filled now, and no child means an item
// to invoke.
void TVirtualFolders::FolderItemClick(TMenuItem& item) {
  auto* own = dynamic_cast<TStartMenuItem*>(&item);
  if (!own || !item.Parent()) return;
  FillItem = &item;
  if (item.Count() > 1) return;
  if (item.Count() == 1 && item[0].Caption != kEmptyFolderCaption) return;
  TItemIdList absolute = ConcatItemIDs(FolderListOf(*item.Parent()), own->Ids.get());
  if (!absolute) return;
  if (item.Count() == 1) {
    // Stored before the fill, because items below this one find their parent's absolute list
    // through FolderListOf when clicked.
    own->Absolute = std::move(absolute);
    FillFromFolder(own->Absolute.get());
    // New items were appended behind the placeholder, so it is still at index 0. If binding or
    // listing throws, it stays, and the next opening tries again.
    item.Delete(0);
    return;
  }
  SHELLEXECUTEINFOW ei{sizeof ei};
  // The item is named by its identifier list, since a namespace object need not have a file path.
  ei.fMask = SEE_MASK_INVOKEIDLIST;
  ei.hwnd = Application().Handle();
  ei.lpIDList = absolute.get();
  ei.nShow = SW_SHOW;
  ShellExecuteExW(&ei);
}
