// Task buttons under load: another process (this one) creates and destroys
// 500 application windows in five rounds of 100, and the time until the
// shell's bar shows every button (and then none) is taken per event. The
// figures are ratios measured side by side in this run: each round against
// the first (the cost must not grow with the events already handled), and
// against the floor of making and destroying the same windows with no shell
// waited for.
#include <windows.h>

#include <cstdio>
#include <vector>

#include "taskbar/win/uMain.h"
#include "testbench/Bench.h"

namespace {

constexpr int kRounds = 5, kPerRound = 100;

LRESULT CALLBACK Proc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcW(w, m, wp, lp); }

HWND MakeWindow(int n) {
  wchar_t caption[64];
  swprintf(caption, 64, L"Bench window %d", n);
  HWND w = CreateWindowExW(0, L"VBenchTaskWindow", caption, WS_OVERLAPPEDWINDOW, 100 + n % 200, 100, 300, 200,
                           nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  ShowWindow(w, SW_SHOWNOACTIVATE);
  return w;
}

double Seconds(LARGE_INTEGER a, LARGE_INTEGER b) {
  LARGE_INTEGER f;
  QueryPerformanceFrequency(&f);
  return double(b.QuadPart - a.QuadPart) / double(f.QuadPart);
}

LARGE_INTEGER Now() {
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return t;
}

} // namespace

int main() {
  WNDCLASSW wc{};
  wc.lpfnWndProc = Proc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"VBenchTaskWindow";
  RegisterClassW(&wc);

  TShellRun run(L"bench_task_buttons");
  TShellOptions options;
  options.Args = L"/debug"; // for the live handle counts
  if (!run.Start(options)) {
    std::printf("task_buttons: the shell did not start\n");
    return 1;
  }
  if (!run.WaitForLog(L"Result of setting keyboard hook", 10000)) return 1;
  HWND probe = MakeWindow(-1);
  HWND probeButton = WaitForChildByTextPrefix(run.Taskbar(), L"Bench window -1", 10000);
  if (!probeButton) {
    std::printf("task_buttons: no task button appeared\n");
    return 1;
  }
  HWND bar = GetParent(probeButton);
  // Counted without reading texts or rectangles, so that polling costs the
  // shell's process as little as possible.
  auto buttons = [&] {
    size_t n = 0;
    for (HWND c = GetWindow(bar, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) ++n;
    return n;
  };

  // The floor: the same windows made and destroyed, nobody waited for.
  std::vector<HWND> windows;
  LARGE_INTEGER t0 = Now();
  for (int i = 0; i < kPerRound; ++i) windows.push_back(MakeWindow(1000 + i));
  for (HWND w : windows) DestroyWindow(w);
  const double floor = Seconds(t0, Now()) / (2 * kPerRound);
  windows.clear();
  if (!WaitFor([&] { return buttons() == 1; }, 30000, 2)) return 1;

  // The shell's own count of its live handles, as a debug line it writes on request.
  auto liveHandles = [&] {
    const size_t before = run.LogLines().size();
    Post(run.Taskbar(), WM_TASKBAR_LIVE_HANDLES);
    std::wstring line;
    WaitFor([&] {
      auto lines = run.LogLines();
      for (size_t i = before; i < lines.size(); ++i)
        if (size_t at = lines[i].find(L"Live handles: "); at != std::wstring::npos) line = lines[i].substr(at);
      return !line.empty();
    }, 10000);
    return line;
  };
  const std::wstring handlesBefore = liveHandles();
  const auto gdiBefore = GdiObjectsOf(run.Process().Pid());

  std::printf("task_buttons: %d rounds of %d windows created and destroyed by another process\n", kRounds,
              kPerRound);
  std::printf("  floor (windows alone): %.3f ms per event\n", floor * 1000);
  double first = 0;
  for (int r = 0; r < kRounds; ++r) {
    LARGE_INTEGER a = Now();
    for (int i = 0; i < kPerRound; ++i) windows.push_back(MakeWindow(r * kPerRound + i));
    bool shown = WaitFor([&] { return buttons() == size_t(kPerRound) + 1; }, 60000, 2);
    LARGE_INTEGER b = Now();
    for (HWND w : windows) DestroyWindow(w);
    windows.clear();
    bool gone = WaitFor([&] { return buttons() == 1; }, 60000, 2);
    LARGE_INTEGER c = Now();
    if (!shown || !gone) {
      std::printf("  round %d: the buttons did not follow the windows\n", r + 1);
      return 1;
    }
    const double perEvent = Seconds(a, c) / (2 * kPerRound);
    if (r == 0) first = perEvent;
    std::printf("  round %d: %.3f ms per event (create %.3f, destroy %.3f); x%.2f of round 1, x%.1f of the floor\n",
                r + 1, perEvent * 1000, Seconds(a, b) / kPerRound * 1000, Seconds(b, c) / kPerRound * 1000,
                perEvent / first, perEvent / floor);
  }
  const std::wstring handlesAfter = liveHandles();
  // The platform's own table of the shell's GDI objects, which sees raw
  // handles the shell's counts miss (the first round grew the system's DC cache).
  const auto gdiAfter = GdiObjectsOf(run.Process().Pid());
  std::printf("  GDI objects by type before: %s\n                     after:  %s\n", GdiText(gdiBefore).c_str(),
              GdiText(gdiAfter).c_str());
  std::printf("  before: %ls\n  after:  %ls\n  %s\n", handlesBefore.c_str(), handlesAfter.c_str(),
              !handlesBefore.empty() && handlesBefore == handlesAfter ? "live handles back where they started"
                                                                      : "LIVE HANDLES DIFFER");
  DestroyWindow(probe);
  run.Stop();
  return 0;
}
