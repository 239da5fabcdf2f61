/*
 * A plain switch from component kind to accessibility role; a kind without a case of its own, such
 * as SkinPanel, falls through to None.
 */
#include "ui/AccessibleRole.h"

TAccessibleRole AccessibleRoleFor(TComponentKind kind) {
  switch (kind) {
  case TComponentKind::SkinButton:
  case TComponentKind::SkinSpeedButton:
    return TAccessibleRole::PushButton;
  case TComponentKind::Label:
    return TAccessibleRole::StaticText;
  case TComponentKind::TabSheet:
    return TAccessibleRole::PropertyPage;
  case TComponentKind::Bevel:
    return TAccessibleRole::Separator;
  default:
    return TAccessibleRole::None;
  }
}
