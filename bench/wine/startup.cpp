// Start-up of the shell against a one-window program started the same way:
// the time from CreateProcess to a visible main window, and the working set
// five seconds later. Both are printed as ratios to the one-window program
// (the median of a few rounds each, taken alternately in one run). A third
// start has a 1920 x 1080 wallpaper and 100 desktop shortcuts; its working
// set is printed as a ratio to the plain shell's. A second v_shell.exe given
// as the second argument (an earlier build, say) is started the same way in
// every round, for a before-and-after in one run.
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <functional>
#include <memory>

#include "base/Text.h"
#include "testbench/Bench.h"

namespace {

struct TSample {
  double Millis = 0;
  double Megabytes = 0;
};

double Now() {
  LARGE_INTEGER f, c;
  QueryPerformanceFrequency(&f);
  QueryPerformanceCounter(&c);
  return double(c.QuadPart) * 1000.0 / double(f.QuadPart);
}

// Starts exe, waits for a visible window of class cls, lets it settle for
// five seconds, reads its working set, then ends it with end.
std::optional<TSample> Measure(const std::wstring& exe, const std::wstring& args, const std::wstring& dir,
                               const std::wstring& cls, const std::function<void(TProcess&, HWND)>& end) {
  TSample s;
  const double start = Now();
  TProcess p = TProcess::Start(exe, args, dir);
  HWND w = WaitForWindow(TWindowFilter{cls, std::nullopt, false, p.Pid(), true}, 30000);
  if (!w) return std::nullopt;
  s.Millis = Now() - start;
  Sleep(5000); // the figure asked for is the working set after five seconds, not a wait for a state
  PROCESS_MEMORY_COUNTERS pmc{sizeof(pmc)};
  if (!GetProcessMemoryInfo(p.Handle(), &pmc, sizeof(pmc))) return std::nullopt;
  s.Megabytes = double(pmc.WorkingSetSize) / (1024.0 * 1024.0);
  end(p, w);
  return s;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

// Arguments: the number of rounds (default 5; the machine's load varies from
// one round to the next, the medians less so) and optionally another
// v_shell.exe to measure beside this build's.
int main(int argc, char** argv) {
  // As the session's shell: an anchor window of ours, no explorer.exe.
  TShellRun run(L"bench_startup");
  TTestWindow anchor;
  if (!EndExplorer()) {
    std::printf("explorer.exe could not be ended\n");
    return 1;
  }
  // The loaded run has its shortcuts in its own desktop folder, so that the
  // plain run sees none of them.
  TShellRun loadedRun(L"bench_startup_desktop");
  DeleteFileW(loadedRun.PathOf(L"wallpaper\\wallpaper.jpg").c_str());
  if (!MakeJpeg(loadedRun.PathOf(L"wallpaper\\wallpaper.jpg"), 1920, 1080, RGB(30, 60, 90))) return 1;
  for (int i = 0; i < 100; ++i)
    MakeShortcut(loadedRun.PathOf(L"Links\\Desktop\\En\\Program " + std::to_wstring(i) + L".lnk"), ToolPath(L"marker"));
  // The other build runs in a data folder of its own, as this build's.
  std::unique_ptr<TShellRun> otherRun;
  if (argc > 2) {
    otherRun = std::make_unique<TShellRun>(L"bench_startup_other");
    const std::wstring other = WideFromUtf8(argv[2]);
    if (!CopyFileW(other.c_str(), otherRun->ExePath().c_str(), FALSE)) {
      std::printf("%s could not be copied\n", argv[2]);
      return 1;
    }
  }
  auto endShell = [](TProcess& p, HWND w) {
    Post(w, WM_QUERYENDSESSION, 1, 0);
    if (!p.WaitExit(10000)) p.Kill();
  };
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  std::vector<double> shellMs, shellMb, oneMs, oneMb, loadedMs, loadedMb, otherMs, otherMb;
  for (int i = 0; i < rounds; ++i) {
    auto one = Measure(ToolPath(L"appwin"), L"/caption:One window", ToolsDir(), L"VStandInApp",
                       [](TProcess& p, HWND w) {
                         Post(w, WM_CLOSE);
                         if (!p.WaitExit(5000)) p.Kill();
                       });
    auto shell = Measure(run.ExePath(), L"", run.Dir(), TShellRun::kTaskbarClass, endShell);
    if (otherRun) {
      auto other = Measure(otherRun->ExePath(), L"", otherRun->Dir(), TShellRun::kTaskbarClass, endShell);
      if (!other) {
        std::printf("the other v_shell.exe did not show its taskbar\n");
        return 1;
      }
      otherMs.push_back(other->Millis);
      otherMb.push_back(other->Megabytes);
    }
    // Each start rewrites the bitmap from the JPEG, as a first start would.
    DeleteFileW(loadedRun.PathOf(L"wallpaper\\wallpaper.bmp").c_str());
    auto loaded = Measure(loadedRun.ExePath(), L"", loadedRun.Dir(), TShellRun::kTaskbarClass, endShell);
    if (!one || !shell || !loaded) {
      std::printf("a program did not show its window\n");
      return 1;
    }
    oneMs.push_back(one->Millis);
    oneMb.push_back(one->Megabytes);
    shellMs.push_back(shell->Millis);
    shellMb.push_back(shell->Megabytes);
    loadedMs.push_back(loaded->Millis);
    loadedMb.push_back(loaded->Megabytes);
  }
  const double t1 = Median(oneMs), t = Median(shellMs), m1 = Median(oneMb), m = Median(shellMb);
  std::printf("one-window program: %7.0f ms to its window, %5.1f MB working set after 5 s\n", t1, m1);
  std::printf("v_shell.exe:        %7.0f ms to its taskbar, %5.1f MB working set after 5 s\n", t, m);
  if (otherRun)
    std::printf("the other v_shell.exe: %7.0f ms to its taskbar, %5.1f MB working set after 5 s"
                " (ratios %.2f x, %.2f x)\n",
                Median(otherMs), Median(otherMb), Median(otherMs) / t1, Median(otherMb) / m1);
  std::printf("medians of %d rounds\n", rounds);
  std::printf("ratios: time %.2f x, memory %.2f x (goals: at most 1.5 x and 1.3 x)\n", t / t1, m / m1);
  const double tl = Median(loadedMs), ml = Median(loadedMb);
  std::printf("v_shell.exe with a 1920 x 1080 wallpaper and 100 desktop shortcuts: %7.0f ms, %5.1f MB\n", tl, ml);
  std::printf("ratios to the plain shell: time %.2f x, memory %.2f x\n", tl / t, ml / m);
  return 0;
}
