// The interactive side of the dock tree: what lies under a point of the site,
// splitter dragging, the drop preview and the grabber geometry. Drawing,
// mouse capture and message cracking stay on the Win32 side.
#include <algorithm>

#include "docking/uFlexDockManager.h"

namespace {
using O = TDockOrientation;
}

IDockControl* TFlexDockTree::HitTestClient(TPoint p, TDockHit& hit) const {
  const TFlexDockZone* z = HitTestZone(p, hit);
  return z ? z->client_ : nullptr;
}

// Docked forms are asked first and the zone tree only when none holds the point, so grabbers and
// splitters are found in the gaps the forms leave. A null result still carries a meaning in hit,
// which starts as Nowhere.
TFlexDockZone* TFlexDockTree::HitTestZone(TPoint p, TDockHit& hit) const {
  hit = TDockHit::Nowhere;
  // The topmost shown control whose client area holds the point.
  for (int i = Site.ControlCount() - 1; i >= 0; --i) {
    IDockControl* c = Site.Control(i);
    if (!c || !c->Visible() || !c->Showing()) continue;
    const TRect b = c->Bounds();
    // Only the client area counts, measured from the top left corner of the bounds. A point on the
    // rest of the form falls through to the next control and then to the zones.
    if (!TRect{b.Left, b.Top, b.Left + c->ClientWidth(), b.Top + c->ClientHeight()}.Contains(p)) continue;
    if (c->HostDockSite() != &Site) return nullptr; // a control of the site that is not docked in it
    hit = TDockHit::Client;
    return FindClientZone(c);
  }
  if (!root_ || !root_->FirstVisibleChild()) return nullptr;
  return FindZoneAt(p, hit);
}

// The first match wins. The splitter band of a zone is tested before its grabber, and a Border hit
// may return an inner zone, which has no client.
TFlexDockZone* TFlexDockTree::FindZoneAt(TPoint p, TDockHit& hit) const {
  hit = TDockHit::Nowhere;
  if (!root_) return nullptr;
  // Depth first: a zone, then the visible siblings after it, then its children.
  std::vector<TFlexDockZone*> pending;
  if (TFlexDockZone* first = root_->FirstVisibleChild()) pending.push_back(first);
  while (!pending.empty()) {
    TFlexDockZone* z = pending.back();
    pending.pop_back();
    const O po = z->parent_ ? z->parent_->orientation_ : O::None;
    const int limit = z->EffectiveLimit();
    // A limit is the far edge of the zone along its parent's axis, and the splitter lies just
    // inside it, both ends included. With a limit of 200 and a SplitterWidth of 4, positions 196
    // to 200 hit the bar.
    if ((po == O::Horizontal && limit - SplitterWidth <= p.Y && p.Y <= limit) ||
        (po == O::Vertical && limit - SplitterWidth <= p.X && p.X <= limit)) {
      hit = TDockHit::Border;
      return z;
    }
    if (z->client_) {
      const TRect b = z->client_->Bounds();
      const int left = z->Left(), top = z->Top();
      if (grabberAtTop_) {
        if (top <= p.Y && p.Y <= top + GrabberDepth && left <= p.X && p.X <= left + z->Width()) {
          // The close box takes the last pixels before the form's right edge: with b.Right at 300,
          // an X of 286 is Close and 285 is still Caption.
          hit = p.X > b.Right - 15 ? TDockHit::Close : TDockHit::Caption;
          return z;
        }
      } else if (left <= p.X && p.X <= left + GrabberDepth && top <= p.Y && p.Y <= top + z->Height()) {
        hit = p.Y < b.Top + 15 ? TDockHit::Close : TDockHit::Caption;
        return z;
      }
    }
    // The children are pushed before the sibling because the last entry pushed is the first one
    // taken.
    if (TFlexDockZone* c = z->FirstVisibleChild()) pending.push_back(c);
    if (TFlexDockZone* n = z->NextVisible()) pending.push_back(n);
  }
  return nullptr;
}

// Finds the nearest limit ahead of the splitter. Zones elsewhere in the tree that divide the same
// axis count too: with this limit at 100, the next zone ending at 300 and another limit at 250,
// the result is 250.
int TFlexDockTree::NextSplitterLimit(const TFlexDockZone* zone) const {
  const int limit = zone->EffectiveLimit();
  // A hidden next sibling reads as empty (its limit is this zone's), which
  // would pin the splitter; the bound is the next zone on screen.
  const TFlexDockZone* next = zone->NextVisible();
  int result = next ? next->EffectiveLimit() : limit + zone->Extent();
  const O axis = zone->parent_ ? zone->parent_->orientation_ : O::None;
  for (const auto& owned : zones_) {
    const TFlexDockZone* w = owned.get();
    if (w == zone || !w->parent_ || w->parent_->orientation_ != axis) continue;
    if (w->client_ && !w->client_->Visible()) continue;
    const int l = w->EffectiveLimit();
    if (l > limit) result = std::min(result, l);
  }
  return result;
}

// Changes only the coordinate along the parent's axis and keeps GrabberDepth free on both sides.
// With a zone starting at 0, a next limit of 300 and a depth of 20, the position stays within 20
// to 280.
TPoint TFlexDockTree::ClampSplitterPos(const TFlexDockZone* zone, TPoint p) const {
  const bool rows = zone->parent_ && zone->parent_->orientation_ == O::Horizontal;
  int& c = rows ? p.Y : p.X;
  const int low = (rows ? zone->Top() : zone->Left()) + GrabberDepth;
  if (c <= low) c = low;
  const int high = NextSplitterLimit(zone) - GrabberDepth;
  if (c >= high) c = high; // wins when the zones are too small for both
  return p;
}

// The press position is kept unclamped; MoveSplitterDrag clamps each later one. No limit changes
// until EndSplitterDrag.
void TFlexDockTree::BeginSplitterDrag(TFlexDockZone* zone, TPoint p) {
  dragZone_ = zone;
  dragPos_ = p;
}

void TFlexDockTree::MoveSplitterDrag(TPoint p) {
  if (dragZone_) dragPos_ = ClampSplitterPos(dragZone_, p);
}

void TFlexDockTree::EndSplitterDrag() {
  TFlexDockZone* z = dragZone_;
  if (!z) return;
  const bool rows = z->parent_ && z->parent_->orientation_ == O::Horizontal;
  // dragPos_ is the middle of the bar while a limit is its far edge: a position of 150 with a
  // width of 4 gives a limit of 152.
  z->limit_ = (rows ? dragPos_.Y : dragPos_.X) + SplitterWidth / 2;
  // The last zones take their end from their parent, so they must follow the new limit before the
  // repair checks them and the forms are placed.
  StretchLastZones(z->parent_);
  // The clamp keeps the bar off the limits ahead of it, not off the rows or
  // columns nested inside the zone it shrinks; those that no longer fit share.
  if (z->parent_) z->parent_->RepairChildLimits();
  ForEachZoneFrom(z->parent_, [this](TFlexDockZone* w) { PlaceZone(w); });
  // Cleared before the callback, so that a handler finds the drag finished and the forms placed.
  dragZone_ = nullptr;
  if (OnSplitterDragged) OnSplitterDragged(*this);
}

TRect TFlexDockTree::SplitterBarRect() const {
  const TFlexDockZone* z = dragZone_;
  if (!z) return {};
  const int half = SplitterWidth / 2;
  if (z->parent_ && z->parent_->orientation_ == O::Horizontal) {
    const int left = z->Left();
    // The far edge adds the full width to the near one, so an odd width loses no pixel: a width of
    // 5 at 150 spans 148 to 153.
    return {left, dragPos_.Y - half, left + z->Width(), dragPos_.Y - half + SplitterWidth};
  }
  const int top = z->Top();
  return {dragPos_.X - half, top, dragPos_.X - half + SplitterWidth, top + z->Height()};
}

// The preview is built in site coordinates and returned in screen coordinates. It halves the drop
// form when that form is tiled among at least two visible ones, and otherwise the site.
TRect TFlexDockTree::ComputeDropRect(IDockControl*, IDockControl* dropForm, TAlign align) const {
  const int n = Site.VisibleDockClientCount();
  TRect r;
  if (dropForm && dropForm->ZoneOrientation() != O::None && n >= 2) {
    const TRect b = dropForm->Bounds();
    int x = b.Left, y = b.Top, w = b.Width(), h = b.Height();
    if (align == TAlign::Left || align == TAlign::Right) w /= 2;
    if (align == TAlign::Top || align == TAlign::Bottom) h /= 2;
    if (align == TAlign::Bottom) y += h;
    // w is already halved here: a form from 100 to 300 gives a preview from 200 to 300.
    if (align == TAlign::Right) x += w;
    r = {x, y, x + w, y + h};
  } else {
    const TRect c = Site.ClientRect();
    r = {0, 0, c.Width(), c.Height()};
    // An empty site is previewed whole, since the first form fills it whatever the alignment.
    if (n > 0) {
      switch (align) {
      case TAlign::Top:
        r.Bottom /= 2;
        break;
      case TAlign::Bottom:
        r.Top = r.Bottom / 2;
        break;
      case TAlign::Left:
        r.Right /= 2;
        break;
      case TAlign::Right:
        r.Left = r.Right / 2;
        break;
      default:
        break;
      }
    }
  }
  const TPoint tl = Site.ClientToScreen({r.Left, r.Top});
  const TPoint br = Site.ClientToScreen({r.Right, r.Bottom});
  return {tl.X, tl.Y, br.X, br.Y};
}

TRect TFlexDockTree::FrameRect(IDockControl* form) const {
  const TRect r = form->Bounds();
  TRect r1 = r;
  ReserveGrabber(form, r1);
  TRect f;
  // PlaceClient moved the form inward by the grabber strip; mirroring the reserve gets back to the
  // outer edge. A form top of 100 becomes 112 in r1, and 2 * 100 - 112 gives 88.
  f.Left = 2 * r.Left - r1.Left;
  f.Top = 2 * r.Top - r1.Top;
  f.Right = r1.Right - 2 * (r.Width() - (r1.Right - f.Left));
  f.Bottom = r1.Bottom - 2 * (r.Height() - (r1.Bottom - f.Top));
  return f;
}

std::vector<TFlexDockTree::TGrabberFrame> TFlexDockTree::GrabberFrames() const {
  std::vector<TGrabberFrame> frames;
  for (int i = 0; i < Site.ControlCount(); ++i) {
    IDockControl* c = Site.Control(i);
    if (c && c->Visible() && c->HostDockSite() == &Site) frames.push_back({c, FrameRect(c)});
  }
  return frames;
}

TFlexDockTree::TGrabberLayout TFlexDockTree::GrabberLayout(const TRect& f) const {
  const int g = GrabberDepth;
  const TAlign align = Site.Align();
  TGrabberLayout out;
  int x, y;
  if (align == TAlign::Top || align == TAlign::Bottom) {
    x = f.Left + 1;
    y = f.Top + 1;
    // The close box ends at f.Top + g - 1, so the bars start two pixels below it.
    out.Bars[0] = {f.Left + 3, f.Top + g + 1, f.Left + 5, f.Bottom - 2};
    out.Bars[1] = {f.Left + 6, f.Top + g + 1, f.Left + 8, f.Bottom - 2};
  } else {
    x = f.Right - g + 1;
    y = f.Top + 1;
    out.Bars[0] = {f.Left + 2, f.Top + 3, f.Right - g - 2, f.Top + 5};
    out.Bars[1] = {f.Left + 2, f.Top + 6, f.Right - g - 2, f.Top + 8};
  }
  out.CloseBox = {x, y, x + g - 2, y + g - 2};
  return out;
}

std::optional<TDockCursor> TFlexDockTree::SplitterCursorAt(TPoint p) const {
  TDockHit hit;
  const TFlexDockZone* z = HitTestZone(p, hit);
  if (hit != TDockHit::Border || !z) return std::nullopt;
  switch (z->parent_ ? z->parent_->orientation_ : O::None) {
  // Rows are divided by a bar that moves up and down, hence the vertical split cursor.
  case O::Horizontal:
    return TDockCursor::VSplit;
  case O::Vertical:
    return TDockCursor::HSplit;
  default:
    return TDockCursor::Default;
  }
}

// True is returned only for a press on a caption. A press on a border starts the splitter drag and
// still returns false.
bool TFlexDockTree::LeftButtonDown(TPoint p, bool doubleClickQueued) {
  TDockHit hit;
  TFlexDockZone* z = HitTestZone(p, hit);
  if (!z) return false;
  if (hit == TDockHit::Border) {
    BeginSplitterDrag(z, p);
    return false;
  }
  if (hit == TDockHit::Caption && z->client_) {
    IDockControl* form = z->client_;
    if (!doubleClickQueued) form->SetFocus();
    if (form->DocksByAutomaticDrag()) form->BeginDrag();
    return true;
  }
  return false;
}

void TFlexDockTree::LeftButtonUp(TPoint p) {
  TDockHit hit;
  TFlexDockZone* z = HitTestZone(p, hit);
  // LeftButtonDown does nothing for the close box; the form closes on release. The zone is not
  // used after Close, which may lead to its removal from the tree.
  if (z && hit == TDockHit::Close && z->client_) z->client_->Close();
}

void TFlexDockTree::LeftButtonDoubleClick(TPoint p) {
  TDockHit hit;
  TFlexDockZone* z = HitTestZone(p, hit);
  if (z && hit == TDockHit::Caption && z->client_) {
    IDockControl* form = z->client_;
    // The first click may already have begun a drag in LeftButtonDown, so it is cancelled before
    // the form is docked elsewhere.
    form->CancelDrag();
    form->ManualDock(nullptr, nullptr, TAlign::Top);
  }
}

bool TFlexDockTree::HintAt(TPoint p, std::wstring& text, TRect& cursorRect) const {
  TDockHit hit;
  IDockControl* form = HitTestClient(p, hit);
  // Tested before the form, because the border of an inner zone comes without one. The empty text
  // goes with a true result, and cursorRect stays as the caller set it.
  if (hit == TDockHit::Border) {
    text.clear();
    return true;
  }
  if ((hit == TDockHit::Caption || hit == TDockHit::Close) && form) {
    text = form->Caption();
    cursorRect = FrameRect(form);
    return true;
  }
  return false;
}
