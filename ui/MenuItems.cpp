/*
 * A menu tree in which each parent owns its subitems. AssignCommands numbers the leaves that can
 * be chosen, FindCommand turns a number back into an item, and Dispatch runs that item's handler.
 * A handler may remove items, its own included, so Dispatch counts running handlers in the root's
 * busy_, while Delete and Clear park removed items in the root's retired_ until the outermost
 * handler is done.
 */
#include "ui/MenuItems.h"

#include <cwctype>

TMenuItem::TMenuItem(std::wstring caption, std::wstring name, TComponent* owner)
    : TComponent(std::move(name), TComponentKind::MenuItem, owner), Caption(std::move(caption)) {
  // Both accessors capture this, which works because components cannot be copied. A value that is
  // not a string is ignored.
  RegisterProperty(L"Caption", {TPropKind::String, [this] { return TPropValue(Caption); },
                                [this](const TPropValue& v) {
                                  if (auto s = std::get_if<std::wstring>(&v)) Caption = *s;
                                }});
}

TMenuItem::~TMenuItem() = default;

TMenuItem& TMenuItem::Add(std::wstring caption, std::function<void(TMenuItem&)> onClick) {
  auto item = std::make_unique<TMenuItem>(std::move(caption));
  item->OnClick = std::move(onClick);
  return Add(std::move(item));
}

TMenuItem& TMenuItem::Add(std::unique_ptr<TMenuItem> item) {
  Insert(items_.size(), std::move(item));
  return *items_.back();
}

void TMenuItem::Insert(std::size_t index, std::unique_ptr<TMenuItem> item) {
  if (!item) return;
  if (index > items_.size()) index = items_.size();
  item->parent_ = this;
  items_.insert(items_.begin() + std::ptrdiff_t(index), std::move(item));
}

void TMenuItem::Delete(std::size_t index) {
  if (index >= items_.size()) return;
  // Taken out before the erase, so the item can still move to retired_ while a handler runs;
  // otherwise it is destroyed on return.
  std::unique_ptr<TMenuItem> gone = std::move(items_[index]);
  items_.erase(items_.begin() + std::ptrdiff_t(index));
  TMenuItem* root = Root();
  if (root->busy_ > 0) root->retired_.push_back(std::move(gone));
}

void TMenuItem::Clear() {
  TMenuItem* root = Root();
  if (root->busy_ > 0) {
    for (auto& item : items_) root->retired_.push_back(std::move(item));
  }
  items_.clear();
}

int TMenuItem::MenuIndex() const {
  if (!parent_) return -1;
  for (std::size_t i = 0; i < parent_->items_.size(); ++i)
    if (parent_->items_[i].get() == this) return int(i);
  return -1;
}

TMenuItem* TMenuItem::Root() {
  TMenuItem* r = this;
  while (r->parent_) r = r->parent_;
  return r;
}

int TMenuItem::AssignCommands(int first) {
  command_ = 0;
  for (auto& item : items_) {
    item->command_ = 0;
    if (!item->Visible || item->IsSeparator()) continue;
    // A submenu item keeps 0 and its leaves continue the count: counting from 1, a leaf, a submenu
    // of two leaves and another leaf get 1, then 2 and 3, then 4.
    if (item->HasSubmenu()) first = item->AssignCommands(first);
    else if (item->Enabled) item->command_ = first++;
  }
  return first;
}

TMenuItem* TMenuItem::FindCommand(int command) {
  // 0 marks items that cannot be chosen, so it must not find the first of them.
  if (command == 0) return nullptr;
  for (auto& item : items_) {
    if (item->command_ == command) return item.get();
    if (TMenuItem* found = item->FindCommand(command)) return found;
  }
  return nullptr;
}

bool TMenuItem::Contains(const TMenuItem* item) const {
  for (const TMenuItem* p = item; p; p = p->parent_)
    if (p == this) return true;
  return false;
}

void TMenuItem::Dispatch(TMenuItem& item) {
  if (!Contains(&item) || !item.OnClick) return;
  TMenuItem* root = Root();
  // A copy: the handler may clear the menu, and with it this function object.
  auto handler = item.OnClick;
  // Nested dispatches in one tree share this counter, so only the outermost frees the retired
  // items; an inner one could otherwise destroy an item whose handler is still running. The
  // exception path must count down too, or retired items would never be freed.
  ++root->busy_;
  try {
    handler(item);
  } catch (...) {
    if (--root->busy_ == 0) root->retired_.clear();
    throw;
  }
  if (--root->busy_ == 0) root->retired_.clear();
}

namespace {

wchar_t UpperAscii(wchar_t c) { return c >= L'a' && c <= L'z' ? wchar_t(c - L'a' + L'A') : c; }

} // namespace

wchar_t MenuMnemonic(const std::wstring& caption) {
  // Stopping one short of the end means a trailing "&" is no mnemonic. "Save && E&xit" skips the
  // pair and gives X.
  for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != L'&') continue;
    if (caption[i + 1] == L'&') {
      ++i;
      continue;
    }
    return UpperAscii(caption[i + 1]);
  }
  return 0;
}

TMenuCharResult MenuCharMatch(const std::vector<std::wstring>& captions, wchar_t ch, int current) {
  TMenuCharResult r;
  const int n = int(captions.size());
  if (n == 0 || ch == 0) return r;
  const wchar_t want = UpperAscii(ch);
  int matches = 0;
  for (int step = 1; step <= n; ++step) {
    // With 4 items and current 2 the order is 3, 0, 1, 2, so the current item is tried last; with
    // -1 it starts at 0.
    int i = ((current < 0 ? -1 : current) + step) % n;
    if (captions[std::size_t(i)] == L"-" || MenuMnemonic(captions[std::size_t(i)]) != want) continue;
    // Counting goes on after the first hit, since a second one must turn Execute off.
    if (matches++ == 0) r.Index = i;
  }
  r.Execute = matches == 1;
  return r;
}
