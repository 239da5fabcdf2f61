/*
 * Builds native menus from an item tree each time a popup is shown, tracks them, and runs the
 * chosen item's handler after they are destroyed. Popup fills levels_, one entry for each native
 * menu, and publishes the object in open_ while tracking. The static functions, called with the
 * owner window's messages, find the menu through open_ and map native handles and item data back
 * to tree items. Teardown empties levels_ before Popup dispatches the choice.
 */
#include "ui/win/Menus.h"

#include "ui/win/Application.h"
#include "ui/win/Form.h"
#include "ui/win/SkinPainter.h"

TPopupMenu* TPopupMenu::open_ = nullptr;

namespace {

constexpr int kIconSize = 16;

void DetachSubmenu(HMENU parent, HMENU sub) {
  const int n = GetMenuItemCount(parent);
  for (int i = 0; i < n; ++i)
    if (GetSubMenu(parent, i) == sub) {
      // RemoveMenu takes the entry out without destroying its submenu, whose handle belongs to a
      // level.
      RemoveMenu(parent, UINT(i), MF_BYPOSITION);
      return;
    }
}

// Compares addresses and never reads through p, so a pointer to an item that no longer exists can
// be tested too.
bool IsIn(const TMenuItem& tree, const void* p) {
  for (std::size_t i = 0; i < tree.Count(); ++i)
    if (&tree[i] == p || IsIn(tree[i], p)) return true;
  return false;
}

} // namespace

TPopupMenu::TPopupMenu(std::wstring name, TComponent* owner)
    : TComponent(std::move(name), TComponentKind::PopupMenu, owner) {}

TPopupMenu::~TPopupMenu() {
  if (open_ == this) open_ = nullptr;
  Teardown();
}

// An explicit OwnerWindow comes first, then the nearest owning control's form that has a handle,
// then the main form, and last the application window.
HWND TPopupMenu::OwnerHandle() const {
  if (OwnerWindow) return OwnerWindow;
  for (TComponent* c = TComponent::Owner(); c; c = c->Owner())
    if (auto* control = dynamic_cast<TControl*>(c))
      if (TForm* form = control->OwnerForm(); form && form->Handle()) return form->Handle();
  TForm* main = Application().MainForm();
  return main && main->Handle() ? main->Handle() : Application().Handle();
}

bool TPopupMenu::IsItem(const void* p) const { return p && IsIn(root_, p); }

TPopupMenu::TLevel* TPopupMenu::LevelOf(HMENU menu) {
  for (auto& l : levels_)
    if (l->Menu.get() == menu) return l.get();
  return nullptr;
}

void TPopupMenu::Build(HMENU menu, TMenuItem& parent) {
  // Counts inserted entries, not tree items: with the second of three items hidden, the third gets
  // position 1.
  UINT position = 0;
  for (std::size_t i = 0; i < parent.Count(); ++i) {
    TMenuItem& item = parent[i];
    if (!item.Visible) continue;
    MENUITEMINFOW mii{sizeof(mii)};
    mii.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_DATA;
    mii.dwItemData = reinterpret_cast<ULONG_PTR>(&item);
    if (item.IsSeparator()) {
      mii.fType = MFT_SEPARATOR;
    } else {
      mii.fMask |= MIIM_STRING;
      mii.fType = item.OwnerDraw ? MFT_OWNERDRAW : MFT_STRING;
      mii.dwTypeData = const_cast<wchar_t*>(item.Caption.c_str());
      mii.wID = UINT(item.Command());
      mii.fState = (item.Default ? MFS_DEFAULT : 0u) | (item.Checked ? MFS_CHECKED : 0u) |
                   (item.Enabled ? 0u : MFS_DISABLED);
      if (item.Icon && !item.OwnerDraw) {
        // The icon is drawn by us into the bitmap's place, at its own size.
        mii.fMask |= MIIM_BITMAP;
        mii.hbmpItem = HBMMENU_CALLBACK;
      }
      if (item.HasSubmenu()) {
        TMenuHandle owned(CreatePopupMenu());
        if (HMENU sub = owned.get()) {
          // The level takes ownership before the submenu is filled, so deeper levels can name it
          // as their parent. Levels are held by pointer, so they stay put when the recursion makes
          // the vector grow.
          levels_.push_back(std::make_unique<TLevel>(TLevel{std::move(owned), &item, menu}));
          Build(sub, item);
          mii.fMask |= MIIM_SUBMENU;
          mii.hSubMenu = sub;
        }
      }
    }
    InsertMenuItemW(menu, position++, TRUE, &mii);
  }
}

// Destroys all menus below this one, deepest first, and keeps the menu itself. With A under the
// top menu and B under A, B goes first, then A, and the top menu's level remains.
void TPopupMenu::DropBelow(HMENU menu) {
  for (std::size_t i = 0; i < levels_.size();) {
    if (levels_[i]->Parent != menu) {
      ++i;
      continue;
    }
    HMENU sub = levels_[i]->Menu.get();
    DropBelow(sub);
    // Destroying a menu also destroys the submenus still attached to it, so each is detached
    // before its own handle is released.
    DetachSubmenu(menu, sub);
    // DropBelow may have moved this level: find it again.
    for (std::size_t j = 0; j < levels_.size(); ++j)
      if (levels_[j]->Menu.get() == sub) {
        levels_.erase(levels_.begin() + std::ptrdiff_t(j));
        break;
      }
    // The erasures have shifted the indexes, so the search starts over.
    i = 0;
  }
}

void TPopupMenu::Teardown() {
  // DropBelow erases the levels under a menu: walk the top menus from a copy.
  std::vector<HMENU> tops;
  for (auto& l : levels_)
    if (!l->Parent) tops.push_back(l->Menu.get());
  for (HMENU top : tops) DropBelow(top);
  levels_.clear();
}

bool TPopupMenu::Popup(int x, int y) {
  if (open_) return false; // one menu at a time
  // Runs before the commands are assigned, so that items built here get theirs too.
  if (OnPopup) OnPopup(*this);
  HWND owner = OwnerHandle();
  // Numbering starts at 1 because TrackPopupMenuEx returns 0 when the menu is dismissed.
  nextCommand_ = root_.AssignCommands(1);
  TMenuHandle owned(CreatePopupMenu());
  HMENU top = owned.get();
  if (!top) return false;
  levels_.push_back(std::make_unique<TLevel>(TLevel{std::move(owned), &root_, nullptr}));
  Build(top, root_);
  // Must be set before tracking starts: the owner's messages arrive during that call and find the
  // menu only through open_.
  open_ = this;
  // The menu takes the keyboard only while its owner is in front.
  SetForegroundWindow(owner);
  const UINT command = UINT(TrackPopupMenuEx(top, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_LEFTALIGN | TPM_TOPALIGN, x,
                                             y, owner, nullptr));
  // The usual empty message after tracking, which lets a menu close properly when the user clicks
  // elsewhere.
  PostMessageW(owner, WM_NULL, 0, 0);
  open_ = nullptr;
  // With the handles gone and open_ cleared, the chosen handler may change the items or show
  // another popup.
  Teardown();
  TMenuItem* chosen = root_.FindCommand(int(command));
  if (!chosen) return false;
  root_.Dispatch(*chosen);
  return true;
}

void TPopupMenu::SubmenuOpening(HMENU menu) {
  TPopupMenu* self = open_;
  TLevel* level = self ? self->LevelOf(menu) : nullptr;
  // The top menu has had OnPopup already, and a submenu whose item has no OnClick is shown as
  // built.
  if (!level || !level->Parent || !level->Item->OnClick) return;
  TMenuItem* item = level->Item;
  self->root_.Dispatch(*item);
  if (!self->IsItem(item)) return; // the handler took the item away
  // Show what the handler made of the submenu.
  self->DropBelow(menu);
  while (GetMenuItemCount(menu) > 0) RemoveMenu(menu, 0, MF_BYPOSITION);
  // Continues after the numbers already given out, so the new entries don't clash with those of
  // menus still on screen. The same native handle is then refilled, as it is the one about to
  // open.
  self->nextCommand_ = item->AssignCommands(self->nextCommand_);
  self->Build(menu, *item);
}

bool TPopupMenu::MenuChar(wchar_t ch, HMENU menu, LRESULT& result) {
  TLevel* level = open_ ? open_->LevelOf(menu) : nullptr;
  if (!level) return false;
  std::vector<std::wstring> captions;
  int current = -1;
  const int n = GetMenuItemCount(menu);
  for (int i = 0; i < n; ++i) {
    MENUITEMINFOW mii{sizeof(mii)};
    mii.fMask = MIIM_DATA | MIIM_STATE;
    GetMenuItemInfoW(menu, UINT(i), TRUE, &mii);
    auto* item = reinterpret_cast<TMenuItem*>(mii.dwItemData);
    // One caption for each native position, with a placeholder for an entry that is no longer an
    // item, so that the matched index can be returned as a menu position.
    captions.push_back(open_->IsItem(item) ? item->Caption : std::wstring(L"-"));
    if (mii.fState & MFS_HILITE) current = i;
  }
  TMenuCharResult r = MenuCharMatch(captions, ch, current);
  // Index 2 with Execute set gives position 2 and MNC_EXECUTE, which chooses the entry; without
  // Execute it is only highlighted.
  result = r.Index < 0 ? MAKELRESULT(0, MNC_IGNORE) : MAKELRESULT(r.Index, r.Execute ? MNC_EXECUTE : MNC_SELECT);
  return true;
}

bool TPopupMenu::OwnerMeasureItem(MEASUREITEMSTRUCT& mis) {
  auto* item = reinterpret_cast<TMenuItem*>(mis.itemData);
  // The item data is checked against the open tree before it is used as an item.
  if (!open_ || !open_->IsItem(item)) return false;
  if (!item->OwnerDraw) { // the icon in the bitmap's place
    mis.itemWidth = kIconSize;
    mis.itemHeight = kIconSize;
    return true;
  }
  int width = 0, height = 19;
  TWindowDC screen(nullptr);
  NONCLIENTMETRICSW ncm{sizeof(ncm)};
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(ncm), &ncm, 0);
  if (item->Default) ncm.lfMenuFont.lfWeight = FW_BOLD;
  TFont font(CreateFontIndirectW(&ncm.lfMenuFont));
  {
    TSelectGuard select(screen.get(), font.get());
    SIZE size{};
    GetTextExtentPoint32W(screen.get(), item->Caption.c_str(), int(item->Caption.size()), &size);
    // Room for the text plus 40 pixels: a caption 60 wide gives 100. The height is the text's plus
    // 4, but at least 19.
    width = size.cx + 2 * kIconSize + 8;
    height = std::max(height, int(size.cy) + 4);
  }
  // The handler starts from the plain size and may change it; negative results become 0 before the
  // conversion to unsigned.
  if (open_->OnMeasureItem) open_->OnMeasureItem(*item, width, height);
  mis.itemWidth = UINT(std::max(0, width));
  mis.itemHeight = UINT(std::max(0, height));
  return true;
}

void TPopupMenu::DrawPlain(TMenuItem& item, const DRAWITEMSTRUCT& dis, TOwnerDrawState state) {
  const TRect r = FromRECT(dis.rcItem);
  FillSolid(dis.hDC, r, GetSysColor(state.Selected ? COLOR_HIGHLIGHT : COLOR_MENU));
  if (item.Icon)
    DrawIconEx(dis.hDC, r.Left + 2, r.Top + (r.Height() - kIconSize) / 2, static_cast<HICON>(item.Icon), kIconSize,
               kIconSize, 0, nullptr, DI_NORMAL);
  NONCLIENTMETRICSW ncm{sizeof(ncm)};
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(ncm), &ncm, 0);
  if (item.Default) ncm.lfMenuFont.lfWeight = FW_BOLD;
  TFont font(CreateFontIndirectW(&ncm.lfMenuFont));
  // Declared after the font, so it is undone first and the font is no longer selected when it is
  // deleted.
  TSelectGuard select(dis.hDC, font.get());
  SetBkMode(dis.hDC, TRANSPARENT);
  // Disabled wins over selected, so a greyed item keeps its grey text under the highlight.
  SetTextColor(dis.hDC, GetSysColor(state.Disabled ? COLOR_GRAYTEXT
                                    : state.Selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
  RECT text = ToRECT({r.Left + kIconSize + 8, r.Top, r.Right, r.Bottom});
  DrawTextW(dis.hDC, item.Caption.c_str(), int(item.Caption.size()), &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
}

bool TPopupMenu::OwnerDrawItem(const DRAWITEMSTRUCT& dis) {
  auto* item = reinterpret_cast<TMenuItem*>(dis.itemData);
  if (!open_ || !open_->IsItem(item)) return false;
  // Such an item asked only for its icon to be drawn in the bitmap's place; the system draws the
  // rest.
  if (!item->OwnerDraw) {
    if (item->Icon)
      DrawIconEx(dis.hDC, dis.rcItem.left, dis.rcItem.top + (dis.rcItem.bottom - dis.rcItem.top - kIconSize) / 2,
                 static_cast<HICON>(item->Icon), kIconSize, kIconSize, 0, nullptr, DI_NORMAL);
    return true;
  }
  const TOwnerDrawState state{(dis.itemState & ODS_SELECTED) != 0, false,
                              (dis.itemState & (ODS_GRAYED | ODS_DISABLED)) != 0};
  if (open_->OnDrawItem) open_->OnDrawItem(*item, dis.hDC, FromRECT(dis.rcItem), state);
  else open_->DrawPlain(*item, dis, state);
  return true;
}
