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
  if (Client) return Client->Visible();
  for (const TFlexDockZone* c = FirstChild; c; c = c->NextSibling)
    if (c->Visible()) return true;
  return false;
}

int TFlexDockZone::ChildCount() const {
  int n = 0;
  for (const TFlexDockZone* c = FirstChild; c; c = c->NextSibling) ++n;
  return n;
}

int TFlexDockZone::VisibleChildCount() const {
  int n = 0;
  for (const TFlexDockZone* c = FirstChild; c; c = c->NextSibling)
    if (c->Visible()) ++n;
  return n;
}

TFlexDockZone* TFlexDockZone::FirstVisibleChild() const {
  for (TFlexDockZone* c = FirstChild; c; c = c->NextSibling)
    if (c->Visible()) return c;
  return nullptr;
}

TFlexDockZone* TFlexDockZone::NextVisible() const {
  for (TFlexDockZone* c = NextSibling; c; c = c->NextSibling)
    if (c->Visible()) return c;
  return nullptr;
}

TFlexDockZone* TFlexDockZone::PrevVisible() const {
  for (TFlexDockZone* c = PrevSibling; c; c = c->PrevSibling)
    if (c->Visible()) return c;
  return nullptr;
}

TFlexDockZone* TFlexDockZone::LastChild() const {
  TFlexDockZone* c = FirstChild;
  while (c && c->NextSibling) c = c->NextSibling;
  return c;
}

bool TFlexDockZone::HasAxis() const {
  return Parent ? Parent->Orientation != O::None : Orientation != O::None;
}

int TFlexDockZone::Origin(TDockOrientation axis) const {
  for (const TFlexDockZone* w = this; w->Parent; w = w->Parent)
    if (w->Parent->Orientation == axis && w->PrevSibling) return w->PrevSibling->EffectiveLimit();
  return Tree->SiteStart(axis);
}

int TFlexDockZone::Size(TDockOrientation axis) const {
  const TFlexDockZone* root = Tree->Root;
  auto rootHasOneVisibleChild = [root] {
    // Stops at the second: every placement asks, whatever the number of forms.
    int n = 0;
    for (const TFlexDockZone* c = root->FirstChild; c && n < 2; c = c->NextSibling)
      if (c->Visible()) ++n;
    return n == 1;
  };
  if (!Parent || (Parent == root && Client && rootHasOneVisibleChild())) {
    TRect r = Tree->Site.ClientRect();
    return axis == O::Horizontal ? r.Height() : r.Width();
  }
  const TFlexDockZone* w = this;
  for (; w->Parent; w = w->Parent)
    if (w->Parent->Orientation == axis) return w->EffectiveLimit() - w->Begin();
  return axis == w->Orientation ? Tree->RootAxisExtent : w->EffectiveLimit();
}

int TFlexDockZone::Begin() const {
  switch ((Parent ? Parent : this)->Orientation) {
  case O::Horizontal:
    return Top();
  case O::Vertical:
    return Left();
  default:
    throw EDockError("");
  }
}

int TFlexDockZone::Extent() const {
  switch ((Parent ? Parent : this)->Orientation) {
  case O::Horizontal:
    return Height();
  case O::Vertical:
    return Width();
  default:
    throw EDockError("");
  }
}

int TFlexDockZone::EffectiveLimit() const {
  if (!HasAxis() || Visible()) return Limit;
  return Begin();
}

int TFlexDockZone::ChildrenEnd() const { return Origin(Orientation) + Size(Orientation); }

// ---------------------------------------------------------------------------
// Zone operations

void TFlexDockZone::PlaceClient() {
  if (!Client || !Client->Visible() || Tree->UpdateDepth != 0) return;
  const int sw = Tree->SplitterWidth;
  const TFlexDockZone* root = Tree->Root;
  const O po = Parent ? Parent->Orientation : O::None;
  Client->SetZoneOrientation(po);
  int w = Width();
  int h = Height();
  // Room for the splitter of an enclosing row or column.
  for (const TFlexDockZone* a = Parent; a; a = a->Parent) {
    if (a->NextVisible()) {
      (po == O::Horizontal ? w : h) -= sw;
      break;
    }
  }
  // Room for this zone's own splitter.
  const int limit = EffectiveLimit();
  bool ownSplitter = NextVisible() != nullptr;
  if (!ownSplitter && Parent && root) {
    if (Parent != root && po == root->Orientation)
      ownSplitter = limit < Tree->SiteStart(po) + Tree->RootAxisExtent;
    else if (po != root->Orientation)
      ownSplitter = limit < Tree->SiteStart(po) + root->EffectiveLimit();
  }
  if (ownSplitter) (po == O::Horizontal ? h : w) -= sw;
  const int left = Left(), top = Top();
  TRect r{left, top, left + w, top + h};
  Tree->ReserveGrabber(Client, r);
  Client->SetBounds(r);
}

void TFlexDockZone::ShareEvenly() {
  const int n = VisibleChildCount();
  if (n == 0 || Orientation == O::None) return;
  const int max = Size(Orientation);
  const int end = Origin(Orientation) + max;
  const int share = max / n;
  struct TSpan {
    TFlexDockZone* Zone;
    int Begin, End;
  };
  std::vector<TSpan> moved; // inner children with their spans before the share
  for (TFlexDockZone* c = FirstChild; c; c = c->NextSibling)
    if (c->FirstChild && c->Visible()) moved.push_back({c, c->Begin(), c->EffectiveLimit()});
  for (TFlexDockZone* c = FirstChild; c; c = c->NextSibling) {
    if (!c->Visible()) continue;
    c->Limit = c->NextSibling ? c->Begin() + share : end;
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
    Tree->ForEachZoneFrom(m.Zone->FirstChild, [&](TFlexDockZone* d) {
      if (d->Parent->Orientation == Orientation)
        d->Limit = newBegin + static_cast<int>(static_cast<long long>(d->Limit - m.Begin) * newSize / oldSize);
    });
  }
}

void TFlexDockZone::RepairChildLimits(int minExtent) {
  // A zone without orientation has no axis along which its children could be
  // out of place (only the root of one form is such a zone).
  if (Orientation == O::None) return;
  // All children are checked before any is descended into: sharing evenly
  // moves the earlier ones too, and what is nested in them must be checked
  // against their new limits. One share puts every child in range.
  // A shown zone thinner than minExtent (by default: without any extent) is
  // as misplaced as one beyond its parent; hidden ones read as empty on purpose.
  const int end = ChildrenEnd();
  for (TFlexDockZone* c = FirstChild; c; c = c->NextSibling) {
    const int limit = c->EffectiveLimit();
    const int begin = c->Begin();
    if (limit < begin || limit > end || (limit - begin < minExtent && c->Visible())) {
      ShareEvenly();
      Tree->ForEachZoneFrom(this, [this](TFlexDockZone* z) { Tree->PlaceZone(z); });
      break;
    }
  }
  for (TFlexDockZone* c = FirstChild; c; c = c->NextSibling) c->RepairChildLimits(minExtent);
}

void TFlexDockZone::ExtendLimit(int value) {
  Limit = value;
  for (TFlexDockZone* c = FirstChild; c; c = c->NextSibling)
    if (c->FirstChild) c->LastChild()->ExtendLimit(value);
}

bool TFlexDockZone::AttachByName(const std::wstring& name) {
  TDockLookup found = Tree->Site.FindOwnedComponent(name);
  if (!found.Found) return false;
  if (!found.Control || !found.Control->IsForm()) throw EDockError("Docked control must be a form");
  // A layout never holds a form twice; a repeated name is skipped like a
  // missing one.
  if (Tree->FindClientZone(found.Control)) return false;
  Tree->ReplacingZone = this;
  try {
    found.Control->ManualDock(&Tree->Site, nullptr, TAlign::None);
  } catch (...) {
    Tree->ReplacingZone = nullptr;
    throw;
  }
  Tree->ReplacingZone = nullptr;
  return Client == found.Control;
}

// ---------------------------------------------------------------------------
// Tree

TFlexDockTree::TFlexDockTree(IDockSite& site, ICodePage& codePage) : Site(site), codePage_(codePage) {
  const TAlign align = site.Align();
  GrabberAtTop = align != TAlign::Top && align != TAlign::Bottom;
  Root = NewZone();
  BeginLayoutUpdate();
  try {
    // Controls of other kinds that the site holds are left where they are:
    // only forms are tiled.
    for (int i = 0; i < site.ControlCount(); ++i) {
      IDockControl* c = site.Control(i);
      if (c && c->IsForm()) DockClient(c, TAlign::Left, nullptr);
    }
    Root->ShareEvenly();
  } catch (...) {
    EndLayoutUpdate();
    throw;
  }
  EndLayoutUpdate();
}

TFlexDockTree::~TFlexDockTree() = default;

TFlexDockZone* TFlexDockTree::NewZone() {
  zones_.push_back(std::make_unique<TFlexDockZone>(this));
  zones_.back()->poolIndex_ = zones_.size() - 1;
  return zones_.back().get();
}

void TFlexDockTree::FreeZone(TFlexDockZone* zone) {
  if (!zone) return;
  if (ReplacingZone == zone) ReplacingZone = nullptr;
  if (DragZone == zone) DragZone = nullptr;
  if (Root == zone) Root = nullptr;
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

void TFlexDockTree::BeginLayoutUpdate() { ++UpdateDepth; }

void TFlexDockTree::EndLayoutUpdate() {
  if (--UpdateDepth <= 0) {
    UpdateDepth = 0;
    RefreshAllZones();
  }
}

TRect TFlexDockTree::GetClientBounds(IDockControl* form) const {
  const TFlexDockZone* z = FindClientZone(form);
  if (!z) return {};
  const int left = z->Left(), top = z->Top();
  return {left, top, left + z->Width(), top + z->Height()};
}

void TFlexDockTree::SetReplacingClient(IDockControl* form) { ReplacingZone = FindClientZone(form); }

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
  if (!form || !Root) return nullptr;
  std::vector<TFlexDockZone*> pending{Root};
  while (!pending.empty()) {
    TFlexDockZone* z = pending.back();
    pending.pop_back();
    for (; z; z = z->NextSibling) {
      if (z->Client == form) return z;
      if (z->FirstChild) pending.push_back(z->FirstChild);
    }
  }
  return nullptr;
}

void TFlexDockTree::PlaceZone(TFlexDockZone* zone) {
  if (UpdateDepth == 0) zone->PlaceClient();
}

void TFlexDockTree::RefreshAllZones() {
  if (UpdateDepth == 0 && Site.DockClientCount() > 0)
    ForEachZoneFrom(Root, [this](TFlexDockZone* z) { PlaceZone(z); });
}

void TFlexDockTree::FreeZoneSubtree(TFlexDockZone* zone) {
  if (!zone) return;
  if (zone->Parent && zone->Parent->FirstChild == zone) zone->Parent->FirstChild = zone->NextSibling;
  if (zone->PrevSibling) zone->PrevSibling->NextSibling = zone->NextSibling;
  if (zone->NextSibling) zone->NextSibling->PrevSibling = zone->PrevSibling;
  zone->NextSibling = zone->PrevSibling = nullptr;
  std::vector<TFlexDockZone*> doomed{zone};
  for (std::size_t i = 0; i < doomed.size(); ++i)
    for (TFlexDockZone* c = doomed[i]->FirstChild; c; c = c->NextSibling) doomed.push_back(c);
  for (TFlexDockZone* z : doomed) FreeZone(z);
}

// ---------------------------------------------------------------------------
// Docking

void TFlexDockTree::DockClient(IDockControl* form, TAlign align, IDockControl* dropForm) {
  if (!form) return;
  if (!form->IsForm()) throw EDockError("Docked control must be a form");
  if (ReplacingZone) {
    // The marked zone takes the form back even while it is hidden, so that a
    // hidden form keeps its place (and a loaded layout its hidden zones).
    TFlexDockZone* held = FindClientZone(form);
    if (held && held != ReplacingZone) DetachZone(held);
    if (ReplacingZone) {
      ReplacingZone->Client = form;
      ReplacingZone->PlaceClient();
    }
    Site.Invalidate();
    return;
  }
  // While a layout is being read there is no tree yet to put a new zone in.
  if (!form->Visible() || !Root) return;
  // A form docked again is first taken out, also when it is the only one.
  if (TFlexDockZone* held = FindClientZone(form)) DetachZone(held);

  if (!Root->FirstChild) {
    const TRect r = Site.ClientRect();
    const int w = r.Right - r.Left;
    int h = r.Bottom - r.Top;
    if (h == 0) h = form->UndockHeight();
    TRect bounds{r.Left, r.Top, r.Left + w, r.Top + h};
    ReserveGrabber(form, bounds);
    form->SetBounds(bounds);
    TFlexDockZone* z = NewZone();
    z->Client = form;
    z->Parent = Root;
    Root->FirstChild = z;
  } else {
    // alCustom has no side either; like alNone and alClient it docks on the right.
    if (align != TAlign::Top && align != TAlign::Bottom && align != TAlign::Left && align != TAlign::Right)
      align = TAlign::Right;
    TFlexDockZone* dropZone = FindClientZone(dropForm);
    // A hidden drop zone reads as empty: a new parent in its place would have
    // no room, so the form goes beside the whole tree instead.
    if (dropZone && !dropZone->Visible()) dropZone = nullptr;
    O want = SideBySide ? O::Vertical : InsertOrientation(align);
    if (Root->ChildCount() == 1) {
      // The one child fills the site; the root takes the site's size.
      const TRect r = Site.ClientRect();
      Root->Orientation = want;
      if (want == O::Horizontal) {
        Root->Limit = r.Width();
        RootAxisExtent = r.Height();
      } else if (want == O::Vertical) {
        Root->Limit = r.Height();
        RootAxisExtent = r.Width();
      }
    }
    TFlexDockZone* zone = NewZone();
    zone->Client = form;
    const O current = dropZone && dropZone->Parent ? dropZone->Parent->Orientation : Root->Orientation;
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
    zone->Parent = Root;
    TFlexDockZone* last = after ? Root->LastChild() : nullptr;
    if (last) {
      last->NextSibling = zone;
      zone->PrevSibling = last;
    } else {
      zone->NextSibling = Root->FirstChild;
      if (Root->FirstChild) Root->FirstChild->PrevSibling = zone;
      Root->FirstChild = zone;
    }
  } else if (after) {
    zone->Parent = sibling->Parent;
    zone->PrevSibling = sibling;
    zone->NextSibling = sibling->NextSibling;
    if (sibling->NextSibling) sibling->NextSibling->PrevSibling = zone;
    sibling->NextSibling = zone;
  } else {
    zone->Parent = sibling->Parent;
    zone->NextSibling = sibling;
    zone->PrevSibling = sibling->PrevSibling;
    if (sibling->PrevSibling)
      sibling->PrevSibling->NextSibling = zone;
    else if (sibling->Parent)
      sibling->Parent->FirstChild = zone;
    sibling->PrevSibling = zone;
  }
  // Linked in without any extent yet, so that its neighbours' spans read as
  // they were until the share.
  zone->Limit = zone->PrevSibling ? zone->PrevSibling->EffectiveLimit() : zone->Parent->Origin(zone->Parent->Orientation);
  zone->Parent->ShareEvenly();
  zone->Parent->RepairChildLimits();
}

void TFlexDockTree::InsertUnderNewParent(TFlexDockZone* zone, TFlexDockZone* sibling,
                                         TDockOrientation orientation, bool after) {
  TFlexDockZone* p = NewZone();
  p->Orientation = orientation;
  auto adopt = [&](TFlexDockZone* first, TFlexDockZone* second) {
    p->FirstChild = first;
    first->Parent = second->Parent = p;
    first->PrevSibling = nullptr;
    first->NextSibling = second;
    second->PrevSibling = first;
    second->NextSibling = nullptr;
  };
  if (sibling) {
    p->Limit = sibling->EffectiveLimit();
    p->Parent = sibling->Parent;
    p->PrevSibling = sibling->PrevSibling;
    p->NextSibling = sibling->NextSibling;
    if (p->PrevSibling)
      p->PrevSibling->NextSibling = p;
    else if (p->Parent)
      p->Parent->FirstChild = p;
    if (p->NextSibling) p->NextSibling->PrevSibling = p;
    after ? adopt(sibling, zone) : adopt(zone, sibling);
  } else {
    // The new form goes beside the whole tree: the old tree is squeezed into
    // half of the new root's axis (the second half when the form goes first).
    TFlexDockZone* oldRoot = Root;
    p->Limit = RootAxisExtent;
    RootAxisExtent = oldRoot->Limit;
    after ? adopt(oldRoot, zone) : adopt(zone, oldRoot);
    Root = p;
    const int start = SiteStart(orientation);
    ForEachZoneFrom(p->FirstChild, [&](TFlexDockZone* z) {
      if (z->Parent && z->Parent->Orientation == orientation)
        z->Limit = start + HalveRoundingToEven(z->EffectiveLimit() - start);
    });
    if (!after) {
      // Half of the extent along the new root's axis, where the old tree now starts.
      const int shift = RootAxisExtent / 2;
      ForEachZoneFrom(p->FirstChild, [&](TFlexDockZone* z) {
        if (z != Root && z->Parent && z->Parent->Orientation == orientation)
          z->Limit = z->EffectiveLimit() + shift;
      });
      zone->Limit = start + shift;
    }
    ForEachZoneFrom(Root, [this](TFlexDockZone* z) { PlaceZone(z); });
  }
  p->ShareEvenly();
  p->RepairChildLimits();
  ForEachZoneFrom(Root, [this](TFlexDockZone* z) { PlaceZone(z); });
}

void TFlexDockTree::DetachZone(TFlexDockZone* z) {
  if (!z) throw EDockError(std::string(kRemoveError) + " - Dock zone not found");
  if (!z->Client) throw EDockError(std::string(kRemoveError) + " - Dock zone has no control");
  TFlexDockZone* parent = z->Parent;
  auto place = [this](TFlexDockZone* w) { PlaceZone(w); };
  if (!parent) {
    // Only a damaged tree has a form at its root; it simply lets go of it.
    z->Client = nullptr;
    return;
  }
  const int n = parent->ChildCount();
  if (n == 1) {
    parent->FirstChild = nullptr;
    if (parent == Root) Root->Orientation = O::None;
  } else if (n == 2) {
    TFlexDockZone* s = z->PrevSibling ? z->PrevSibling : z->NextSibling;
    if (!s->FirstChild) {
      if (parent == Root) {
        const int end = SiteStart(Root->Orientation) + Root->Extent();
        s->PrevSibling = s->NextSibling = nullptr;
        Root->FirstChild = s;
        s->Limit = end;
        s->PlaceClient();
      } else {
        // The parent becomes the leaf of the remaining form.
        parent->Orientation = O::None;
        parent->Client = s->Client;
        parent->FirstChild = nullptr;
        const bool wasReplacing = ReplacingZone == s;
        FreeZone(s);
        if (wasReplacing) ReplacingZone = parent;
      }
      ForEachZoneFrom(parent, place);
    } else if (parent == Root) {
      // s becomes the root and takes the whole site along the old root's axis.
      const O axis = Root->Orientation;
      s->ExtendLimit(SiteStart(axis) + RootAxisExtent);
      s->Limit = RootAxisExtent;
      RootAxisExtent = Root->Limit;
      TFlexDockZone* old = Root;
      old->FirstChild = nullptr;
      s->Parent = s->PrevSibling = s->NextSibling = nullptr;
      Root = s;
      FreeZone(old);
      RefreshAllZones();
    } else {
      // s's children take the parent's place in the grandparent; the rows (or
      // columns) inside them stretch over the space that z leaves.
      TFlexDockZone* g = parent->Parent;
      s->ExtendLimit(parent->ChildrenEnd());
      TFlexDockZone* first = s->FirstChild;
      TFlexDockZone* last = s->LastChild();
      for (TFlexDockZone* c = first; c; c = c->NextSibling) c->Parent = g;
      first->PrevSibling = parent->PrevSibling;
      if (parent->PrevSibling)
        parent->PrevSibling->NextSibling = first;
      else
        g->FirstChild = first;
      last->NextSibling = parent->NextSibling;
      if (parent->NextSibling) parent->NextSibling->PrevSibling = last;
      ForEachZoneFrom(g, place);
      s->FirstChild = nullptr;
      parent->FirstChild = nullptr;
      FreeZone(s);
      FreeZone(parent);
    }
  } else {
    if (TFlexDockZone* p = z->PrevSibling) {
      const int limit = z->EffectiveLimit();
      TFlexDockZone* shown = z->NextVisible() ? nullptr : z->PrevVisible();
      p->NextSibling = z->NextSibling;
      if (z->NextSibling) z->NextSibling->PrevSibling = p;
      p->ExtendLimit(limit);
      // Behind hidden neighbours the space still goes to the previous form on screen.
      if (shown && shown != p) shown->ExtendLimit(limit);
      p->PlaceClient();
    } else {
      parent->FirstChild = z->NextSibling;
      z->NextSibling->PrevSibling = nullptr;
      z->NextSibling->PlaceClient();
    }
    ForEachZoneFrom(parent, place);
  }
  FreeZone(z);
}

void TFlexDockTree::UndockClient(IDockControl* form) {
  TFlexDockZone* z = FindClientZone(form);
  if (!z) return;
  if (z == ReplacingZone)
    z->Client = nullptr;
  else
    DetachZone(z);
  form->SetZoneOrientation(O::None);
  Site.Invalidate();
}

void TFlexDockTree::RefitToSite(bool force) {
  if (Site.Loading() || !Root || Site.VisibleDockClientCount() == 0) return;
  const TRect r = Site.ClientRect();
  if (!force && r == LastClientRect) return;
  LastClientRect = r;
  if (Root->Orientation == O::Horizontal) {
    Root->Limit = r.Right - r.Left;
    RootAxisExtent = r.Bottom - r.Top;
  } else if (Root->Orientation == O::Vertical) {
    Root->Limit = r.Bottom - r.Top;
    RootAxisExtent = r.Right - r.Left;
  }
  if (Site.DockClientCount() > 0) {
    StretchLastZones(nullptr);
    // A site that shrank below its inner limits would push forms out of it,
    // or leave a last zone thinner than any splitter drag can make one (the
    // grabber depth less the half splitter); such zones share evenly again.
    Root->RepairChildLimits(GrabberDepth - SplitterWidth / 2);
    if (UpdateDepth == 0) ForEachZoneFrom(Root, [this](TFlexDockZone* z) { PlaceZone(z); });
  }
}

void TFlexDockTree::StretchLastZones(TFlexDockZone* zone) {
  if (!zone) zone = Root ? Root->FirstChild : nullptr;
  std::vector<TFlexDockZone*> pending;
  if (zone) pending.push_back(zone);
  while (!pending.empty()) {
    TFlexDockZone* z = pending.back();
    pending.pop_back();
    TFlexDockZone* next = z->NextVisible();
    if (!next && z != Root && z->Parent && z->Visible())
      z->Limit = z->Parent == Root ? SiteStart(Root->Orientation) + RootAxisExtent : z->Parent->ChildrenEnd();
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
    const TFlexDockZone* z = Root && Root->FirstVisibleChild() ? FindZoneAt({b.Left, b.Top}, hit) : nullptr;
    IDockControl* dropForm = z ? z->Client : nullptr;
    DockClient(form, GuessInsertAlign(form, dropForm), dropForm);
  }
}

void TFlexDockTree::CollapseZone(TFlexDockZone* z) {
  z->SavedSize = z->HasAxis() ? z->Limit - z->Begin() : 0;
  if (z->Parent && !z->Parent->Visible()) CollapseZone(z->Parent);
  if (TFlexDockZone* p = z->PrevVisible()) p->ExtendLimit(z->Limit);
  if (z->Parent) ForEachZoneFrom(z->Parent, [this](TFlexDockZone* w) { PlaceZone(w); });
}

void TFlexDockTree::RestoreZone(TFlexDockZone* z) {
  TFlexDockZone* parent = z->Parent;
  if (!parent) return;
  if (parent != Root && parent->VisibleChildCount() == 1) RestoreZone(parent);
  const int room = GrabberDepth + SplitterWidth + 14;
  const int saved = z->SavedSize;
  if (parent->VisibleChildCount() == 1 || saved == 0) {
    parent->ShareEvenly();
  } else if (TFlexDockZone* p = z->PrevVisible()) {
    const int pLimit = p->EffectiveLimit();
    if (pLimit - p->Begin() - saved < room) {
      parent->ShareEvenly();
    } else {
      // p shrinks: rows or columns nested in it that no longer fit are
      // caught by the repair; z grows back to p's old edge.
      p->Limit = pLimit - saved;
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
