#pragma once
// Objects that private messages may name by address. Any process can post a
// message to our windows, so an address from a message is only used when it
// names an object registered here; anything else is ignored.
#include <algorithm>
#include <vector>

class IPostedObject {
public:
  virtual ~IPostedObject() = default;
  // The deferred close asked for by a posted message.
  virtual void DeferredClose() = 0;
};

class TPostedObjects {
public:
  static void Add(IPostedObject* o) { List().push_back(o); }
  static void Remove(IPostedObject* o) { std::erase(List(), o); }
  // The registered object at that address, or null.
  static IPostedObject* Find(const void* address) {
    for (IPostedObject* o : List())
      if (static_cast<const void*>(o) == address) return o;
    return nullptr;
  }

private:
  static std::vector<IPostedObject*>& List() {
    static std::vector<IPostedObject*> list;
    return list;
  }
};
