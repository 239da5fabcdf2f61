#pragma once
// How a form ends: the modal results of a dialog and the actions a close
// can take, and the decision a modal loop makes once a result is set.
#include <functional>

// Values match the platform's dialog command ids (IDOK 1 ... IDNO 7), so a
// button's command and its result are the same number.
enum class TModalResult : int { None = 0, Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7, Close = 8 };

enum class TCloseAction { None, Hide, Free, Minimize };

// The result a dialog command id stands for; None for any other id.
TModalResult ModalResultForCommand(int id);

// What ends a modal form: once its result is set, the form is asked whether
// it may close and then how; a refusal or the action None keeps it open
// (the result goes back to None and the loop goes on).
struct TModalClose {
  std::function<bool()> CloseQuery;
  std::function<void(TCloseAction&)> Close;
};
// Runs after each message of a modal loop. terminated: the application is
// ending, which ends the dialog with Cancel. Returns whether the loop ends;
// action tells what to do with the form then.
bool ModalLoopEnds(TModalResult& result, bool terminated, const TModalClose& form, TCloseAction& action);
