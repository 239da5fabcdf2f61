/*
 * Holds borrowed form pointers; adding null or a form already listed changes nothing, nor does
 * removing one that is not listed.
 */
#include "ui/FormRegistry.h"

#include <algorithm>

void TFormRegistry::Add(TComponent* form) {
  if (form && std::find(forms_.begin(), forms_.end(), form) == forms_.end())
    forms_.push_back(form);
}

void TFormRegistry::Remove(TComponent* form) { std::erase(forms_, form); }

TFormRegistry& ApplicationForms() {
  static TFormRegistry registry;
  return registry;
}
