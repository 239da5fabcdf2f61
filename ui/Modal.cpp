/*
 * Decides whether a modal loop goes on, asking CloseQuery first and Close second; a callback that
 * is not set counts as consent. Termination skips both, so a form cannot refuse it.
 */
#include "ui/Modal.h"

TModalResult ModalResultForCommand(int id) {
  return id >= 1 && id <= 8 ? TModalResult(id) : TModalResult::None;
}

bool ModalLoopEnds(TModalResult& result, bool terminated, const TModalClose& form, TCloseAction& action) {
  // Hide is what a Close handler finds in action and may replace.
  action = TCloseAction::Hide;
  if (terminated) {
    result = TModalResult::Cancel;
    return true;
  }
  if (result == TModalResult::None) return false;
  if (form.CloseQuery && !form.CloseQuery()) {
    result = TModalResult::None;
    return false;
  }
  if (form.Close) form.Close(action);
  if (action == TCloseAction::None) {
    result = TModalResult::None;
    return false;
  }
  return true;
}
