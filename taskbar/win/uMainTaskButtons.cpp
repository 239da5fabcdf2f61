// The taskbar's task buttons: making them, laying them out, the skin's text
// colours, and the buttons for the windows that exist at start-up.
#include "taskbar/win/uMain.h"

#include "ui/win/Application.h"

bool TfrmTaskbar::AddTaskButton(HWND w) {
  TaskButtons.Model().AppWindow = ToWnd(Application().Handle());
  return TaskButtons.Model().AddTaskButton(ToWnd(w));
}

void TfrmTaskbar::LayoutTaskButtons() { TaskButtons.Layout(); }

std::vector<HWND> TfrmTaskbar::TaskWindows() const { return TaskButtons.Windows(); }

void TfrmTaskbar::SetTaskTextColors(TColor normal, TColor active) { TaskButtons.SetTextColors(normal, active); }

namespace {

BOOL CALLBACK CollectWindow(HWND w, LPARAM lp) {
  reinterpret_cast<std::vector<HWND>*>(lp)->push_back(w);
  return TRUE;
}

} // namespace

void TfrmTaskbar::AddExistingTaskButtons() {
  // Collected first: a window made or destroyed while the list is walked
  // must not change the walk.
  std::vector<HWND> windows;
  EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&windows));
  for (HWND w : windows) AddTaskButton(w);
}
