#include "testbench/Wait.h"

#include <algorithm>

void PumpMessages() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

bool WaitFor(const std::function<bool()>& pred, DWORD timeoutMs, DWORD pollMs) {
  TDeadline deadline(timeoutMs);
  for (;;) {
    PumpMessages();
    if (pred()) return true;
    if (deadline.Passed()) return false;
    // Wakes early when a message arrives, so the pump above runs promptly.
    MsgWaitForMultipleObjectsEx(0, nullptr, std::min(pollMs, deadline.Left()), QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  }
}
