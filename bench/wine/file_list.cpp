// The file list on a large folder, side by side in one run with the floor of
// a plain directory enumeration plus a sort of the same names: the time from
// reading the folder to the texts of the first screen of rows; a header click
// (the folder read again sorted by name, and the sort alone against the
// floor's sort alone); scrolling (screens of rows spread over the whole list,
// each read for the first time); and the working set with that folder
// listed, against an empty folder.
// Usage: bench_file_list [count] (default 100000 files, made once in %TEMP%).
#include <windows.h>
#include <ole2.h>
#include <psapi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "filemanager/FileList.h"
#include "filemanager/win/ShellFolderWin.h"
#include "taskbar/DateTimeFormat.h"

namespace {

using TClock = std::chrono::steady_clock;
constexpr int kFirstRows = 30; // one screen of rows

double Seconds(TClock::time_point from) { return std::chrono::duration<double>(TClock::now() - from).count(); }

size_t WorkingSet() {
  PROCESS_MEMORY_COUNTERS pmc{};
  pmc.cb = sizeof(pmc);
  GetProcessMemoryInfo(GetCurrentProcess(), &pmc, sizeof(pmc));
  return pmc.WorkingSetSize;
}

std::wstring TempFolder(const wchar_t* name) {
  wchar_t buf[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, buf);
  return std::wstring(buf) + name;
}

void MakeFiles(const std::wstring& folder, int count) {
  CreateDirectoryW(folder.c_str(), nullptr);
  const wchar_t* exts[] = {L"txt", L"doc", L"bin", L"dat", L"log"};
  int made = 0;
  for (int i = 0; i < count; ++i) {
    wchar_t name[64];
    swprintf(name, 64, L"\\file%06d.%ls", i, exts[i % 5]);
    const std::wstring path = folder + name;
    if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) continue;
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      CloseHandle(h);
      ++made;
    }
  }
  if (made) std::printf("made %d files in %ls\n", made, folder.c_str());
}

// The floor: every name from the directory, sorted by extension, then name.
// sortOnly: the time of the sort alone.
double Floor(const std::wstring& folder, double* sortOnly = nullptr) {
  const auto start = TClock::now();
  struct TEntry { std::wstring Ext, Name; };
  std::vector<TEntry> entries;
  WIN32_FIND_DATAW fd;
  HANDLE h = FindFirstFileW((folder + L"\\*").c_str(), &fd);
  if (h != INVALID_HANDLE_VALUE) {
    do {
      std::wstring n = fd.cFileName;
      const auto dot = n.rfind(L'.');
      entries.push_back({dot == std::wstring::npos ? L"" : n.substr(dot + 1), n});
    } while (FindNextFileW(h, &fd));
    FindClose(h);
  }
  const auto sorting = TClock::now();
  std::sort(entries.begin(), entries.end(), [](const TEntry& a, const TEntry& b) {
    return a.Ext != b.Ext ? a.Ext < b.Ext : a.Name < b.Name;
  });
  if (sortOnly) *sortOnly = Seconds(sorting);
  return Seconds(start);
}

// Ours: the folder read into the list as a window does, then the texts of
// the first screen of rows.
double List(IShellFolder& desktop, const std::wstring& folder, TFileList& list, const TListFormats& formats,
            std::int16_t sortColumn = 2) {
  list.SortColumn = sortColumn;
  const auto start = TClock::now();
  TIdList pidl = ParsePath(desktop, nullptr, folder);
  TComPtr<IShellFolder> bound = BindToFolder(desktop, pidl.get());
  list.Fill(std::make_shared<TShellFolderView>(std::move(bound), std::move(pidl), nullptr, folder), false);
  const int last = std::min<int>(kFirstRows, int(list.Count())) - 1;
  list.DataHint(0, last);
  for (int r = 0; r <= last; ++r) list.RowTexts(r, formats);
  return Seconds(start);
}

// Scrolling: screens of rows spread evenly over the list, each shown for the
// first time (the list control's cache hint, then the texts of its rows).
constexpr int kScreens = 100;
double Scroll(TFileList& list, const TListFormats& formats) {
  const auto start = TClock::now();
  const int n = int(list.Count());
  for (int s = 0; s < kScreens; ++s) {
    const int first = std::max(0, int((long long)(n - kFirstRows) * s / (kScreens - 1)));
    const int last = std::min(n, first + kFirstRows) - 1;
    list.DataHint(first, last);
    for (int r = first; r <= last; ++r) list.RowTexts(r, formats);
  }
  return Seconds(start);
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::atoi(argv[1]) : 100000;
  OleInitialize(nullptr);
  const std::wstring big = TempFolder(L"vbench_files"), empty = TempFolder(L"vbench_empty");
  MakeFiles(big, count);
  CreateDirectoryW(empty.c_str(), nullptr);

  TComPtr<IShellFolder> desktop = DesktopFolder();
  const TListFormats formats = TListFormats::From(EnglishFormatSettings(), L'.');

  // Warm both paths once (the disk cache, the shell's first use).
  Floor(big);
  {
    TFileList warm;
    List(*desktop.get(), big, warm, formats);
  }

  std::vector<double> floors, floorSorts, ours, byName, sorts, scrolls;
  for (int round = 0; round < 3; ++round) {
    double floorSort = 0;
    floors.push_back(Floor(big, &floorSort));
    floorSorts.push_back(floorSort);
    TFileList list;
    ours.push_back(List(*desktop.get(), big, list, formats));
    scrolls.push_back(Scroll(list, formats));
    // A click on the Name header reads the folder again, sorted by name.
    TFileList named;
    byName.push_back(List(*desktop.get(), big, named, formats, 1));
    // The sort alone, by name (every name was read with the fill).
    list.ColumnClick(ColName);
    const auto sorting = TClock::now();
    list.Sort();
    sorts.push_back(Seconds(sorting));
  }
  const double floor = Median(floors), floorSort = Median(floorSorts);
  std::printf("files: %d\n", count);
  std::printf("floor (FindFirstFileW + sort): %.3f s, its sort alone %.3f s\n", floor, floorSort);
  std::printf("fill (read + sort by type + first %d rows): %.3f s, ratio %.2f to the floor (goal <= 1.30)\n",
              kFirstRows, Median(ours), Median(ours) / floor);
  std::printf("header click (read again sorted by name + first rows): %.3f s, ratio %.2f to the floor\n",
              Median(byName), Median(byName) / floor);
  std::printf("sort alone (by name, names already read): %.3f s, ratio %.2f to the floor's sort\n", Median(sorts),
              Median(sorts) / floorSort);
  std::printf("scrolling (%d screens of %d rows, each first shown): %.3f s, %.2f ms a screen, ratio %.2f to the floor\n",
              kScreens, kFirstRows, Median(scrolls), Median(scrolls) * 1000 / kScreens, Median(scrolls) / floor);

  TFileList emptyList;
  List(*desktop.get(), empty, emptyList, formats);
  const size_t wsEmpty = WorkingSet();
  TFileList bigList;
  List(*desktop.get(), big, bigList, formats);
  const size_t wsBig = WorkingSet();
  std::printf("working set: empty folder %.1f MB, %d files %.1f MB, ratio %.2f\n", wsEmpty / 1048576.0, count,
              wsBig / 1048576.0, double(wsBig) / double(wsEmpty));
  OleUninitialize();
  return 0;
}
