#include "desktop/RestackPass.h"

#include <algorithm>

std::optional<TWindowKey> TRestackPass::Next(const std::vector<TWindowKey>& above) {
  auto placeOf = [this](TWindowKey w) { return std::find(raised_.begin(), raised_.end(), w); };
  // Windows that went away or were hidden need no place any more.
  const auto gone = [&](TWindowKey w) { return std::find(above.begin(), above.end(), w) == above.end(); };
  raised_.erase(std::remove_if(raised_.begin(), raised_.end(), gone), raised_.end());
  skipped_.erase(std::remove_if(skipped_.begin(), skipped_.end(), gone), skipped_.end());
  const auto skipped = [this](TWindowKey w) { return std::find(skipped_.begin(), skipped_.end(), w) != skipped_.end(); };
  // Nearest the desktop first, the raised windows lie in the order of their
  // raises; one that lies above a window raised after it was raised again
  // since, by its program, and must end above those still to come.
  std::vector<TWindowKey> again;
  std::ptrdiff_t latest = -1;
  for (TWindowKey w : above) {
    const auto at = placeOf(w);
    if (at == raised_.end()) continue;
    const std::ptrdiff_t order = at - raised_.begin();
    if (order < latest) again.push_back(w);
    else latest = order;
  }
  for (TWindowKey w : again) raised_.erase(placeOf(w));
  if (++steps_ > 4 * above.size() + 8) return std::nullopt;
  for (TWindowKey w : above)
    if (placeOf(w) == raised_.end() && !skipped(w)) return w;
  return std::nullopt;
}

void TRestackPass::Raised(TWindowKey w) {
  raised_.erase(std::remove(raised_.begin(), raised_.end(), w), raised_.end());
  raised_.push_back(w);
}

void TRestackPass::Skipped(TWindowKey w) { skipped_.push_back(w); }
