/*
 * Measures and joins item lists by walking their size fields, never looking at what the items
 * hold. ConcatItemIDs takes both lengths from ItemIdListSize, so a list without its zero
 * terminator would be read past its end.
 */
#include "startpanel/ItemIdLists.h"

#include <cstring>

namespace {

std::uint16_t ItemSize(const unsigned char* p) {
  std::uint16_t cb;
  std::memcpy(&cb, p, sizeof cb); // items are not aligned
  return cb;
}

} // namespace

std::size_t ItemIdListSize(const void* list) {
  if (!list) return 0;
  const auto* p = static_cast<const unsigned char*>(list);
  std::size_t size = 0;
  // Items of 4 and 6 bytes followed by a 0 give 10, and the terminator makes it 12.
  for (std::uint16_t cb; (cb = ItemSize(p + size)) != 0;) size += cb;
  return size + sizeof(std::uint16_t);
}

void* ConcatItemIDs(IItemIdAllocator& alloc, const void* parent, const void* child) {
  // A non-null list measures at least 2, so the subtraction cannot wrap.
  const std::size_t cb1 = parent ? ItemIdListSize(parent) - sizeof(std::uint16_t) : 0;
  // Without a child the result still needs its terminator.
  const std::size_t cb2 = child ? ItemIdListSize(child) : sizeof(std::uint16_t);
  void* joined = alloc.Alloc(cb1 + cb2);
  if (!joined) return nullptr;
  auto* out = static_cast<unsigned char*>(joined);
  std::memset(out, 0, cb1 + cb2);
  if (cb1) std::memcpy(out, parent, cb1);
  if (child) std::memcpy(out + cb1, child, cb2);
  return joined;
}
