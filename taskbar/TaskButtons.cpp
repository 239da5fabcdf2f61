/*
 * Keeps one ordered list of buttons in step with shell events and clicks, and reports each change
 * to the view by index. An entry is added, erased or altered before the view is called, so the
 * view can read the new state from the list. Left, Width and Caption are settled by Layout, a
 * separate call that is needed after buttons come or go or a hint changes.
 */
#include "taskbar/TaskButtons.h"

std::wstring TrimBlanks(std::wstring_view s) {
  // Control characters count as blanks too; a text of nothing but blanks comes back empty.
  auto blank = [](wchar_t c) { return c <= L' '; };
  size_t b = 0, e = s.size();
  while (b < e && blank(s[b])) ++b;
  while (e > b && blank(s[e - 1])) --e;
  return std::wstring(s.substr(b, e - b));
}

bool TTaskButtons::AddTaskButton(TWnd w) {
  if (!QualifiesForTaskButton(windows_, w, AppWindow)) return false;
  std::wstring caption = windows_.Caption(w);
  if (caption.size() > kMaxHintLength) caption.resize(kMaxHintLength);
  TTaskButton b;
  b.Window = w;
  b.Hint = TrimBlanks(caption);
  // At the right end of the row until the next layout places it.
  if (!buttons_.empty()) b.Left = buttons_.back().Left + buttons_.back().Width;
  buttons_.push_back(std::move(b));
  view_.ButtonAdded(buttons_.size() - 1);
  return true;
}

int TTaskButtons::IndexOf(TWnd w) const {
  for (size_t i = 0; i < buttons_.size(); ++i)
    if (buttons_[i].Window == w) return int(i);
  return -1;
}

void TTaskButtons::Remove(std::size_t index) {
  buttons_.erase(buttons_.begin() + std::ptrdiff_t(index));
  // The index is the button's former position; by now the list holds its successor there, if any.
  view_.ButtonRemoved(index);
}

bool TTaskButtons::ShellEvent(TWnd w, int code) {
  if (w == AppWindow) return false;
  switch (code) {
    case TrapWindowCreated:
      AddTaskButton(w);
      break;
    case TrapWindowDestroyed:
      if (int i = IndexOf(w); i >= 0) Remove(size_t(i));
      break;
    case TrapWindowActivated:
      // Window 0 is a thread losing its activation, which can reach us after
      // the next window's activation; it must not unmark that window.
      if (w) MarkActive(w);
      break;
    case TrapWindowRedraw:
      if (int i = IndexOf(w); i >= 0) {
        std::wstring caption = windows_.Caption(w);
        if (caption.empty()) caption = L"???";
        if (caption.size() > kMaxHintLength) caption.resize(kMaxHintLength);
        if (buttons_[size_t(i)].Hint != caption) {
          buttons_[size_t(i)].Hint = std::move(caption);
          view_.ButtonChanged(size_t(i));
        }
      }
      break;
    default:
      break;
  }
  return true;
}

void TTaskButtons::MarkActive(TWnd h) {
  int down = -1;
  for (size_t i = 0; i < buttons_.size();) {
    // After a removal the next button slides into slot i, so i stays put. Only slots behind the
    // recorded down index can still go, which keeps that index valid.
    if (!windows_.Exists(buttons_[i].Window)) {
      Remove(i);
      continue;
    }
    if (buttons_[i].Window == h) {
      ActiveWnd = h;
      down = int(i);
    }
    ++i;
  }
  for (size_t i = 0; i < buttons_.size(); ++i) {
    TTaskButton& b = buttons_[i];
    const bool active = b.Window == h, isDown = int(i) == down;
    if (b.Active != active || b.Down != isDown) {
      b.Active = active;
      b.Down = isDown;
      view_.ButtonChanged(i);
    }
  }
}

void TTaskButtons::Layout(int barWidth) {
  if (buttons_.empty()) return;
  const TTaskRowLayout row = LayoutTaskRow(barWidth, int(buttons_.size()));
  int left = 0;
  for (size_t i = 0; i < buttons_.size(); ++i) {
    TTaskButton& b = buttons_[i];
    const int width = i + 1 == buttons_.size() ? row.LastWidth : row.Width;
    std::wstring caption =
        ShortenCaption(b.Hint, row.Room, [&](std::wstring_view text) { return view_.TextWidth(i, text); });
    if (b.Left != left || b.Width != width || b.Caption != caption) {
      b.Left = left;
      b.Width = width;
      b.Caption = std::move(caption);
      view_.ButtonChanged(i);
    }
    left += width;
  }
}

void TTaskButtons::Click(std::size_t index) {
  if (index >= buttons_.size()) return;
  const TWnd w = buttons_[index].Window;
  // Minimising leaves ActiveWnd as it was, so this test has to come first: otherwise a second
  // click on the active window's button would minimise it again instead of restoring it.
  if (windows_.IsMinimized(w)) windows_.Restore(w);
  else if (w == ActiveWnd) windows_.Minimize(w);
  else windows_.BringToTop(w);
}
