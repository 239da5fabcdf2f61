// Saving and loading the dock layout. All integers are little-endian 32-bit
// signed; names are a length and that many bytes in the ANSI code page.
//   version, hidden-form count, hidden names, root axis extent,
//   zone records depth first (level, orientation byte, limit, form name),
//   level -1.
#include <algorithm>
#include <unordered_set>

#include "docking/uFlexDockManager.h"

namespace {

using O = TDockOrientation;

const char* const kReadError = "Stream read error";
const char* const kInvalidLayout = "Invalid dock layout";

std::wstring ReadName(TDockStream& s, ICodePage& codePage) {
  const std::int32_t length = s.ReadInt32();
  // A length beyond the stream is a stream that ends early; nothing is
  // allocated for it.
  if (length < 0 || static_cast<std::size_t>(length) > s.Remaining()) throw EDockError(kReadError);
  if (length == 0) return {};
  return codePage.FromAnsi(s.ReadBytes(static_cast<std::size_t>(length)));
}

void WriteName(TDockStream& s, ICodePage& codePage, const std::wstring& name) {
  const std::string bytes = name.empty() ? std::string() : codePage.ToAnsi(name);
  s.WriteInt32(static_cast<std::int32_t>(bytes.size()));
  s.WriteBytes(bytes);
}

} // namespace

void TDockStream::WriteInt32(std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
}

void TDockStream::WriteByte(std::uint8_t v) { bytes_.push_back(static_cast<char>(v)); }

void TDockStream::WriteBytes(const std::string& bytes) { bytes_ += bytes; }

std::int32_t TDockStream::ReadInt32() {
  if (Remaining() < 4) throw EDockError(kReadError);
  std::uint32_t u = 0;
  for (int i = 0; i < 4; ++i) u |= std::uint32_t(static_cast<unsigned char>(bytes_[pos_ + i])) << (8 * i);
  pos_ += 4;
  return static_cast<std::int32_t>(u);
}

std::uint8_t TDockStream::ReadByte() {
  if (Remaining() < 1) throw EDockError(kReadError);
  return static_cast<std::uint8_t>(bytes_[pos_++]);
}

std::string TDockStream::ReadBytes(std::size_t count) {
  if (Remaining() < count) throw EDockError(kReadError);
  std::string out = bytes_.substr(pos_, count);
  pos_ += count;
  return out;
}

void TFlexDockTree::SaveLayout(TDockStream& s) const {
  s.WriteInt32(StreamVersion);
  std::vector<std::wstring> hidden;
  for (int i = 0; i < Site.DockClientCount(); ++i) {
    IDockControl* c = Site.DockClient(i);
    if (c && !c->Visible() && !c->Name().empty()) hidden.push_back(c->Name());
  }
  s.WriteInt32(static_cast<std::int32_t>(hidden.size()));
  for (const std::wstring& name : hidden) WriteName(s, codePage_, name);
  s.WriteInt32(RootAxisExtent);
  // A zone, then its children one level deeper, then its following siblings.
  std::vector<std::pair<const TFlexDockZone*, int>> pending;
  if (Root) pending.push_back({Root, 0});
  while (!pending.empty()) {
    auto [z, level] = pending.back();
    pending.pop_back();
    std::wstring name;
    if (z->Client) {
      name = z->Client->Name();
      if (name.empty()) throw EDockError("Docked control must have a name");
    }
    s.WriteInt32(level);
    s.WriteByte(static_cast<std::uint8_t>(z->Orientation));
    s.WriteInt32(z->Limit);
    WriteName(s, codePage_, name);
    if (z->NextSibling) pending.push_back({z->NextSibling, level});
    if (z->FirstChild) pending.push_back({z->FirstChild, level + 1});
  }
  s.WriteInt32(-1);
}

void TFlexDockTree::LoadLayout(TDockStream& s) {
  FreeZoneSubtree(Root);
  ReplacingZone = nullptr;
  DragZone = nullptr;
  loadSkipped_ = false;
  BeginLayoutUpdate();
  try {
    ReadLayout(s);
  } catch (...) {
    FinishLoad();
    EndLayoutUpdate();
    throw;
  }
  FinishLoad();
  EndLayoutUpdate();
}

void TFlexDockTree::ReadLayout(TDockStream& s) {
  (void)s.ReadInt32(); // version: every version so far reads the same
  const std::int32_t hiddenCount = s.ReadInt32();
  for (std::int32_t i = 0; i < hiddenCount; ++i) {
    const std::wstring name = ReadName(s, codePage_);
    if (name.empty()) continue;
    const TDockLookup found = Site.FindOwnedComponent(name);
    if (!found.Found) continue;
    if (!found.Control || !found.Control->IsForm()) throw EDockError("Docked control must be a form");
    found.Control->Hide();
    found.Control->ManualDock(&Site, nullptr, TAlign::None);
  }
  RootAxisExtent = s.ReadInt32();

  // The zones on the path from the root to the last linked record, with their
  // levels: a record links below the deepest of them with a lower level.
  struct TOpen {
    int Level;
    TFlexDockZone* Zone;
    TFlexDockZone* LastChild;
  };
  std::vector<TOpen> path;
  for (;;) {
    const std::int32_t level = s.ReadInt32();
    if (level == -1) break;
    const std::uint8_t orientation = s.ReadByte();
    const std::int32_t limit = s.ReadInt32();
    const std::wstring name = ReadName(s, codePage_);
    if (level < 0 || orientation > static_cast<std::uint8_t>(O::Vertical)) throw EDockError(kInvalidLayout);
    while (!path.empty() && path.back().Level >= level) path.pop_back();
    TOpen* parent = path.empty() ? nullptr : &path.back();
    // Exactly one root, first, holding no form; a form's zone has no
    // children; a zone without orientation has at most one.
    if (!parent && (level != 0 || Root || !name.empty())) throw EDockError(kInvalidLayout);
    if (parent && (parent->Zone->Client ||
                   (parent->Zone->Orientation == O::None && parent->Zone->FirstChild)))
      throw EDockError(kInvalidLayout);

    TFlexDockZone* z = NewZone();
    z->Orientation = static_cast<O>(orientation);
    z->Limit = limit;
    if (!name.empty()) {
      bool attached = false;
      try {
        attached = z->AttachByName(name);
      } catch (...) {
        FreeZone(z);
        throw;
      }
      if (!attached) {
        FreeZone(z);
        loadSkipped_ = true;
        continue;
      }
    }
    if (!parent) {
      Root = z;
    } else {
      z->Parent = parent->Zone;
      if (parent->LastChild) {
        parent->LastChild->NextSibling = z;
        z->PrevSibling = parent->LastChild;
      } else {
        parent->Zone->FirstChild = z;
      }
      parent->LastChild = z;
    }
    path.push_back({level, z, nullptr});
  }
}

// Brings whatever was read into the shape every operation relies on: a root,
// inner zones below it with two or more children across their parent's axis,
// no empty leaves, limits inside their parents.
void TFlexDockTree::FinishLoad() {
  if (!Root) Root = NewZone();

  // Zones made for records that were never linked.
  std::vector<TFlexDockZone*> order;
  std::unordered_set<const TFlexDockZone*> linked;
  std::vector<TFlexDockZone*> pending{Root};
  while (!pending.empty()) {
    TFlexDockZone* z = pending.back();
    pending.pop_back();
    order.push_back(z);
    linked.insert(z);
    for (TFlexDockZone* c = z->FirstChild; c; c = c->NextSibling) pending.push_back(c);
  }
  std::vector<TFlexDockZone*> strays;
  for (const auto& owned : zones_)
    if (!linked.count(owned.get())) strays.push_back(owned.get());
  for (TFlexDockZone* z : strays) FreeZone(z);

  // Puts the children of z in z's place among its siblings; the last one
  // reaches z's far edge.
  auto splice = [](TFlexDockZone* z, TFlexDockZone* from) {
    TFlexDockZone* g = z->Parent;
    TFlexDockZone* first = from->FirstChild;
    TFlexDockZone* last = from->LastChild();
    last->ExtendLimit(z->Limit);
    for (TFlexDockZone* c = first; c; c = c->NextSibling) c->Parent = g;
    first->PrevSibling = z->PrevSibling;
    if (z->PrevSibling)
      z->PrevSibling->NextSibling = first;
    else
      g->FirstChild = first;
    last->NextSibling = z->NextSibling;
    if (z->NextSibling) z->NextSibling->PrevSibling = last;
    from->FirstChild = nullptr;
    z->FirstChild = nullptr;
    z->PrevSibling = z->NextSibling = nullptr;
  };
  // Children before parents, so every zone sees its final children.
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    TFlexDockZone* z = *it;
    if (z == Root || z->Client) continue;
    TFlexDockZone* parent = z->Parent;
    if (!z->FirstChild) {
      FreeZoneSubtree(z);
    } else if (z->Orientation == parent->Orientation) {
      splice(z, z);
      FreeZone(z);
    } else if (!z->FirstChild->NextSibling) {
      TFlexDockZone* only = z->FirstChild;
      if (only->FirstChild && only->Orientation == parent->Orientation) {
        // Across z, the only child runs along the parent's axis again.
        splice(z, only);
        FreeZone(only);
      } else {
        only->Parent = parent;
        only->PrevSibling = z->PrevSibling;
        only->NextSibling = z->NextSibling;
        if (z->PrevSibling)
          z->PrevSibling->NextSibling = only;
        else
          parent->FirstChild = only;
        if (z->NextSibling) z->NextSibling->PrevSibling = only;
        only->Limit = z->Limit;
        z->FirstChild = nullptr;
      }
      FreeZone(z);
    }
  }
  // A root with one inner child hands the root over to it.
  if (Root->FirstChild && !Root->FirstChild->NextSibling && Root->FirstChild->FirstChild) {
    TFlexDockZone* old = Root;
    TFlexDockZone* child = Root->FirstChild;
    const TRect r = Site.ClientRect();
    const bool rows = child->Orientation == O::Horizontal;
    child->Limit = rows ? r.Width() : r.Height();
    RootAxisExtent = rows ? r.Height() : r.Width();
    child->Parent = nullptr;
    old->FirstChild = nullptr;
    Root = child;
    FreeZone(old);
  }
  // Forms that were skipped leave room behind the last ones; they take it.
  if (loadSkipped_) StretchLastZones(nullptr);
  if (Root->FirstChild) Root->RepairChildLimits();
}
