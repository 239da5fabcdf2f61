#pragma once
// Popup menus as trees of items, built per use. The tree is the menu; the
// platform's menu handles are made from it only while it is shown, and a
// chosen item is found again by the command number it was given then.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/Component.h"

class TMenuItem : public TComponent {
public:
  // A named item belongs to its form (so that language files reach its
  // caption); items built in code have no name and no owner.
  explicit TMenuItem(std::wstring caption = L"", std::wstring name = L"", TComponent* owner = nullptr);
  ~TMenuItem() override;

  std::wstring Caption; // "-" makes a separator; "&" marks the mnemonic
  // A picture beside the caption: an icon handle the item only borrows.
  void* Icon = nullptr;
  bool Default = false; // drawn bold; chosen by a double click on the parent item
  bool Enabled = true;
  bool Checked = false;
  bool Visible = true;
  // Drawn by the menu's draw callback instead of the platform.
  bool OwnerDraw = false;
  // A chosen item's handler runs after the menu has closed. On an item with
  // a submenu it runs when the submenu is about to open, and may fill it.
  std::function<void(TMenuItem&)> OnClick;

  TMenuItem& Add(std::wstring caption, std::function<void(TMenuItem&)> onClick = {});
  TMenuItem& Add(std::unique_ptr<TMenuItem> item);
  TMenuItem& AddSeparator() { return Add(L"-"); }
  void Insert(std::size_t index, std::unique_ptr<TMenuItem> item);
  void Delete(std::size_t index);
  // Removes every subitem. Inside a handler of this menu the removed items
  // live on until the handler has returned.
  void Clear();

  std::size_t Count() const { return items_.size(); }
  TMenuItem& operator[](std::size_t index) const { return *items_.at(index); }
  TMenuItem* Parent() const { return parent_; }
  bool IsSeparator() const { return Caption == L"-"; }
  bool HasSubmenu() const { return !items_.empty(); }
  // Index among the parent's items; -1 for a root.
  int MenuIndex() const;

  // Command numbers, given to every visible, enabled leaf from first on
  // (separators and submenu items get 0); returns the next free number.
  int AssignCommands(int first);
  int Command() const { return command_; }
  // The item of this tree that carries the command number; null if none.
  TMenuItem* FindCommand(int command);
  // Whether item is this one or lies below it.
  bool Contains(const TMenuItem* item) const;

  // Runs OnClick of an item of this tree, keeping items that the handler
  // clears alive until it returns.
  void Dispatch(TMenuItem& item);

private:
  TMenuItem* Root();
  TMenuItem* parent_ = nullptr;
  std::vector<std::unique_ptr<TMenuItem>> items_;
  std::vector<std::unique_ptr<TMenuItem>> retired_; // root only: cleared during a handler
  int busy_ = 0;                                    // root only: handlers running
  int command_ = 0;
};

// The mnemonic of a caption: the character after a single "&", upper-cased
// for ASCII letters; 0 when there is none ("&&" is a literal "&").
wchar_t MenuMnemonic(const std::wstring& caption);

// What a key typed in an open menu selects, for menus whose items the
// platform does not draw and so cannot search (WM_MENUCHAR).
struct TMenuCharResult {
  int Index = -1;       // item to select; -1 when no item has that mnemonic
  bool Execute = false; // the only item with it: choose it at once
};
// captions: the items of the open level in menu order, separators
// included, as the platform counts positions; current: the selected
// position or -1. The search starts after the current item and wraps.
TMenuCharResult MenuCharMatch(const std::vector<std::wstring>& captions, wchar_t ch, int current);
