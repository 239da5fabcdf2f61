// The life of a transparent message window on the clock: how long its
// fade-in, hold and fade-out take, each against the time its steps are meant
// to take (25 steps of 40 ms, 3 s, 24 steps of 40 ms). The opacity is read
// through GetLayeredWindowAttributes, polled as often as the system lets us.
#include <cstdio>

#include "taskbar/win/uMain.h"
#include "testbench/Bench.h"

namespace {

double Now() {
  LARGE_INTEGER f, t;
  QueryPerformanceFrequency(&f);
  QueryPerformanceCounter(&t);
  return double(t.QuadPart) * 1000.0 / double(f.QuadPart);
}

int Alpha(HWND w) {
  BYTE a = 0;
  DWORD flags = 0;
  return GetLayeredWindowAttributes(w, nullptr, &a, &flags) ? int(a) : -1;
}

} // namespace

int main() {
  TShellRun run(L"bench_transparent_message");
  TShellOptions o;
  o.Args = L"/debug"; // the error the message shows is raised on request
  if (!run.Start(o) || !run.WaitForLog(L"... done", 20000)) {
    std::printf("transparent_message: the shell did not start\n");
    return 1;
  }
  const int rounds = 3;
  std::printf("transparent_message: %d messages, each phase against its nominal time\n", rounds);
  for (int r = 0; r < rounds; ++r) {
    Post(run.Taskbar(), WM_TASKBAR_DEBUG_RAISE);
    HWND msg = WaitForWindow(TWindowFilter{L"TfrmShowMessTransp", L"Transparent message", false, 0, true}, 10000);
    if (!msg) {
      std::printf("  no message window\n");
      return 1;
    }
    const double shown = Now();
    if (!WaitFor([&] { return Alpha(msg) > 120; }, 20000, 1)) return 1;
    const double held = Now();
    if (!WaitFor([&] { return Alpha(msg) < 125; }, 20000, 1)) return 1;
    const double fading = Now();
    if (!WaitForWindowGone(msg, 20000)) return 1;
    const double gone = Now();
    std::printf("  fade-in %6.0f ms (x%.2f of 1000), hold %6.0f ms (x%.2f of 3000), fade-out %6.0f ms (x%.2f of 960)\n",
                held - shown, (held - shown) / 1000, fading - held, (fading - held) / 3000, gone - fading,
                (gone - fading) / 960);
  }
  run.Stop();
  return 0;
}
