#include "docking/uFlexDockManager.h"

#include <cmath>

namespace {

using O = TDockOrientation;

// Which way a drop alignment inserts, and whether after the drop zone.
O InsertOrientation(TAlign align) {
  switch (align) {
  case TAlign::Top:
  case TAlign::Bottom:
    return O::Horizontal;
  case TAlign::Left:
  case TAlign::Right:
    return O::Vertical;
  default:
    return O::None;
  }
}

bool InsertAfter(TAlign align) { return align == TAlign::Bottom || align == TAlign::Right; }

// Halves a limit the way the platform's Round does: halves go to the even neighbour.
int HalveRoundingToEven(int value) {
  double v = value * 0.5;
  double f = std::floor(v);
  double frac = v - f;
  if (frac > 0.5 || (frac == 0.5 && std::fmod(f, 2.0) != 0.0)) f += 1.0;
  return static_cast<int>(f);
}

const char* const kRemoveError = "Error removing control from dock tree";

} // namespace

// ---------------------------------------------------------------------------
// Zone quantities

bool TFlexDockZone::Visible() const {
  if (client_) return client_->Visible();
  for (const TFlexDockZone* c = firstChild_; c; c = c->nextSibling_)
    if (c->Visible()) return true;
  return false;
}

int TFlexDockZone::ChildCount() const {
  int n = 0;
  for (const TFlexDockZone* c = firstChild_; c; c = c->nextSibling_) ++n;
  return n;
}

int TFlexDockZone::VisibleChildCount() const {
  int n = 0;
  for (const TFlexDockZone* c = firstChild_; c; c = c->nextSibling_)
    if (c->Visible()) ++n;
  return n;
}

TFlexDockZone* TFlexDockZone::FirstVisibleChild() const {
  for (TFlexDockZone* c = firstChild_; c; c = c->nextSibling_)
    if (c->Visible()) return c;
  return nullptr;
}

TFlexDockZone* TFlexDockZone::NextVisible() const {
  for (TFlexDockZone* c = nextSibling_; c; c = c->nextSibling_)
    if (c->Visible()) return c;
  return nullptr;
}

TFlexDockZone* TFlexDockZone::PrevVisible() const {
  for (TFlexDockZone* c = prevSibling_; c; c = c->prevSibling_)
    if (c->Visible()) return c;
  return nullptr;
}

TFlexDockZone* TFlexDockZone::LastChild() const {
  TFlexDockZone* c = firstChild_;
  while (c && c->nextSibling_) c = c->nextSibling_;
  return c;
}

bool TFlexDockZone::HasAxis() const {
  return parent_ ? parent_->orientation_ != O::None : orientation_ != O::None;
}

int TFlexDockZone::Origin(TDockOrientation axis) const {
  for (const TFlexDockZone* w = this; w->parent_; w = w->parent_)
    if (w->parent_->orientation_ == axis && w->prevSibling_) return w->prevSibling_->EffectiveLimit();
  return tree_->SiteStart(axis);
}

int TFlexDockZone::Size(TDockOrientation axis) const {
  const TFlexDockZone* root = tree_->root_;
  auto rootHasOneVisibleChild = [root] {
    // Stops at the second: every placement asks, whatever the number of forms.
    int n = 0;
    for (const TFlexDockZone* c = root->firstChild_; c && n < 2; c = c->nextSibling_)
      if (c->Visible()) ++n;
    return n == 1;
  };
  if (!parent_ || (parent_ == root && client_ && rootHasOneVisibleChild())) {
    TRect r = tree_->Site.ClientRect();
    return axis == O::Horizontal ? r.Height() : r.Width();
  }
  const TFlexDockZone* w = this;
  for (; w->parent_; w = w->parent_)
    if (w->parent_->orientation_ == axis) return w->EffectiveLimit() - w->Begin();
  return axis == w->orientation_ ? tree_->rootAxisExtent_ : w->EffectiveLimit();
}

int TFlexDockZone::Begin() const {
  switch ((parent_ ? parent_ : this)->orientation_) {
  case O::Horizontal:
    return Top();
  case O::Vertical:
    return Left();
  default:
    throw EDockError("");
  }
}

int TFlexDockZone::Extent() const {
  switch ((parent_ ? parent_ : this)->orientation_) {
  case O::Horizontal:
    return Height();
  case O::Vertical:
    return Width();
  default:
    throw EDockError("");
  }
}

int TFlexDockZone::EffectiveLimit() const {
  if (!HasAxis() || Visible()) return limit_;
  return Begin();
}

int TFlexDockZone::ChildrenEnd() const { return Origin(orientation_) + Size(orientation_); }

// ---------------------------------------------------------------------------
// Zone operations

void TFlexDockZone::PlaceClient() {
  if (!client_ || !client_->Visible() || tree_->updateDepth_ != 0) return;
  const int sw = tree_->SplitterWidth;
  const TFlexDockZone* root = tree_->root_;
  const O po = parent_ ? parent_->orientation_ : O::None;
  client_->SetZoneOrientation(po);
  int w = Width();
  int h = Height();
  // Room for the splitter of an enclosing row or column.
  for (const TFlexDockZone* a = parent_; a; a = a->parent_) {
    if (a->NextVisible()) {
      (po == O::Horizontal ? w : h) -= sw;
      break;
    }
  }
  // Room for this zone's own splitter.
  const int limit = EffectiveLimit();
  bool ownSplitter = NextVisible() != nullptr;
  if (!ownSplitter && parent_ && root) {
    if (parent_ != root && po == root->orientation_)
      ownSplitter = limit < tree_->SiteStart(po) + tree_->rootAxisExtent_;
    else if (po != root->orientation_)
      ownSplitter = limit < tree_->SiteStart(po) + root->EffectiveLimit();
  }
  if (ownSplitter) (po == O::Horizontal ? h : w) -= sw;
  const int left = Left(), top = Top();
  TRect r{left, top, left + w, top + h};
  tree_->ReserveGrabber(client_, r);
  client_->SetBounds(r);
}

void TFlexDockZone::ShareEvenly() {
  const int n = VisibleChildCount();
  if (n == 0 || orientation_ == O::None) return;
  const int max = Size(orientation_);
  const int end = Origin(orientation_) + max;
  const int share = max / n;
  struct TSpan {
    TFlexDockZone* Zone;
    int Begin, End;
  };
  std::vector<TSpan> moved; // inner children with their spans before the share
  for (TFlexDockZone* c = firstChild_; c; c = c->nextSibling_)
    if (c->firstChild_ && c->Visible()) moved.push_back({c, c->Begin(), c->EffectiveLimit()});
  for (TFlexDockZone* c = firstChild_; c; c = c->nextSibling_) {
    if (!c->Visible()) continue;
    c->limit_ = c->nextSibling_ ? c->Begin() + share : end;
    c->PlaceClient();
  }
  // Limits are site positions: what is nested in a moved inner child along
  // this axis moves and scales with it, as the old tree does under a new root.
  for (const TSpan& m : moved) {
    const int oldSize = m.End - m.Begin;
    if (oldSize <= 0) continue;
    const int newBegin = m.Zone->Begin();
    const int newSize = m.Zone->EffectiveLimit() - newBegin;
    if (newBegin == m.Begin && newSize == oldSize) continue;
    tree_->ForEachZoneFrom(m.Zone->firstChild_, [&](TFlexDockZone* d) {
      if (d->parent_->orientation_ == orientation_)
        d->limit_ = newBegin + static_cast<int>(static_cast<long long>(d->limit_ - m.Begin) * newSize / oldSize);
    });
  }
}

void TFlexDockZone::RepairChildLimits(int minExtent) {
  // A zone without orientation has no axis along which its children could be
  // out of place (only the root of one form is such a zone).
  if (orientation_ == O::None) return;
  // All children are checked before any is descended into: sharing evenly
  // moves the earlier ones too, and what is nested in them must be checked
  // against their new limits. One share puts every child in range.
  // A shown zone thinner than minExtent (by default: without any extent) is
  // as misplaced as one beyond its parent; hidden ones read as empty on purpose.
  const int end = ChildrenEnd();
  for (TFlexDockZone* c = firstChild_; c; c = c->nextSibling_) {
    const int limit = c->EffectiveLimit();
    const int begin = c->Begin();
    if (limit < begin || limit > end || (limit - begin < minExtent && c->Visible())) {
      ShareEvenly();
      tree_->ForEachZoneFrom(this, [this](TFlexDockZone* z) { tree_->PlaceZone(z); });
      break;
    }
  }
  for (TFlexDockZone* c = firstChild_; c; c = c->nextSibling_) c->RepairChildLimits(minExtent);
}

void TFlexDockZone::ExtendLimit(int value) {
  limit_ = value;
  for (TFlexDockZone* c = firstChild_; c; c = c->nextSibling_)
    if (c->firstChild_) c->LastChild()->ExtendLimit(value);
}

bool TFlexDockZone::AttachByName(const std::wstring& name) {
  TDockLookup found = tree_->Site.FindOwnedComponent(name);
  if (!found.Found) return false;
  if (!found.Control || !found.Control->IsForm()) throw EDockError("Docked control must be a form");
  // A layout never holds a form twice; a repeated name is skipped like a
  // missing one.
  if (tree_->FindClientZone(found.Control)) return false;
  tree_->replacingZone_ = this;
  try {
    found.Control->ManualDock(&tree_->Site, nullptr, TAlign::None);
  } catch (...) {
    tree_->replacingZone_ = nullptr;
    throw;
  }
  tree_->replacingZone_ = nullptr;
  return client_ == found.Control;
}

// ---------------------------------------------------------------------------
// Tree

TFlexDockTree::TFlexDockTree(IDockSite& site, ICodePage& codePage) : Site(site), codePage_(codePage) {
  const TAlign align = site.Align();
  grabberAtTop_ = align != TAlign::Top && align != TAlign::Bottom;
  root_ = NewZone();
  TDockLayoutUpdate update(*this);
  // Controls of other kinds that the site holds are left where they are:
  // only forms are tiled.
  for (int i = 0; i < site.ControlCount(); ++i) {
    IDockControl* c = site.Control(i);
    if (c && c->IsForm()) DockClient(c, TAlign::Left, nullptr);
  }
  root_->ShareEvenly();
}

TFlexDockTree::~TFlexDockTree() = default;

TFlexDockZone* TFlexDockTree::NewZone() {
  zones_.push_back(std::make_unique<TFlexDockZone>(this));
  zones_.back()->poolIndex_ = zones_.size() - 1;
  return zones_.back().get();
}

void TFlexDockTree::FreeZone(TFlexDockZone* zone) {
  if (!zone) return;
  if (replacingZone_ == zone) replacingZone_ = nullptr;
  if (dragZone_ == zone) dragZone_ = nullptr;
  if (root_ == zone) root_ = nullptr;
  const std::size_t i = zone->poolIndex_;
  if (i != zones_.size() - 1) {
    std::swap(zones_[i], zones_.back());
    zones_[i]->poolIndex_ = i;
  }
  zones_.pop_back();
}

int TFlexDockTree::SiteStart(TDockOrientation axis) const {
  TRect r = Site.ClientRect();
  return axis == O::Horizontal ? r.Top : axis == O::Vertical ? r.Left : 0;
}

void TFlexDockTree::BeginLayoutUpdate() { ++updateDepth_; }

void TFlexDockTree::EndLayoutUpdate() {
  if (--updateDepth_ <= 0) {
    updateDepth_ = 0;
    RefreshAllZones();
  }
}

TRect TFlexDockTree::GetClientBounds(IDockControl* form) const {
  const TFlexDockZone* z = FindClientZone(form);
  if (!z) return {};
  const int left = z->Left(), top = z->Top();
  return {left, top, left + z->Width(), top + z->Height()};
}

void TFlexDockTree::SetReplacingClient(IDockControl* form) { replacingZone_ = FindClientZone(form); }

void TFlexDockTree::ReserveGrabber(IDockControl*, TRect& rect) const {
  // Reads the alignment on every call and always reserves 12 pixels, whatever
  // GrabberDepth says: the painted frame assumes that strip.
  const TAlign align = Site.Align();
  if (align == TAlign::Top || align == TAlign::Bottom)
    rect.Left += 12;
  else
    rect.Top += 12;
}

TFlexDockZone* TFlexDockTree::FindClientZone(IDockControl* form) const {
  if (!form || !root_) return nullptr;
  std::vector<TFlexDockZone*> pending{root_};
  while (!pending.empty()) {
    TFlexDockZone* z = pending.back();
    pending.pop_back();
    for (; z; z = z->nextSibling_) {
      if (z->client_ == form) return z;
      if (z->firstChild_) pending.push_back(z->firstChild_);
    }
  }
  return nullptr;
}

void TFlexDockTree::PlaceZone(TFlexDockZone* zone) {
  if (updateDepth_ == 0) zone->PlaceClient();
}

void TFlexDockTree::RefreshAllZones() {
  if (updateDepth_ == 0 && Site.DockClientCount() > 0)
    ForEachZoneFrom(root_, [this](TFlexDockZone* z) { PlaceZone(z); });
}

void TFlexDockTree::FreeZoneSubtree(TFlexDockZone* zone) {
  if (!zone) return;
  if (zone->parent_ && zone->parent_->firstChild_ == zone) zone->parent_->firstChild_ = zone->nextSibling_;
  if (zone->prevSibling_) zone->prevSibling_->nextSibling_ = zone->nextSibling_;
  if (zone->nextSibling_) zone->nextSibling_->prevSibling_ = zone->prevSibling_;
  zone->nextSibling_ = zone->prevSibling_ = nullptr;
  std::vector<TFlexDockZone*> doomed{zone};
  for (std::size_t i = 0; i < doomed.size(); ++i)
    for (TFlexDockZone* c = doomed[i]->firstChild_; c; c = c->nextSibling_) doomed.push_back(c);
  for (TFlexDockZone* z : doomed) FreeZone(z);
}

// ---------------------------------------------------------------------------
// Docking

void TFlexDockTree::DockClient(IDockControl* form, TAlign align, IDockControl* dropForm) {
  if (!form) return;
  if (!form->IsForm()) throw EDockError("Docked control must be a form");
  if (replacingZone_) {
    // The marked zone takes the form back even while it is hidden, so that a
    // hidden form keeps its place (and a loaded layout its hidden zones).
    TFlexDockZone* held = FindClientZone(form);
    if (held && held != replacingZone_) DetachZone(held);
    if (replacingZone_) {
      replacingZone_->client_ = form;
      replacingZone_->PlaceClient();
    }
    Site.Invalidate();
    return;
  }
  // While a layout is being read there is no tree yet to put a new zone in.
  if (!form->Visible() || !root_) return;
  // A form docked again is first taken out, also when it is the only one.
  if (TFlexDockZone* held = FindClientZone(form)) DetachZone(held);

  if (!root_->firstChild_) {
    const TRect r = Site.ClientRect();
    const int w = r.Right - r.Left;
    int h = r.Bottom - r.Top;
    if (h == 0) h = form->UndockHeight();
    TRect bounds{r.Left, r.Top, r.Left + w, r.Top + h};
    ReserveGrabber(form, bounds);
    form->SetBounds(bounds);
    TFlexDockZone* z = NewZone();
    z->client_ = form;
    z->parent_ = root_;
    root_->firstChild_ = z;
  } else {
    // alCustom has no side either; like alNone and alClient it docks on the right.
    if (align != TAlign::Top && align != TAlign::Bottom && align != TAlign::Left && align != TAlign::Right)
      align = TAlign::Right;
    TFlexDockZone* dropZone = FindClientZone(dropForm);
    // A hidden drop zone reads as empty: a new parent in its place would have
    // no room, so the form goes beside the whole tree instead.
    if (dropZone && !dropZone->Visible()) dropZone = nullptr;
    O want = SideBySide ? O::Vertical : InsertOrientation(align);
    if (root_->ChildCount() == 1) {
      // The one child fills the site; the root takes the site's size.
      const TRect r = Site.ClientRect();
      root_->orientation_ = want;
      if (want == O::Horizontal) {
        root_->limit_ = r.Width();
        rootAxisExtent_ = r.Height();
      } else if (want == O::Vertical) {
        root_->limit_ = r.Height();
        rootAxisExtent_ = r.Width();
      }
    }
    TFlexDockZone* zone = NewZone();
    zone->client_ = form;
    const O current = dropZone && dropZone->parent_ ? dropZone->parent_->orientation_ : root_->orientation_;
    if (want == O::None) want = current;
    if (want == current)
      InsertBeside(zone, dropZone, InsertAfter(align));
    else
      InsertUnderNewParent(zone, dropZone, want, InsertAfter(align));
  }
  Site.Invalidate();
}

void TFlexDockTree::InsertBeside(TFlexDockZone* zone, TFlexDockZone* sibling, bool after) {
  if (!sibling) {
    zone->parent_ = root_;
    TFlexDockZone* last = after ? root_->LastChild() : nullptr;
    if (last) {
      last->nextSibling_ = zone;
      zone->prevSibling_ = last;
    } else {
      zone->nextSibling_ = root_->firstChild_;
      if (root_->firstChild_) root_->firstChild_->prevSibling_ = zone;
      root_->firstChild_ = zone;
    }
  } else if (after) {
    zone->parent_ = sibling->parent_;
    zone->prevSibling_ = sibling;
    zone->nextSibling_ = sibling->nextSibling_;
    if (sibling->nextSibling_) sibling->nextSibling_->prevSibling_ = zone;
    sibling->nextSibling_ = zone;
  } else {
    zone->parent_ = sibling->parent_;
    zone->nextSibling_ = sibling;
    zone->prevSibling_ = sibling->prevSibling_;
    if (sibling->prevSibling_)
      sibling->prevSibling_->nextSibling_ = zone;
    else if (sibling->parent_)
      sibling->parent_->firstChild_ = zone;
    sibling->prevSibling_ = zone;
  }
  // Linked in without any extent yet, so that its neighbours' spans read as
  // they were until the share.
  zone->limit_ = zone->prevSibling_ ? zone->prevSibling_->EffectiveLimit() : zone->parent_->Origin(zone->parent_->orientation_);
  zone->parent_->ShareEvenly();
  zone->parent_->RepairChildLimits();
}

void TFlexDockTree::InsertUnderNewParent(TFlexDockZone* zone, TFlexDockZone* sibling,
                                         TDockOrientation orientation, bool after) {
  TFlexDockZone* p = NewZone();
  p->orientation_ = orientation;
  auto adopt = [&](TFlexDockZone* first, TFlexDockZone* second) {
    p->firstChild_ = first;
    first->parent_ = second->parent_ = p;
    first->prevSibling_ = nullptr;
    first->nextSibling_ = second;
    second->prevSibling_ = first;
    second->nextSibling_ = nullptr;
  };
  if (sibling) {
    p->limit_ = sibling->EffectiveLimit();
    p->parent_ = sibling->parent_;
    p->prevSibling_ = sibling->prevSibling_;
    p->nextSibling_ = sibling->nextSibling_;
    if (p->prevSibling_)
      p->prevSibling_->nextSibling_ = p;
    else if (p->parent_)
      p->parent_->firstChild_ = p;
    if (p->nextSibling_) p->nextSibling_->prevSibling_ = p;
    after ? adopt(sibling, zone) : adopt(zone, sibling);
  } else {
    // The new form goes beside the whole tree: the old tree is squeezed into
    // half of the new root's axis (the second half when the form goes first).
    TFlexDockZone* oldRoot = root_;
    p->limit_ = rootAxisExtent_;
    rootAxisExtent_ = oldRoot->limit_;
    after ? adopt(oldRoot, zone) : adopt(zone, oldRoot);
    root_ = p;
    const int start = SiteStart(orientation);
    ForEachZoneFrom(p->firstChild_, [&](TFlexDockZone* z) {
      if (z->parent_ && z->parent_->orientation_ == orientation)
        z->limit_ = start + HalveRoundingToEven(z->EffectiveLimit() - start);
    });
    if (!after) {
      // Half of the extent along the new root's axis, where the old tree now starts.
      const int shift = rootAxisExtent_ / 2;
      ForEachZoneFrom(p->firstChild_, [&](TFlexDockZone* z) {
        if (z != root_ && z->parent_ && z->parent_->orientation_ == orientation)
          z->limit_ = z->EffectiveLimit() + shift;
      });
      zone->limit_ = start + shift;
    }
    ForEachZoneFrom(root_, [this](TFlexDockZone* z) { PlaceZone(z); });
  }
  p->ShareEvenly();
  p->RepairChildLimits();
  ForEachZoneFrom(root_, [this](TFlexDockZone* z) { PlaceZone(z); });
}

void TFlexDockTree::DetachZone(TFlexDockZone* z) {
  if (!z) throw EDockError(std::string(kRemoveError) + " - Dock zone not found");
  if (!z->client_) throw EDockError(std::string(kRemoveError) + " - Dock zone has no control");
  TFlexDockZone* parent = z->parent_;
  auto place = [this](TFlexDockZone* w) { PlaceZone(w); };
  if (!parent) {
    // Only a damaged tree has a form at its root; it simply lets go of it.
    z->client_ = nullptr;
    return;
  }
  const int n = parent->ChildCount();
  if (n == 1) {
    parent->firstChild_ = nullptr;
    if (parent == root_) root_->orientation_ = O::None;
  } else if (n == 2) {
    TFlexDockZone* s = z->prevSibling_ ? z->prevSibling_ : z->nextSibling_;
    if (!s->firstChild_) {
      if (parent == root_) {
        const int end = SiteStart(root_->orientation_) + root_->Extent();
        s->prevSibling_ = s->nextSibling_ = nullptr;
        root_->firstChild_ = s;
        s->limit_ = end;
        s->PlaceClient();
      } else {
        // The parent becomes the leaf of the remaining form.
        parent->orientation_ = O::None;
        parent->client_ = s->client_;
        parent->firstChild_ = nullptr;
        const bool wasReplacing = replacingZone_ == s;
        FreeZone(s);
        if (wasReplacing) replacingZone_ = parent;
      }
      ForEachZoneFrom(parent, place);
    } else if (parent == root_) {
      // s becomes the root and takes the whole site along the old root's axis.
      const O axis = root_->orientation_;
      s->ExtendLimit(SiteStart(axis) + rootAxisExtent_);
      s->limit_ = rootAxisExtent_;
      rootAxisExtent_ = root_->limit_;
      TFlexDockZone* old = root_;
      old->firstChild_ = nullptr;
      s->parent_ = s->prevSibling_ = s->nextSibling_ = nullptr;
      root_ = s;
      FreeZone(old);
      RefreshAllZones();
    } else {
      // s's children take the parent's place in the grandparent; the rows (or
      // columns) inside them stretch over the space that z leaves.
      TFlexDockZone* g = parent->parent_;
      s->ExtendLimit(parent->ChildrenEnd());
      TFlexDockZone* first = s->firstChild_;
      TFlexDockZone* last = s->LastChild();
      for (TFlexDockZone* c = first; c; c = c->nextSibling_) c->parent_ = g;
      first->prevSibling_ = parent->prevSibling_;
      if (parent->prevSibling_)
        parent->prevSibling_->nextSibling_ = first;
      else
        g->firstChild_ = first;
      last->nextSibling_ = parent->nextSibling_;
      if (parent->nextSibling_) parent->nextSibling_->prevSibling_ = last;
      ForEachZoneFrom(g, place);
      s->firstChild_ = nullptr;
      parent->firstChild_ = nullptr;
      FreeZone(s);
      FreeZone(parent);
    }
  } else {
    if (TFlexDockZone* p = z->prevSibling_) {
      const int limit = z->EffectiveLimit();
      TFlexDockZone* shown = z->NextVisible() ? nullptr : z->PrevVisible();
      p->nextSibling_ = z->nextSibling_;
      if (z->nextSibling_) z->nextSibling_->prevSibling_ = p;
      p->ExtendLimit(limit);
      // Behind hidden neighbours the space still goes to the previous form on screen.
      if (shown && shown != p) shown->ExtendLimit(limit);
      p->PlaceClient();
    } else {
      parent->firstChild_ = z->nextSibling_;
      z->nextSibling_->prevSibling_ = nullptr;
      z->nextSibling_->PlaceClient();
    }
    ForEachZoneFrom(parent, place);
  }
  FreeZone(z);
}

void TFlexDockTree::UndockClient(IDockControl* form) {
  TFlexDockZone* z = FindClientZone(form);
  if (!z) return;
  if (z == replacingZone_)
    z->client_ = nullptr;
  else
    DetachZone(z);
  form->SetZoneOrientation(O::None);
  Site.Invalidate();
}

void TFlexDockTree::RefitToSite(bool force) {
  if (Site.Loading() || !root_ || Site.VisibleDockClientCount() == 0) return;
  const TRect r = Site.ClientRect();
  if (!force && r == lastClientRect_) return;
  lastClientRect_ = r;
  if (root_->orientation_ == O::Horizontal) {
    root_->limit_ = r.Right - r.Left;
    rootAxisExtent_ = r.Bottom - r.Top;
  } else if (root_->orientation_ == O::Vertical) {
    root_->limit_ = r.Bottom - r.Top;
    rootAxisExtent_ = r.Right - r.Left;
  }
  if (Site.DockClientCount() > 0) {
    StretchLastZones(nullptr);
    // A site that shrank below its inner limits would push forms out of it,
    // or leave a last zone thinner than any splitter drag can make one (the
    // grabber depth less the half splitter); such zones share evenly again.
    root_->RepairChildLimits(GrabberDepth - SplitterWidth / 2);
    if (updateDepth_ == 0) ForEachZoneFrom(root_, [this](TFlexDockZone* z) { PlaceZone(z); });
  }
}

void TFlexDockTree::StretchLastZones(TFlexDockZone* zone) {
  if (!zone) zone = root_ ? root_->firstChild_ : nullptr;
  std::vector<TFlexDockZone*> pending;
  if (zone) pending.push_back(zone);
  while (!pending.empty()) {
    TFlexDockZone* z = pending.back();
    pending.pop_back();
    TFlexDockZone* next = z->NextVisible();
    if (!next && z != root_ && z->parent_ && z->Visible())
      z->limit_ = z->parent_ == root_ ? SiteStart(root_->orientation_) + rootAxisExtent_ : z->parent_->ChildrenEnd();
    if (next) pending.push_back(next);
    if (TFlexDockZone* c = z->FirstVisibleChild()) pending.push_back(c);
  }
  Site.Invalidate();
}

// ---------------------------------------------------------------------------
// Hidden and shown forms

void TFlexDockTree::ClientVisibilityChanged(IDockControl* form, bool visible) {
  if (TFlexDockZone* z = FindClientZone(form)) {
    if (visible)
      RestoreZone(z);
    else
      CollapseZone(z);
    Site.Invalidate();
    return;
  }
  if (visible) {
    const TRect b = form->Bounds();
    TDockHit hit;
    const TFlexDockZone* z = root_ && root_->FirstVisibleChild() ? FindZoneAt({b.Left, b.Top}, hit) : nullptr;
    IDockControl* dropForm = z ? z->client_ : nullptr;
    DockClient(form, GuessInsertAlign(form, dropForm), dropForm);
  }
}

void TFlexDockTree::CollapseZone(TFlexDockZone* z) {
  z->savedSize_ = z->HasAxis() ? z->limit_ - z->Begin() : 0;
  if (z->parent_ && !z->parent_->Visible()) CollapseZone(z->parent_);
  if (TFlexDockZone* p = z->PrevVisible()) p->ExtendLimit(z->limit_);
  if (z->parent_) ForEachZoneFrom(z->parent_, [this](TFlexDockZone* w) { PlaceZone(w); });
}

void TFlexDockTree::RestoreZone(TFlexDockZone* z) {
  TFlexDockZone* parent = z->parent_;
  if (!parent) return;
  if (parent != root_ && parent->VisibleChildCount() == 1) RestoreZone(parent);
  const int room = GrabberDepth + SplitterWidth + 14;
  const int saved = z->savedSize_;
  if (parent->VisibleChildCount() == 1 || saved == 0) {
    parent->ShareEvenly();
  } else if (TFlexDockZone* p = z->PrevVisible()) {
    const int pLimit = p->EffectiveLimit();
    if (pLimit - p->Begin() - saved < room) {
      parent->ShareEvenly();
    } else {
      // p shrinks: rows or columns nested in it that no longer fit are
      // caught by the repair; z grows back to p's old edge.
      p->limit_ = pLimit - saved;
      z->ExtendLimit(pLimit);
      p->RepairChildLimits();
      z->RepairChildLimits();
    }
  } else if (TFlexDockZone* q = z->NextVisible()) {
    const int begin = z->Begin();
    if (q->EffectiveLimit() - begin - saved < room) {
      parent->ShareEvenly();
    } else {
      z->ExtendLimit(begin + saved);
      q->RepairChildLimits();
    }
  }
  // Sharing evenly moves inner zones too; what is nested in them must fit.
  parent->RepairChildLimits();
  ForEachZoneFrom(parent, [this](TFlexDockZone* w) { PlaceZone(w); });
}

TAlign TFlexDockTree::GuessInsertAlign(IDockControl* form, IDockControl* dropForm) const {
  if (!dropForm) return TAlign::Right;
  const TRect a = form->Bounds();
  const TRect b = dropForm->Bounds();
  if (a.Top <= b.Top && a.Bottom < b.Bottom && a.Right >= b.Right) return TAlign::Top;
  if (a.Left <= b.Left && a.Right < b.Right && a.Bottom >= b.Bottom) return TAlign::Left;
  if (a.Top >= (b.Top + b.Bottom) / 2) return TAlign::Bottom;
  return TAlign::Right;
}
