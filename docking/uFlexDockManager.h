#pragma once
// The flex dock tree: the dock manager that tiles the forms docked into a dock
// site. Leaf zones hold one form each; inner zones split their area into rows
// (horizontal) or columns (vertical). A zone's Limit is its far edge along its
// parent's axis, as a position in the site's client coordinates, so the forms'
// bounds follow from the limits alone.
//
// The interactive side (hit testing, splitter dragging, drop preview, grabber
// geometry) is implemented in DockSiteGeometry.cpp; saving and loading the
// layout in DockLayoutStream.cpp. Layout updates nest through
// TDockLayoutUpdate (DockInterfaces.h), so every begin has its end.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "docking/DockInterfaces.h"
#include "startup/OsServices.h"

class TFlexDockTree;

// What lies under a point of the site; the values are the platform's hit-test
// codes, which the site's message handling hands on.
enum class TDockHit { Nowhere = 0, Client = 1, Caption = 2, Border = 18, Close = 20 };

// Cursor over a splitter: VSplit for a bar between rows, HSplit between columns.
enum class TDockCursor { Default, VSplit, HSplit };

// One zone of the tree. Read-only from outside: only its tree links, moves
// and frees zones.
class TFlexDockZone {
public:
  explicit TFlexDockZone(TFlexDockTree* tree) : tree_(tree) {}
  TFlexDockZone(const TFlexDockZone&) = delete;
  TFlexDockZone& operator=(const TFlexDockZone&) = delete;

  IDockControl* Client() const { return client_; } // the form of a leaf zone
  TFlexDockZone* FirstChild() const { return firstChild_; }
  TFlexDockZone* NextSibling() const { return nextSibling_; }
  TFlexDockZone* PrevSibling() const { return prevSibling_; }
  TFlexDockZone* Parent() const { return parent_; }
  TDockOrientation Orientation() const { return orientation_; }
  // Far edge along the parent's axis; for the root its extent across its own
  // orientation. As stored; geometry reads EffectiveLimit.
  std::int32_t Limit() const { return limit_; }
  // Extent the zone had when its form was hidden.
  std::int32_t SavedSize() const { return savedSize_; }

  // Derived quantities.
  bool Visible() const;
  int ChildCount() const;
  int VisibleChildCount() const;
  TFlexDockZone* FirstVisibleChild() const;
  TFlexDockZone* NextVisible() const;
  TFlexDockZone* PrevVisible() const;
  TFlexDockZone* LastChild() const;
  bool HasAxis() const;
  int Origin(TDockOrientation axis) const;
  int Size(TDockOrientation axis) const;
  int Left() const { return Origin(TDockOrientation::Vertical); }
  int Top() const { return Origin(TDockOrientation::Horizontal); }
  int Width() const { return Size(TDockOrientation::Vertical); }
  int Height() const { return Size(TDockOrientation::Horizontal); }
  // Along the parent's axis (the root's own); EDockError with an empty message
  // when that axis is unset.
  int Begin() const;
  int Extent() const;
  // The stored limit, except that a hidden zone reads as empty (its begin).
  int EffectiveLimit() const;
  // Where this zone's children end along its own orientation: its origin
  // plus its size, a site position like every limit.
  int ChildrenEnd() const;

private:
  friend class TFlexDockTree;

  void PlaceClient();
  void ShareEvenly();
  // Shares the children evenly when one lies outside this zone or is shown
  // with less than minExtent, then repairs each child's own children.
  void RepairChildLimits(int minExtent = 1);
  void ExtendLimit(int value);
  bool AttachByName(const std::wstring& name);

  IDockControl* client_ = nullptr;
  TFlexDockZone* firstChild_ = nullptr;
  TFlexDockZone* nextSibling_ = nullptr;
  TDockOrientation orientation_ = TDockOrientation::None;
  TFlexDockZone* parent_ = nullptr;
  TFlexDockZone* prevSibling_ = nullptr;
  TFlexDockTree* tree_;
  std::int32_t limit_ = 0;
  std::int32_t savedSize_ = 0;
  std::size_t poolIndex_ = 0;
};

// The dock manager of one site. The site's docking machinery calls the
// IDockManager operations; the site's own window (a Win32 adapter in
// docking/win/ that implements IDockSite, its docked forms IDockControl)
// hands its mouse, cursor and hint messages to the site-input decisions
// below, and draws what they describe. Everything else is the tree's own.
class TFlexDockTree : public IDockManager {
public:
  // Docks the forms that the site already holds (each alLeft, inside one
  // layout update).
  TFlexDockTree(IDockSite& site, ICodePage& codePage);
  ~TFlexDockTree() override;
  TFlexDockTree(const TFlexDockTree&) = delete;
  TFlexDockTree& operator=(const TFlexDockTree&) = delete;

  IDockSite& Site;
  int SplitterWidth = 4;
  int GrabberDepth = 12;
  // Every insertion makes a column, whatever the drop's alignment.
  bool SideBySide = false;
  std::function<void(TFlexDockTree&)> OnSplitterDragged;

  // Grabbers on the top edge of each form (else on the left), decided by the
  // site's alignment when the tree was made.
  bool GrabberAtTop() const { return grabberAtTop_; }
  const TFlexDockZone* Root() const { return root_; }
  int RootAxisExtent() const { return rootAxisExtent_; }
  // Nesting of layout updates; no form is moved while it is not 0.
  int UpdateDepth() const { return updateDepth_; }
  int ZoneCount() const { return static_cast<int>(zones_.size()); }
  TFlexDockZone* FindClientZone(IDockControl* form) const;

  // Dock manager contract.
  void BeginLayoutUpdate() override;
  void EndLayoutUpdate() override;
  TRect GetClientBounds(IDockControl* form) const override;
  void DockClient(IDockControl* form, TAlign align, IDockControl* dropForm) override;
  void LoadLayout(TDockStream& stream) override;
  TRect ComputeDropRect(IDockControl* form, IDockControl* dropForm, TAlign align) const override;
  void UndockClient(IDockControl* form) override;
  void RefitToSite(bool force) override;
  void SaveLayout(TDockStream& stream) const override;
  void SetReplacingClient(IDockControl* form) override;

  virtual void ReserveGrabber(IDockControl* form, TRect& rect) const;
  // A docked form was hidden or shown; a form of the site shown without a
  // zone is docked where it stands.
  void ClientVisibilityChanged(IDockControl* form, bool visible);
  TAlign GuessInsertAlign(IDockControl* form, IDockControl* dropForm) const;

  // Site input and painting geometry (DockSiteGeometry.cpp).
  virtual IDockControl* HitTestClient(TPoint p, TDockHit& hit) const;
  // The decisions of the site's message hook; the Win32 side cracks the
  // messages, captures the mouse and draws the bar.
  std::optional<TDockCursor> SplitterCursorAt(TPoint p) const;
  // Left button pressed: begins a splitter drag (DragZone set) or, on a
  // grabber, focuses the form (unless its double click is already queued)
  // and starts dragging it. True when the site's own handling must not run.
  bool LeftButtonDown(TPoint p, bool doubleClickQueued);
  // Left button released outside a splitter drag: a close box closes its form.
  void LeftButtonUp(TPoint p);
  // Double click on a grabber floats the form.
  void LeftButtonDoubleClick(TPoint p);
  // The hint over the site: false leaves it to the site; otherwise text (empty
  // over a splitter) and the rectangle in which it stays.
  bool HintAt(TPoint p, std::wstring& text, TRect& cursorRect) const;
  // A splitter drag: the zone whose far splitter is dragged (null when idle)
  // and where the bar is, in site client coordinates.
  const TFlexDockZone* DragZone() const { return dragZone_; }
  TPoint DragPos() const { return dragPos_; }
  void MoveSplitterDrag(TPoint p);
  // Stores the dragged limit, re-places the forms and raises OnSplitterDragged.
  void EndSplitterDrag();
  // The XOR bar at DragPos, in site client coordinates.
  TRect SplitterBarRect() const;
  // The frame that PaintGrabber gets for a docked form.
  TRect FrameRect(IDockControl* form) const;
  struct TGrabberFrame {
    IDockControl* Form;
    TRect Frame;
  };
  // Visible forms docked in the site, in child order, with their frames.
  std::vector<TGrabberFrame> GrabberFrames() const;
  struct TGrabberLayout {
    TRect CloseBox;
    TRect Bars[2]; // each drawn light on its top-left, dark on its bottom-right
  };
  TGrabberLayout GrabberLayout(const TRect& frame) const;

private:
  friend class TFlexDockZone;
  static constexpr std::int32_t kStreamVersion = 0x00040000;

  // Tree walks. ForEachZoneFrom runs the action on start, on the siblings
  // after it and on everything below them.
  template <class Action> void ForEachZoneFrom(TFlexDockZone* start, Action action);
  void PlaceZone(TFlexDockZone* zone);
  void RefreshAllZones();
  void FreeZoneSubtree(TFlexDockZone* zone);

  void InsertBeside(TFlexDockZone* zone, TFlexDockZone* sibling, bool after);
  void InsertUnderNewParent(TFlexDockZone* zone, TFlexDockZone* sibling, TDockOrientation orientation,
                            bool after);
  void DetachZone(TFlexDockZone* zone);
  void StretchLastZones(TFlexDockZone* zone);
  void CollapseZone(TFlexDockZone* zone);
  void RestoreZone(TFlexDockZone* zone);

  TFlexDockZone* HitTestZone(TPoint p, TDockHit& hit) const;
  // The zone part of the hit test: splitters and grabbers only.
  TFlexDockZone* FindZoneAt(TPoint p, TDockHit& hit) const;
  int NextSplitterLimit(const TFlexDockZone* zone) const;
  TPoint ClampSplitterPos(const TFlexDockZone* zone, TPoint p) const;
  void BeginSplitterDrag(TFlexDockZone* zone, TPoint p);

  TFlexDockZone* NewZone();
  void FreeZone(TFlexDockZone* zone);
  int SiteStart(TDockOrientation axis) const;
  void ReadLayout(TDockStream& stream);
  void FinishLoad();

  ICodePage& codePage_;
  bool grabberAtTop_ = true;
  TRect lastClientRect_{};
  TFlexDockZone* replacingZone_ = nullptr; // receives the next docked form instead of a new zone
  TPoint dragPos_{};
  TFlexDockZone* dragZone_ = nullptr;
  TFlexDockZone* root_ = nullptr;
  int rootAxisExtent_ = 0;
  int updateDepth_ = 0;
  // Every zone of the tree is owned here; links between zones are plain.
  std::vector<std::unique_ptr<TFlexDockZone>> zones_;
  bool loadSkipped_ = false; // a layout record named a form that could not be attached
};

template <class Action> void TFlexDockTree::ForEachZoneFrom(TFlexDockZone* start, Action action) {
  if (!start) start = root_;
  if (!start) return;
  // The order of a walk that recurses into the next sibling before the first
  // child, kept on a heap stack so that long sibling chains cannot exhaust
  // the call stack.
  std::vector<TFlexDockZone*> pending{start};
  while (!pending.empty()) {
    TFlexDockZone* z = pending.back();
    pending.pop_back();
    for (; z; z = z->nextSibling_) {
      action(z);
      if (z->firstChild_) pending.push_back(z->firstChild_);
    }
  }
}
