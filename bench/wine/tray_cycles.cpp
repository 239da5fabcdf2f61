// 1000 tray cycles (add with icon bits, modify icon and tip, delete) sent to
// the running shell the way Shell_NotifyIconW sends them, timed in batches.
// Prints the cost per event of each batch as a ratio to the cost of a block
// that the tray refuses at once (the WM_COPYDATA round trip alone, measured
// in the same run), the last batch against the first (no growth: about 1),
// and the shell's live handles by kind before and after. Each event's answer
// is timed; so is the answer to a refused block sent right after it, which
// waits for whatever the event left the shell to do (the row's layout), and
// then a refused block on an idle shell, the floor.
//
// Run: scripts/build.sh win64, then from build/win64:
//   VSHELL_DIST=$PWD/dist VSHELL_TOOLS=$PWD/tools bash ../../scripts/wine-test.sh bench_tray_cycles.exe
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "taskbar/TaskbarMessages.h"
#include "testbench/Bench.h"

namespace {

constexpr int kCycles = 1000, kBatch = 100;
constexpr UINT kLiveHandles = WM_TASKBAR_LIVE_HANDLES;

void Put(std::vector<uint8_t>& b, size_t at, std::uint32_t v) { std::memcpy(&b[at], &v, 4); }

// Wine's record layout with a 16 x 16 32-bit icon (mask, then colour).
std::vector<uint8_t> WineRecord(HWND owner, std::uint32_t id, std::uint32_t flags, std::uint32_t argb,
                                const wchar_t* tip) {
  std::vector<uint8_t> b(960 + 32 + 1024);
  Put(b, 0, std::uint32_t(reinterpret_cast<UINT_PTR>(owner)));
  Put(b, 4, id);
  Put(b, 8, flags);
  Put(b, 12, WM_APP + 1);
  std::memcpy(&b[16], tip, wcslen(tip) * 2);
  Put(b, 0x3B0, 16);
  Put(b, 0x3B4, 16);
  Put(b, 0x3B8, 1);
  Put(b, 0x3BC, 32);
  for (size_t i = 0; i < 256; ++i) Put(b, 992 + 4 * i, argb);
  return b;
}

double Now() {
  LARGE_INTEGER c, f;
  QueryPerformanceCounter(&c);
  QueryPerformanceFrequency(&f);
  return double(c.QuadPart) / double(f.QuadPart);
}

std::wstring LiveHandles(TShellRun& run) {
  auto last = [&] {
    std::wstring line;
    for (auto& l : run.LogLines())
      if (l.find(L"Live handles: ") != std::wstring::npos) line = l;
    return line;
  };
  // Lines of one second read alike: wait for one more line, not a new text.
  auto count = [&] {
    size_t n = 0;
    for (auto& l : run.LogLines()) n += l.find(L"Live handles: ") != std::wstring::npos;
    return n;
  };
  const size_t n = count();
  Post(run.Taskbar(), kLiveHandles);
  WaitFor([&] { return count() > n; });
  std::wstring line = last();
  size_t at = line.find(L"Live handles: ");
  return at == std::wstring::npos ? L"(no debug line)" : line.substr(at + 14);
}

} // namespace

int main() {
  TShellRun run(L"bench_tray_cycles");
  TShellOptions o;
  o.Args = L"/debug";
  if (!run.Start(o) || !run.WaitForLog(L"TTray.Create: length(TrayInfo) = 0", 20000)) {
    std::printf("tray_cycles: the shell did not start\n");
    return 1;
  }
  HWND tray = WaitForWindow(TWindowFilter{L"Shell_TrayWnd", std::nullopt, false, run.Process().Pid()});
  TTestWindow owner;
  auto send = [&](ULONG_PTR kind, const std::vector<uint8_t>& b) { return SendCopyData(tray, kind, b).value_or(-1); };

  const auto add = WineRecord(owner.Handle(), 1, 7, 0xFF00C000, L"Benchmark icon");
  const auto modify = WineRecord(owner.Handle(), 1, 6, 0xFF0000C0, L"Modified");
  const auto remove = WineRecord(owner.Handle(), 1, 0, 0, L"");
  // The floor: a block the tray refuses after reading its first bytes.
  const std::vector<uint8_t> refused(96, 0x5A);

  // Let the start-up settle: the programs the shell started at its start
  // (component registration) compete for the processor while they run.
  WaitFor([&] { return DescendantsOf(run.Process().Pid()).empty(); }, 30000, 50);
  // Warm up: shared fonts and the tooltip are made once, caches fill.
  for (int i = 0; i < 50; ++i) {
    send(0, add);
    send(1, modify);
    send(2, remove);
  }
  WaitFor([&] { return LiveHandles(run).find(L"fonts=0") == std::wstring::npos; }, 5000);
  const std::wstring before = LiveHandles(run);

  // Each event is timed alone and next to a refused block, so that both see
  // the same load on the machine; a batch reports the medians.
  auto median = [](std::vector<double> v) {
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
  };
  auto timed = [&](ULONG_PTR kind, const std::vector<uint8_t>& b, LRESULT& answer) {
    const double t0 = Now();
    answer = send(kind, b);
    return Now() - t0;
  };
  std::vector<double> perEvent, floor, adds, modifies, deletes, allRefusals, addsWhole, modifiesWhole, deletesWhole;
  int failures = 0;
  for (int b = 0; b < kCycles / kBatch; ++b) {
    std::vector<double> events, refusals;
    auto cycle = [&](ULONG_PTR kind, const std::vector<uint8_t>& block, std::vector<double>& answers,
                     std::vector<double>& whole) {
      LRESULT r = 0;
      events.push_back(timed(kind, block, r));
      answers.push_back(events.back());
      failures += r != 1;
      whole.push_back(events.back() + timed(1, refused, r));
      refusals.push_back(timed(1, refused, r));
    };
    for (int i = 0; i < kBatch; ++i) {
      cycle(0, add, adds, addsWhole);
      cycle(1, modify, modifies, modifiesWhole);
      cycle(2, remove, deletes, deletesWhole);
    }
    perEvent.push_back(median(events));
    floor.push_back(median(refusals));
    allRefusals.insert(allRefusals.end(), refusals.begin(), refusals.end());
  }
  const std::wstring after = LiveHandles(run);

  std::printf("tray_cycles: %d cycles of add / modify / delete, %d events, %d answered other than 1\n", kCycles,
              kCycles * 3, failures);
  std::printf("batch  events  median us/event  median refused us  ratio to refused\n");
  for (size_t b = 0; b < perEvent.size(); ++b)
    std::printf("%5zu  %6d  %15.1f  %17.1f  %16.2f\n", b + 1, int(b + 1) * kBatch * 3, perEvent[b] * 1e6,
                floor[b] * 1e6, perEvent[b] / floor[b]);
  const double refusedAll = median(allRefusals);
  auto kind = [&](const char* name, const std::vector<double>& answers, const std::vector<double>& whole) {
    std::printf("  %-22s answer %9.1f us (%5.2f)   with the work left behind %9.1f us (%5.2f)\n", name,
                median(answers) * 1e6, median(answers) / refusedAll, median(whole) * 1e6,
                median(whole) / refusedAll);
  };
  std::printf("by kind, whole run (median, ratio to the refused floor of %.1f us):\n", refusedAll * 1e6);
  kind("add", adds, addsWhole);
  kind("modify icon and tip", modifies, modifiesWhole);
  kind("delete", deletes, deletesWhole);
  const double first = perEvent.front() / floor.front(), last = perEvent.back() / floor.back();
  std::printf("last batch / first batch (each against its refused floor): %.2f\n", last / first);
  std::printf("live handles before: %ls\n", before.c_str());
  std::printf("live handles after:  %ls\n", after.c_str());
  std::printf("live handles %s\n", before == after ? "back where they started" : "DIFFER");
  return 0;
}
