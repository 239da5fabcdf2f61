#pragma once
// Popup menus: a tree of items (ui/MenuItems.h) made into the platform's
// menu handles each time it is shown, tracked with the platform's popup
// loop, and torn down again before the chosen item's handler runs. Every
// menu handle is owned; the items carry icons, a default item, check marks,
// submenus, and may be drawn by the menu's owner.
#include <windows.h>

#include <functional>
#include <memory>
#include <vector>

#include "base/win/Handles.h"
#include "ui/MenuItems.h"
#include "ui/win/StdCtrls.h"

class TPopupMenu : public TComponent {
public:
  TPopupMenu(std::wstring name, TComponent* owner);
  ~TPopupMenu() override;

  TMenuItem& Items() { return root_; }
  // Runs before the menu shows; it may build the items.
  std::function<void(TPopupMenu&)> OnPopup;
  // Items with OwnerDraw set are measured and drawn here (without these the
  // menu draws them plainly: icon, caption, bold when default).
  std::function<void(TMenuItem&, int& width, int& height)> OnMeasureItem;
  std::function<void(TMenuItem&, HDC dc, const TRect& rect, TOwnerDrawState state)> OnDrawItem;
  // The window the menu's messages go to (and that must be in front for the
  // keyboard to reach the menu); by default the form of the menu's owner.
  HWND OwnerWindow = nullptr;

  // Shows the menu at a screen point and waits until it closes; then runs
  // the chosen item's handler. True when an item was chosen.
  bool Popup(int x, int y);
  // The menu on screen, if any.
  static TPopupMenu* Open() { return open_; }

  // The messages an open menu sends its owner window, which hands them here
  // (see TControl::HandleCommonMessage). False when they are not ours.
  static bool OwnerDrawItem(const DRAWITEMSTRUCT& dis);
  static bool OwnerMeasureItem(MEASUREITEMSTRUCT& mis);
  static bool MenuChar(wchar_t ch, HMENU menu, LRESULT& result);
  // A submenu is about to open: its item's OnClick may fill it first.
  static void SubmenuOpening(HMENU menu);

private:
  struct TLevel {
    TMenuHandle Menu;
    TMenuItem* Item; // whose subitems the menu shows
    HMENU Parent;    // null for the top level
  };
  HWND OwnerHandle() const;
  void Build(HMENU menu, TMenuItem& parent);
  TLevel* LevelOf(HMENU menu);
  // Destroys the menus below one (each handle on its own, so none is
  // destroyed twice), or all of them.
  void DropBelow(HMENU menu);
  void Teardown();
  bool IsItem(const void* p) const;
  void DrawPlain(TMenuItem& item, const DRAWITEMSTRUCT& dis, TOwnerDrawState state);

  TMenuItem root_;
  std::vector<std::unique_ptr<TLevel>> levels_;
  int nextCommand_ = 1;
  static TPopupMenu* open_;
};
