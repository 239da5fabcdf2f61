// Docking, resizing and undocking N forms: time and form placements per
// operation, side by side for growing N, with the growth relative to the
// smallest N. Columns (the floating host's way) and a nested layout.
#include <chrono>
#include <cstdio>
#include <vector>

#include "tests/unit/docking/DockFakes.h"

namespace {

struct Figures {
  double dockNs = 0, refitNs = 0, undockNs = 0;
  double dockPlaced = 0, refitPlaced = 0, undockPlaced = 0;
};

long Placements(DockRig& rig) {
  long n = 0;
  for (auto& f : rig.forms) n += f.boundsSet;
  return n;
}

// Times are the fastest round's (other work on the machine only adds time);
// placements are the same in every round.
Figures Run(int count, bool nested, int rounds) {
  using Clock = std::chrono::steady_clock;
  Figures out{1e30, 1e30, 1e30, 0, 0, 0};
  auto keep = [](double& best, double v) { best = v < best ? v : best; };
  for (int round = 0; round < rounds; ++round) {
    DockRig rig({0, 0, 20000, 12000}, !nested);
    for (int i = 0; i < count; ++i) rig.NewForm(L"F" + std::to_wstring(i));
    long placed = Placements(rig);
    auto t0 = Clock::now();
    for (int i = 0; i < count; ++i) {
      // Columns: each form to the right of an earlier one. Grid: a tenth of
      // the forms as columns first, then each further form below the last
      // one of its column.
      FakeForm* drop = nullptr;
      TAlign align = TAlign::Right;
      const int columns = count / 10;
      if (!nested && i) {
        drop = &rig.forms[(i * 7) % i];
      } else if (nested && i) {
        drop = &rig.forms[i < columns ? i - 1 : i - columns];
        align = i < columns ? TAlign::Right : TAlign::Bottom;
      }
      rig.forms[i].ManualDock(&rig.site, drop, align);
    }
    auto t1 = Clock::now();
    keep(out.dockNs, std::chrono::duration<double, std::nano>(t1 - t0).count() / count);
    out.dockPlaced = double(Placements(rig) - placed) / count;

    placed = Placements(rig);
    const int resizes = 50;
    t0 = Clock::now();
    for (int i = 0; i < resizes; ++i) {
      rig.site.clientRect = TRect::FromBounds(0, 0, 20000 - 40 * (i % 10), 12000 + 20 * (i % 7));
      rig.tree->RefitToSite(false);
    }
    t1 = Clock::now();
    keep(out.refitNs, std::chrono::duration<double, std::nano>(t1 - t0).count() / resizes);
    out.refitPlaced = double(Placements(rig) - placed) / resizes;

    placed = Placements(rig);
    t0 = Clock::now();
    for (int i = count - 1; i >= 0; --i) rig.forms[(i * 5) % count].ManualDock(nullptr, nullptr, TAlign::None);
    t1 = Clock::now();
    keep(out.undockNs, std::chrono::duration<double, std::nano>(t1 - t0).count() / count);
    out.undockPlaced = double(Placements(rig) - placed) / count;
  }
  return out;
}

} // namespace

int main() {
  const int counts[] = {25, 50, 100, 200};
  for (bool nested : {false, true}) {
    std::printf("%s\n", nested ? "a grid: columns of ten rows each" : "columns side by side");
    std::printf("%6s %12s %12s %12s %8s %8s %8s   %s\n", "forms", "dock ns/op", "refit ns/op", "undock ns/op",
                "placed", "placed", "placed", "time growth vs 25 forms (dock, refit, undock)");
    Run(counts[0], nested, 20); // warm-up
    Figures base{};
    for (int count : counts) {
      const Figures f = Run(count, nested, 4000 / count);
      if (count == counts[0]) base = f;
      std::printf("%6d %12.0f %12.0f %12.0f %8.1f %8.1f %8.1f   x%.1f x%.1f x%.1f\n", count, f.dockNs, f.refitNs,
                  f.undockNs, f.dockPlaced, f.refitPlaced, f.undockPlaced, f.dockNs / base.dockNs,
                  f.refitNs / base.refitNs, f.undockNs / base.undockNs);
    }
  }
  std::printf("(placed: forms given new bounds per operation; a growth of x8 from 25 to 200 forms is linear)\n");
  return 0;
}
