#pragma once
// The task buttons as a model: one entry per application window, in the
// order they were made, with the hint, the shortened caption, the bounds
// and the active mark. The window system is asked through ITaskWindows; the
// buttons on screen follow the model through ITaskButtonView.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "taskbar/TaskButtonLayout.h"
#include "taskbar/TaskWindows.h"
#include "trapline/TrapProtocol.h"

// Hints hold at most this many characters.
constexpr std::size_t kMaxHintLength = 254;

struct TTaskButton {
  TWnd Window = 0;
  std::wstring Hint;
  std::wstring Caption; // empty until the first layout
  int Left = 0;
  int Width = kTaskButtonStartWidth;
  bool Active = false; // bold, in the active task text colour
  // Drawn pressed. The buttons form one group, so at most one is down: the
  // last button of the active window when it has more than one.
  bool Down = false;
};

class ITaskWindows : public IWindowQuery {
public:
  // The caption as the window holds it (may be empty); never blocks on the
  // window's program.
  virtual std::wstring Caption(TWnd w) = 0;
  virtual bool IsMinimized(TWnd w) = 0;
  // Restore, minimise and bring forward without waiting for the program.
  virtual void Restore(TWnd w) = 0;
  virtual void Minimize(TWnd w) = 0;
  virtual void BringToTop(TWnd w) = 0;
};

class ITaskButtonView {
public:
  virtual ~ITaskButtonView() = default;
  // A button was appended at index (always the last).
  virtual void ButtonAdded(std::size_t index) = 0;
  virtual void ButtonRemoved(std::size_t index) = 0;
  // Hint, caption, bounds or the active mark of the button changed.
  virtual void ButtonChanged(std::size_t index) = 0;
  // Width of a text in the button's current font (bold while active).
  virtual int TextWidth(std::size_t index, std::wstring_view text) = 0;
};

class TTaskButtons {
public:
  TTaskButtons(ITaskWindows& windows, ITaskButtonView& view) : windows_(windows), view_(view) {}

  const std::vector<TTaskButton>& Buttons() const { return buttons_; }
  // The window last reported as activated that had a button; 0 at first.
  TWnd ActiveWnd = 0;
  // The program's own hidden application window: no button, no events.
  TWnd AppWindow = 0;

  // Makes a button when the window qualifies; never checks for an existing
  // one. True when a button was made.
  bool AddTaskButton(TWnd w);
  // A shell event from the hook library. False when it concerns the
  // application window and nothing, not even the layout, is to be done.
  bool ShellEvent(TWnd w, int code);
  // Destroys buttons of vanished windows and marks the button of h active.
  void MarkActive(TWnd h);
  // Widths, positions and captions on a bar barWidth pixels wide.
  void Layout(int barWidth);
  // Any mouse button pressed on the button at index.
  void Click(std::size_t index);
  // The first button of the window, or -1.
  int IndexOf(TWnd w) const;

private:
  void Remove(std::size_t index);
  ITaskWindows& windows_;
  ITaskButtonView& view_;
  std::vector<TTaskButton> buttons_;
};

// Blanks (spaces, tabs, line breaks) removed from both ends.
std::wstring TrimBlanks(std::wstring_view s);
