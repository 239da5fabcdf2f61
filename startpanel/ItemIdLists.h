#pragma once
// Item identifier lists, the shell's byte-string paths of namespace items:
// a run of items, each starting with a 16-bit little-endian size that counts
// its own two bytes, ended by a size of 0.
#include <cstddef>
#include <cstdint>

// Bytes of the list, its terminator included; 0 for no list.
std::size_t ItemIdListSize(const void* list);

// The shell's allocator, through which joined lists are made (and freed by
// whoever receives them).
class IItemIdAllocator {
public:
  virtual ~IItemIdAllocator() = default;
  // null when out of memory
  virtual void* Alloc(std::size_t bytes) = 0;
};

// A new, zero-filled list: parent without its terminator followed by child
// with its terminator. A missing parent counts as empty, and so does a
// missing child. Null when the allocator fails.
void* ConcatItemIDs(IItemIdAllocator& alloc, const void* parent, const void* child);
