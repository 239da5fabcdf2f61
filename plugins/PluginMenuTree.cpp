/*
 * Builds the menu tree depth first, scanning the whole flat record list again for each parent,
 * while one path and one running count are shared by the entire recursion.
 */
#include "plugins/PluginMenuTree.h"

#include <algorithm>

namespace {

void AddChildren(const std::vector<TPluginMenuItem>& records, std::uint32_t pid, std::vector<std::uint32_t>& path,
                 std::vector<TPluginMenuNode>& out, std::size_t& count) {
  for (const TPluginMenuItem& r : records) {
    if (r.ParentID != pid) continue;
    if (count >= MaxPluginMenuItems) return;
    ++count;
    TPluginMenuNode node{r, {}};
    // The path holds only the ancestors, so siblings with the same ID each get their own copy of
    // the children.
    if (std::find(path.begin(), path.end(), r.ID) == path.end()) {
      path.push_back(r.ID);
      AddChildren(records, r.ID, path, node.Children, count);
      path.pop_back();
    }
    out.push_back(std::move(node));
  }
}

} // namespace

std::vector<TPluginMenuNode> BuildPluginMenuTree(const std::vector<TPluginMenuItem>& records) {
  std::vector<TPluginMenuNode> top;
  std::vector<std::uint32_t> path{0};
  std::size_t count = 0;
  AddChildren(records, 0, path, top, count);
  return top;
}
