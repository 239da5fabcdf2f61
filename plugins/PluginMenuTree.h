#pragma once
// The tree that the start panel shows for a plug-in's menu records: the
// records whose ParentID is 0 form the top, below each record come those whose
// ParentID is its ID, all in array order. Records that break the rules cannot
// make it grow without bound (see BuildPluginMenuTree).
#include <cstddef>
#include <vector>

#include "plugins/uPluginManager.h"

struct TPluginMenuNode {
  TPluginMenuItem Item;
  std::vector<TPluginMenuNode> Children;
};

// At most this many items in one plug-in's menu.
constexpr std::size_t MaxPluginMenuItems = 1024;

// A record whose ID is already on the path from the top (the top counting as
// ID 0) is shown without children, so that a loop such as an ID 0 under
// parent 0 or two records that are each other's parent ends there; records
// beyond MaxPluginMenuItems are left out.
std::vector<TPluginMenuNode> BuildPluginMenuTree(const std::vector<TPluginMenuItem>& records);
