// Start-up of the shell: the time until the desktop shows and the working
// set once it has settled, for a plain start and for one with a 1920 x 1080
// wallpaper and 100 desktop shortcuts. The figures are ratios measured side
// by side in this run, against the plain start.
#include <windows.h>
#include <psapi.h>
#include <shlobj.h>

#include <cstdio>
#include <string>

#include "testbench/Bench.h"

namespace {

struct TFigures {
  double Seconds = 0;
  double WorkingSetMb = 0;
};

double Elapsed(LARGE_INTEGER a) {
  LARGE_INTEGER b, f;
  QueryPerformanceCounter(&b);
  QueryPerformanceFrequency(&f);
  return double(b.QuadPart - a.QuadPart) / double(f.QuadPart);
}

double WorkingSetMb(HANDLE process) {
  PROCESS_MEMORY_COUNTERS c{};
  c.cb = sizeof c;
  return GetProcessMemoryInfo(process, &c, sizeof c) ? double(c.WorkingSetSize) / (1024 * 1024) : 0;
}

int Tiles(HWND desktop) {
  int n = 0;
  for (HWND c = GetWindow(desktop, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) n += ClassOf(c) == L"TLink";
  return n;
}

// One start: prepare seeds the run folder; tiles is the number of tiles to wait for.
template <typename F>
bool Measure(const wchar_t* name, int tiles, F&& prepare, TFigures& out) {
  TShellRun run(name);
  prepare(run);
  LARGE_INTEGER t0;
  QueryPerformanceCounter(&t0);
  if (!run.Start()) return false;
  HWND desktop = WaitForWindow(TWindowFilter{L"TfrmDesktop", std::nullopt, false, run.Process().Pid(), true}, 20000);
  if (!desktop || !WaitFor([&] { return Tiles(desktop) >= tiles; }, 20000)) return false;
  out.Seconds = Elapsed(t0);
  // Settled: two readings a quarter second apart within one percent.
  double last = 0;
  WaitFor([&] {
    const double now = WorkingSetMb(run.Process().Handle());
    const bool steady = last > 0 && now < last * 1.01 && now > last * 0.99;
    last = now;
    Sleep(250);
    return steady;
  }, 20000);
  out.WorkingSetMb = last;
  return run.Stop();
}

} // namespace

int main() {
  wchar_t path[MAX_PATH] = {};
  SHGetFolderPathW(nullptr, CSIDL_DESKTOPDIRECTORY, nullptr, SHGFP_TYPE_CURRENT, path);
  const std::wstring desktopFolder = path;
  DeleteTree(desktopFolder);
  MakeDirs(desktopFolder);

  TFigures plain, loaded;
  // The plain start shows only the restore tool's shortcut.
  if (!Measure(L"bench_startup_plain", 1, [](TShellRun&) {}, plain)) {
    std::printf("startup: the plain start failed\n");
    return 1;
  }
  for (int i = 0; i < 100; ++i)
    MakeShortcut(JoinPath(desktopFolder, L"Program " + std::to_wstring(i) + L".lnk"), ToolPath(L"marker"));
  const bool ok = Measure(L"bench_startup_loaded", 101, [](TShellRun& run) {
    DeleteFileW(run.PathOf(L"wallpaper\\wallpaper.jpg").c_str());
    MakeJpeg(run.PathOf(L"wallpaper\\wallpaper.jpg"), 1920, 1080, RGB(30, 60, 90));
  }, loaded);
  DeleteTree(desktopFolder);
  MakeDirs(desktopFolder);
  if (!ok) {
    std::printf("startup: the start with wallpaper and tiles failed\n");
    return 1;
  }
  std::printf("startup: time until the desktop shows its tiles, working set once settled\n");
  std::printf("  plain (1024 x 768 wallpaper, 1 tile):   %.0f ms, %.1f MB\n", plain.Seconds * 1000, plain.WorkingSetMb);
  std::printf("  1920 x 1080 wallpaper, 101 tiles:        %.0f ms, %.1f MB\n", loaded.Seconds * 1000,
              loaded.WorkingSetMb);
  std::printf("  ratio to the plain start: time x%.2f, working set x%.2f\n", loaded.Seconds / plain.Seconds,
              loaded.WorkingSetMb / plain.WorkingSetMb);
  return 0;
}
