#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "startpanel/ItemIdLists.h"

namespace {

// Hands out blocks filled with 0xCD, so that the zero fill shows.
class TFakeAllocator : public IItemIdAllocator {
public:
  std::vector<std::vector<unsigned char>> Blocks;
  bool Fail = false;
  void* Alloc(std::size_t bytes) override {
    if (Fail) return nullptr;
    Blocks.emplace_back(bytes, 0xCD);
    return Blocks.back().data();
  }
};

using Bytes = std::vector<unsigned char>;

Bytes Of(const void* p, std::size_t n) { return Bytes(static_cast<const unsigned char*>(p), static_cast<const unsigned char*>(p) + n); }

} // namespace

TEST(ItemIdLists, ConcatJoinsParentWithoutTerminatorAndChildWithIt) {
  // Parent: two items (3 and 4 bytes); child: one item of 5 bytes.
  const Bytes parent{3, 0, 'a', 4, 0, 'b', 'c', 0, 0};
  const Bytes child{5, 0, 'x', 'y', 'z', 0, 0};
  EXPECT_EQ(ItemIdListSize(parent.data()), 9u);
  EXPECT_EQ(ItemIdListSize(child.data()), 7u);
  EXPECT_EQ(ItemIdListSize(nullptr), 0u);

  TFakeAllocator alloc;
  void* joined = ConcatItemIDs(alloc, parent.data(), child.data());
  ASSERT_NE(joined, nullptr);
  ASSERT_EQ(alloc.Blocks.back().size(), 14u);
  EXPECT_EQ(Of(joined, 14), (Bytes{3, 0, 'a', 4, 0, 'b', 'c', 5, 0, 'x', 'y', 'z', 0, 0}));

  // A missing parent counts as empty: a copy of the child.
  joined = ConcatItemIDs(alloc, nullptr, child.data());
  EXPECT_EQ(Of(joined, alloc.Blocks.back().size()), child);
  // An empty parent (the namespace root) likewise.
  const Bytes root{0, 0};
  joined = ConcatItemIDs(alloc, root.data(), child.data());
  EXPECT_EQ(Of(joined, alloc.Blocks.back().size()), child);
  // A missing child still leaves a terminated list (the zero fill).
  joined = ConcatItemIDs(alloc, parent.data(), nullptr);
  EXPECT_EQ(Of(joined, alloc.Blocks.back().size()), parent);

  alloc.Fail = true;
  EXPECT_EQ(ConcatItemIDs(alloc, parent.data(), child.data()), nullptr);
}

TEST(ItemIdLists, UnalignedSizesAreRead) {
  // An item size at an odd offset, larger than 255.
  Bytes list(1 + 300 + 2, 0);
  list[1] = 300 & 0xFF;
  list[2] = 300 >> 8;
  EXPECT_EQ(ItemIdListSize(list.data() + 1), 302u);
}
