#include "taskbar/TaskWindows.h"

namespace {

// Owner chains are short and never circular in the window system; the bound
// only keeps a forged or corrupt chain from recursing without end.
constexpr int kMaxOwnerDepth = 64;

bool IsTaskWindowAt(IWindowQuery& q, TWnd w, int depth) {
  if (!w || !q.Exists(w)) return false;
  const std::uint32_t style = q.Style(w);
  if ((style & kWsChild) || !(style & kWsVisible) || !q.IsVisible(w)) return false;
  const std::uint32_t ex = q.ExStyle(w);
  if (ex & (kWsExToolWindow | kWsExMdiChild)) return false;
  if (TWnd owner = q.Owner(w)) {
    if (!(ex & kWsExAppWindow)) return false;
    if (depth >= kMaxOwnerDepth || IsTaskWindowAt(q, owner, depth + 1)) return false;
  }
  if (q.Parent(w)) return false;
  return q.UserData(w) != kNoTaskButtonUserData;
}

} // namespace

bool IsTaskWindow(IWindowQuery& query, TWnd w) { return IsTaskWindowAt(query, w, 0); }

bool QualifiesForTaskButton(IWindowQuery& query, TWnd w, TWnd appWindow) {
  if (!w || w == appWindow) return false;
  if ((query.ExStyle(w) & kWsExAppWindow) && query.IsVisible(w)) return true;
  return IsTaskWindow(query, w);
}
