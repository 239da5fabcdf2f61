#pragma once
// How long a window keeps a user waiting: from a thread of its own, the probe
// sends the window a message that does nothing (WM_NULL) every interval and
// keeps the longest time an answer took. A window whose thread is busy answers
// only when it is free again, so the longest answer is the longest time the
// window could not have reacted to a click.
#include <windows.h>

#include <atomic>
#include <thread>

class TRoundTripProbe {
public:
  explicit TRoundTripProbe(HWND target, DWORD intervalMs = 50);
  ~TRoundTripProbe();
  TRoundTripProbe(const TRoundTripProbe&) = delete;
  TRoundTripProbe& operator=(const TRoundTripProbe&) = delete;

  // Stops sending; waits for the answer that is under way. Called by the
  // destructor too.
  void Stop();
  // The longest answer so far, in milliseconds; an answer still awaited
  // counts with the time it has taken until now.
  double LongestMs() const;
  // Round trips answered so far.
  int Answered() const { return answered_; }

private:
  void Run();

  HWND target_;
  DWORD interval_;
  std::atomic<bool> stop_{false};
  std::atomic<int> answered_{0};
  std::atomic<long long> longestUs_{0};
  std::atomic<long long> pendingSinceUs_{0}; // 0: no round trip under way
  std::thread thread_;
};
