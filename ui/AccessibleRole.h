#pragma once
// Roles that accessibility clients (MSAA) read, for the controls we draw
// ourselves. The platform's own controls describe themselves; ours answer
// with the role of what they look like, and their window text as the name.
#include "ui/Component.h"

// Values of the platform's ROLE_SYSTEM_* constants.
enum class TAccessibleRole : int {
  None = 0, // no role of our own: the platform's plain window description
  MenuItem = 0x0C,
  Client = 0x0A,
  Pane = 0x10,
  Grouping = 0x14,
  List = 0x21,
  ListItem = 0x22,
  PageTab = 0x25,
  PropertyPage = 0x26,
  StaticText = 0x29,
  Text = 0x2A,
  PushButton = 0x2B,
  CheckButton = 0x2C,
  RadioButton = 0x2D,
  ComboBox = 0x2E,
  Separator = 0x15,
};

// The role of a control we draw ourselves, by its kind; None for kinds that
// are containers or the platform's own controls.
TAccessibleRole AccessibleRoleFor(TComponentKind kind);
