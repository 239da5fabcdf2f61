// Start-up with 500 shortcuts in the Start Menus against start-up with none:
// the start panel is built while the shell starts, and it must not read the
// Programs submenus then. 20 shortcuts lie at the top of the user's Start
// Menu and 480 in 24 folders below it. The time from CreateProcess to the
// visible taskbar (shown once every form, the panel included, is built) is
// printed as a ratio, medians of rounds taken alternately in one run (the
// number of rounds is the first argument, five by default).
#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "shellintegration/win/ShellUtilsWin.h"
#include "testbench/Bench.h"

namespace {

double Now() {
  LARGE_INTEGER f, c;
  QueryPerformanceFrequency(&f);
  QueryPerformanceCounter(&c);
  return double(c.QuadPart) * 1000.0 / double(f.QuadPart);
}

std::optional<double> StartOnce(TShellRun& run) {
  const double start = Now();
  TProcess p = TProcess::Start(run.ExePath(), L"", run.Dir());
  HWND w = WaitForWindow(TWindowFilter{TShellRun::kTaskbarClass, std::nullopt, false, p.Pid(), true}, 30000);
  if (!w) return std::nullopt;
  const double ms = Now() - start;
  Post(w, WM_QUERYENDSESSION, 1, 0);
  if (!p.WaitExit(10000)) p.Kill();
  return ms;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  TShellRun run(L"bench_start_panel");
  TTestWindow anchor;
  if (!EndExplorer()) {
    std::printf("explorer.exe could not be ended\n");
    return 1;
  }
  wchar_t menu[MAX_PATH] = {};
  SHGetSpecialFolderPathW(nullptr, menu, CSIDL_STARTMENU, TRUE);
  // Made once outside the Start Menu and moved in and out between rounds:
  // making 500 shortcuts costs far more than a start.
  const std::wstring staging = run.PathOf(L"VBenchStaging");
  const std::wstring target = ToolPath(L"appwin");
  std::vector<std::wstring> names;
  for (int i = 0; i < 20; ++i) names.push_back(L"VBench top " + std::to_wstring(i) + L".lnk");
  names.push_back(L"VBench");
  MakeDirs(staging + L"\\VBench");
  for (int i = 0; i < 20; ++i) CreateShortcut(target, staging + L"\\" + names[std::size_t(i)], L"", L"", L"");
  for (int f = 0; f < 24; ++f) {
    const std::wstring folder = staging + L"\\VBench\\Folder " + std::to_wstring(f);
    MakeDirs(folder);
    for (int i = 0; i < 20; ++i) CreateShortcut(target, folder + L"\\Link " + std::to_wstring(i) + L".lnk", L"", L"", L"");
  }
  auto move = [&](const std::wstring& from, const std::wstring& to) {
    bool ok = true;
    for (const std::wstring& n : names) ok = MoveFileW((from + L"\\" + n).c_str(), (to + L"\\" + n).c_str()) && ok;
    return ok;
  };
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  std::vector<double> none, many;
  for (int round = 0; round < rounds; ++round) {
    auto a = StartOnce(run);
    const bool in = move(staging, menu);
    auto b = StartOnce(run);
    const bool out = move(menu, staging);
    if (!a || !b || !in || !out) {
      if (in && !out) move(menu, staging);
      std::printf("the shell did not show its taskbar, or the shortcuts could not be moved\n");
      return 1;
    }
    none.push_back(*a);
    many.push_back(*b);
  }
  std::printf("rounds: %d (medians)\n", rounds);
  const double t0 = Median(none), t1 = Median(many);
  std::printf("start-up, no shortcuts:   %7.0f ms to the taskbar\n", t0);
  std::printf("start-up, 500 shortcuts:  %7.0f ms to the taskbar\n", t1);
  std::printf("ratio: %.2f x\n", t1 / t0);
  return 0;
}
