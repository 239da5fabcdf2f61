#pragma once
// Waiting in tests: poll a condition against a deadline, never sleep a fixed
// time. While waiting, the calling thread keeps pumping its messages, so a
// window it owns never hangs another process that sends to it (a broadcast
// from the shell, for example).
#include <windows.h>

#include <functional>

class TDeadline {
public:
  explicit TDeadline(DWORD ms) : end_(GetTickCount64() + ms) {}
  bool Passed() const { return GetTickCount64() >= end_; }
  DWORD Left() const {
    ULONGLONG now = GetTickCount64();
    return now >= end_ ? 0 : DWORD(end_ - now);
  }

private:
  ULONGLONG end_;
};

// Default deadline for things that should happen "at once" under Wine.
constexpr DWORD kDefaultWait = 5000;

// True as soon as pred() holds; false when timeoutMs passes first (pred is
// asked one last time at the deadline).
bool WaitFor(const std::function<bool()>& pred, DWORD timeoutMs = kDefaultWait, DWORD pollMs = 5);

// Dispatches every message waiting in this thread's queue.
void PumpMessages();
