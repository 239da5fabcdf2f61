// One placement of the taskbar (bounds, window region, task buttons, its log
// line), asked for with WM_DISPLAYCHANGE, against a bare round trip to the
// same window (WM_NULL). Prints the cost of each and their ratio.
#include <cstdio>

#include "testbench/Bench.h"

namespace {

double MicrosPerCall(HWND w, UINT msg, int rounds) {
  LARGE_INTEGER f, a, b;
  QueryPerformanceFrequency(&f);
  QueryPerformanceCounter(&a);
  for (int i = 0; i < rounds; ++i) SendWithTimeout(w, msg, 0, 0, 5000);
  QueryPerformanceCounter(&b);
  return double(b.QuadPart - a.QuadPart) * 1e6 / double(f.QuadPart) / rounds;
}

} // namespace

int main() {
  TShellRun run(L"bench_taskbar_placement");
  if (!run.Start() || !run.WaitForFormsMade()) {
    std::printf("the shell did not start\n");
    return 1;
  }
  HWND bar = run.Taskbar();
  MicrosPerCall(bar, WM_NULL, 200); // warm up
  const int rounds = 200;
  double bare = MicrosPerCall(bar, WM_NULL, rounds);
  double placement = MicrosPerCall(bar, WM_DISPLAYCHANGE, rounds);
  double bareAgain = MicrosPerCall(bar, WM_NULL, rounds);
  double trip = (bare + bareAgain) / 2;
  std::printf("round trip (WM_NULL):         %8.1f us\n", trip);
  std::printf("placement (WM_DISPLAYCHANGE): %8.1f us  = %.1f x a round trip\n", placement, placement / trip);
  std::printf("(a placement includes its log line: one read and one write of the log file)\n");
  run.Stop();
  return 0;
}
