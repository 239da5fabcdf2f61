/*
 * Keeps the links between components and their owners, and finds components and properties by a
 * linear SameText search. The links are plain pointers: destroying either end unhooks the other,
 * and an owner does not delete what it owns.
 */
#include "ui/Component.h"

#include <algorithm>
#include <cwctype>

TComponent::TComponent(std::wstring name, TComponentKind kind, TComponent* owner)
    : name_(std::move(name)), kind_(kind), owner_(owner) {
  if (owner_) owner_->components_.push_back(this);
}

TComponent::~TComponent() {
  for (TComponent* c : components_) c->owner_ = nullptr;
  if (owner_) std::erase(owner_->components_, this);
}

TComponent* TComponent::FindComponent(const std::wstring& name) const {
  for (TComponent* c : components_)
    if (SameText(c->name_, name)) return c;
  return nullptr;
}

void TComponent::RegisterProperty(const std::wstring& name, TProperty prop) {
  for (auto& [n, p] : properties_)
    if (SameText(n, name)) { p = std::move(prop); return; }
  // A new name may reallocate the vector, so pointers from FindProperty do not outlive it.
  properties_.emplace_back(name, std::move(prop));
}

const TProperty* TComponent::FindProperty(const std::wstring& name) const {
  for (auto& [n, p] : properties_)
    if (SameText(n, name)) return &p;
  return nullptr;
}
