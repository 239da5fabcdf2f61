/*
 * Measures a window's response times on a background thread that starts in the constructor and
 * runs until Stop or until the window is gone. Run publishes its figures through atomics, so
 * LongestMs and Answered can be called while it works.
 */
#include "testbench/RoundTripProbe.h"

#include <algorithm>
#include <chrono>

namespace {

long long NowUs() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

} // namespace

// thread_ is declared last in the class, so the atomics that Run uses are initialised before the
// thread starts.
TRoundTripProbe::TRoundTripProbe(HWND target, DWORD intervalMs)
    : target_(target), interval_(intervalMs), thread_([this] { Run(); }) {}

TRoundTripProbe::~TRoundTripProbe() { Stop(); }

void TRoundTripProbe::Stop() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
}

double TRoundTripProbe::LongestMs() const {
  long long longest = longestUs_;
  const long long since = pendingSinceUs_;
  if (since) longest = std::max(longest, NowUs() - since);
  return double(longest) / 1000.0;
}

void TRoundTripProbe::Run() {
  while (!stop_) {
    const long long start = NowUs();
    pendingSinceUs_ = start;
    DWORD_PTR result = 0;
    // No abort on a hung window: the time until it answers is the figure.
    const bool ok = SendMessageTimeoutW(target_, WM_NULL, 0, 0, SMTO_NORMAL, 120000, &result) != 0;
    const long long took = NowUs() - start;
    pendingSinceUs_ = 0;
    if (!ok && !IsWindow(target_)) return;
    if (ok) ++answered_;
    long long seen = longestUs_;
    while (took > seen && !longestUs_.compare_exchange_weak(seen, took)) {
    }
    // The interval runs from start to start: at 50 ms, a 20 ms answer leaves a 30 ms sleep, an 80
    // ms one none.
    const long long wait = static_cast<long long>(interval_) * 1000 - took;
    if (wait > 0) Sleep(DWORD(wait / 1000));
  }
}
