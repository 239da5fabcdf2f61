#pragma once
// Putting the windows above the desktop back on screen where the platform
// maps a window that is shown above all others and raises a window on
// screen only when it enters the top of the z-order: every window above the
// desktop is raised once, nearest the desktop first, so that the screen ends
// in the z-order. The pass reads the z-order anew before every raise, so a
// window that its program raises meanwhile ends on top again rather than
// under the ones the pass raises after it.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

using TWindowKey = std::uintptr_t;

class TRestackPass {
public:
  // The window to raise next, given the windows above the desktop now,
  // nearest the desktop first; none when the pass is over. A window raised
  // by someone else after the pass raised it (it lies above one raised
  // later) is raised again at the end.
  std::optional<TWindowKey> Next(const std::vector<TWindowKey>& above);
  // The raise of w took effect (or its program was too busy to say so).
  void Raised(TWindowKey w);
  // w's program did not answer: w was left where it is.
  void Skipped(TWindowKey w);

private:
  // Raised by the pass, in the order of the raises.
  std::vector<TWindowKey> raised_;
  std::vector<TWindowKey> skipped_;
  // A program that raises its window again and again cannot keep the pass
  // going for ever.
  std::size_t steps_ = 0;
};
