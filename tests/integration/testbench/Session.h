#pragma once
// Settings of the whole session that the shell and the restore tool change:
// the caption and selection colours and the arrangement of minimised
// windows. Wine keeps these per process once read, so they are asked of a
// fresh process (tools/sysquery) to see what another program changed.
#include <windows.h>

#include <array>

struct TSessionState {
  // Active caption, its gradient, caption text, selection, selected text.
  std::array<COLORREF, 5> Colors{};
  int Arrange = -1; // MINIMIZEDMETRICS.iArrange; -1 when it could not be read
};

TSessionState SessionState();
// Writes the arrangement of minimised windows for the session (and the
// user's profile), as a program of the session would.
bool SetMinimizedArrangement(int arrange);
