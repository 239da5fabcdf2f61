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
  s.WriteInt32(kStreamVersion);
  std::vector<std::wstring> hidden;
  for (int i = 0; i < Site.DockClientCount(); ++i) {
    IDockControl* c = Site.DockClient(i);
    if (c && !c->Visible() && !c->Name().empty()) hidden.push_back(c->Name());
  }
  s.WriteInt32(static_cast<std::int32_t>(hidden.size()));
  for (const std::wstring& name : hidden) WriteName(s, codePage_, name);
  s.WriteInt32(rootAxisExtent_);
  // A zone, then its children one level deeper, then its following siblings.
  std::vector<std::pair<const TFlexDockZone*, int>> pending;
  if (root_) pending.push_back({root_, 0});
  while (!pending.empty()) {
    auto [z, level] = pending.back();
    pending.pop_back();
    std::wstring name;
    if (z->client_) {
      name = z->client_->Name();
      if (name.empty()) throw EDockError("Docked control must have a name");
    }
    s.WriteInt32(level);
    s.WriteByte(static_cast<std::uint8_t>(z->orientation_));
    s.WriteInt32(z->limit_);
    WriteName(s, codePage_, name);
    if (z->nextSibling_) pending.push_back({z->nextSibling_, level});
    if (z->firstChild_) pending.push_back({z->firstChild_, level + 1});
  }
  s.WriteInt32(-1);
}

void TFlexDockTree::LoadLayout(TDockStream& s) {
  FreeZoneSubtree(root_);
  replacingZone_ = nullptr;
  dragZone_ = nullptr;
  loadSkipped_ = false;
  TDockLayoutUpdate update(*this);
  try {
    ReadLayout(s);
  } catch (...) {
    // Whatever was read still becomes a sound tree.
    FinishLoad();
    throw;
  }
  FinishLoad();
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
  rootAxisExtent_ = s.ReadInt32();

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
    if (!parent && (level != 0 || root_ || !name.empty())) throw EDockError(kInvalidLayout);
    if (parent && (parent->Zone->client_ ||
                   (parent->Zone->orientation_ == O::None && parent->Zone->firstChild_)))
      throw EDockError(kInvalidLayout);

    TFlexDockZone* z = NewZone();
    z->orientation_ = static_cast<O>(orientation);
    z->limit_ = limit;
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
      root_ = z;
    } else {
      z->parent_ = parent->Zone;
      if (parent->LastChild) {
        parent->LastChild->nextSibling_ = z;
        z->prevSibling_ = parent->LastChild;
      } else {
        parent->Zone->firstChild_ = z;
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
  if (!root_) root_ = NewZone();

  // Zones made for records that were never linked.
  std::vector<TFlexDockZone*> order;
  std::unordered_set<const TFlexDockZone*> linked;
  std::vector<TFlexDockZone*> pending{root_};
  while (!pending.empty()) {
    TFlexDockZone* z = pending.back();
    pending.pop_back();
    order.push_back(z);
    linked.insert(z);
    for (TFlexDockZone* c = z->firstChild_; c; c = c->nextSibling_) pending.push_back(c);
  }
  std::vector<TFlexDockZone*> strays;
  for (const auto& owned : zones_)
    if (!linked.count(owned.get())) strays.push_back(owned.get());
  for (TFlexDockZone* z : strays) FreeZone(z);

  // Puts the children of z in z's place among its siblings; the last one
  // reaches z's far edge.
  auto splice = [](TFlexDockZone* z, TFlexDockZone* from) {
    TFlexDockZone* g = z->parent_;
    TFlexDockZone* first = from->firstChild_;
    TFlexDockZone* last = from->LastChild();
    last->ExtendLimit(z->limit_);
    for (TFlexDockZone* c = first; c; c = c->nextSibling_) c->parent_ = g;
    first->prevSibling_ = z->prevSibling_;
    if (z->prevSibling_)
      z->prevSibling_->nextSibling_ = first;
    else
      g->firstChild_ = first;
    last->nextSibling_ = z->nextSibling_;
    if (z->nextSibling_) z->nextSibling_->prevSibling_ = last;
    from->firstChild_ = nullptr;
    z->firstChild_ = nullptr;
    z->prevSibling_ = z->nextSibling_ = nullptr;
  };
  // Children before parents, so every zone sees its final children.
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    TFlexDockZone* z = *it;
    if (z == root_ || z->client_) continue;
    TFlexDockZone* parent = z->parent_;
    if (!z->firstChild_) {
      FreeZoneSubtree(z);
    } else if (z->orientation_ == parent->orientation_) {
      splice(z, z);
      FreeZone(z);
    } else if (!z->firstChild_->nextSibling_) {
      TFlexDockZone* only = z->firstChild_;
      if (only->firstChild_ && only->orientation_ == parent->orientation_) {
        // Across z, the only child runs along the parent's axis again.
        splice(z, only);
        FreeZone(only);
      } else {
        only->parent_ = parent;
        only->prevSibling_ = z->prevSibling_;
        only->nextSibling_ = z->nextSibling_;
        if (z->prevSibling_)
          z->prevSibling_->nextSibling_ = only;
        else
          parent->firstChild_ = only;
        if (z->nextSibling_) z->nextSibling_->prevSibling_ = only;
        only->limit_ = z->limit_;
        z->firstChild_ = nullptr;
      }
      FreeZone(z);
    }
  }
  // A root with one inner child hands the root over to it.
  if (root_->firstChild_ && !root_->firstChild_->nextSibling_ && root_->firstChild_->firstChild_) {
    TFlexDockZone* old = root_;
    TFlexDockZone* child = root_->firstChild_;
    const TRect r = Site.ClientRect();
    const bool rows = child->orientation_ == O::Horizontal;
    child->limit_ = rows ? r.Width() : r.Height();
    rootAxisExtent_ = rows ? r.Height() : r.Width();
    child->parent_ = nullptr;
    old->firstChild_ = nullptr;
    root_ = child;
    FreeZone(old);
  }
  // Forms that were skipped leave room behind the last ones; they take it.
  if (loadSkipped_) StretchLastZones(nullptr);
  if (root_->firstChild_) root_->RepairChildLimits();
}
