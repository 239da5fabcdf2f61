#pragma once
// The forms the application owns, in creation order. Forms add themselves
// when they are created and remove themselves when they are destroyed; code
// that must reach every form (the language files) walks this list.
#include <vector>

#include "ui/Component.h"

class TFormRegistry {
public:
  void Add(TComponent* form);
  void Remove(TComponent* form);
  const std::vector<TComponent*>& Forms() const { return forms_; }

private:
  std::vector<TComponent*> forms_;
};

// The application's one registry.
TFormRegistry& ApplicationForms();
