// Desktop shortcut rebuilds with a folder of 500 entries: a new file dropped
// into the user's desktop folder makes the shell rebuild every tile, and the
// time until the new tile shows is taken per rebuild. The figure is a ratio
// measured side by side in this run: against listing the same folder alone
// (the least any rebuild must do).
#include <windows.h>
#include <shlobj.h>

#include <cstdio>
#include <string>

#include "testbench/Bench.h"

namespace {

constexpr int kEntries = 500, kRounds = 5;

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

int CountEntries(const std::wstring& folder) {
  int n = 0;
  WIN32_FIND_DATAW fd;
  HANDLE f = FindFirstFileW((folder + L"\\*").c_str(), &fd);
  if (f == INVALID_HANDLE_VALUE) return 0;
  do ++n;
  while (FindNextFileW(f, &fd));
  FindClose(f);
  return n;
}

HWND FindTile(HWND desktop, const std::wstring& caption) {
  for (HWND c = GetWindow(desktop, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
    if (CaptionOf(c) == caption) return c;
  return nullptr;
}

} // namespace

int main() {
  wchar_t path[MAX_PATH] = {};
  SHGetFolderPathW(nullptr, CSIDL_DESKTOPDIRECTORY, nullptr, SHGFP_TYPE_CURRENT, path);
  const std::wstring folder = path;
  DeleteTree(folder);
  MakeDirs(folder);
  for (int i = 0; i < kEntries; ++i) WriteBytes(JoinPath(folder, L"entry " + std::to_wstring(i) + L".txt"), "x");

  TShellRun run(L"bench_desktop_links");
  if (!run.Start()) {
    std::printf("desktop_links: the shell did not start\n");
    return 1;
  }
  HWND desktop = WaitForWindow(TWindowFilter{L"TfrmDesktop", std::nullopt, false, run.Process().Pid(), true}, 20000);
  if (!desktop || !WaitFor([&] { return FindTile(desktop, L"entry 499.txt") != nullptr; }, 60000)) {
    std::printf("desktop_links: the tiles did not appear\n");
    return 1;
  }

  // The floor: listing the folder, as often as it takes to measure.
  LARGE_INTEGER a = Now();
  constexpr int kListings = 50;
  int seen = 0;
  for (int i = 0; i < kListings; ++i) seen += CountEntries(folder);
  const double listing = Seconds(a, Now()) / kListings;

  std::printf("desktop_links: %d entries in the user's desktop folder (%d listed)\n", kEntries, seen / kListings);
  std::printf("  floor (listing the folder alone): %.3f ms\n", listing * 1000);
  for (int r = 0; r < kRounds; ++r) {
    const std::wstring name = L"new " + std::to_wstring(r) + L".txt";
    LARGE_INTEGER t0 = Now();
    WriteBytes(JoinPath(folder, name), "x");
    const bool shown = WaitFor([&] { return FindTile(desktop, name) != nullptr; }, 60000, 1);
    const double took = Seconds(t0, Now());
    if (!shown) {
      std::printf("  round %d: the new tile did not appear\n", r + 1);
      return 1;
    }
    std::printf("  rebuild %d: %.1f ms, x%.0f of listing the folder\n", r + 1, took * 1000, took / listing);
  }
  run.Stop();
  DeleteTree(folder);
  MakeDirs(folder);
  return 0;
}
