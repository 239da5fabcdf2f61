#pragma once
// The flex dock tree: the dock manager that tiles the forms docked into a dock
// site. Leaf zones hold one form each; inner zones split their area into rows
// (horizontal) or columns (vertical). A zone's Limit is its far edge along its
// parent's axis, as a position in the site's client coordinates, so the forms'
// bounds follow from the limits alone.
//
// The interactive side (hit testing, splitter dragging, drop preview, grabber
// geometry) is implemented in DockSiteGeometry.cpp; saving and loading the
// layout in DockLayoutStream.cpp.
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

class TFlexDockZone {
public:
  IDockControl* Client = nullptr; // the form of a leaf zone
  TFlexDockZone* FirstChild = nullptr;
  TFlexDockZone* NextSibling = nullptr;
  TDockOrientation Orientation = TDockOrientation::None;
  TFlexDockZone* Parent = nullptr;
  TFlexDockZone* PrevSibling = nullptr;
  TFlexDockTree* Tree;
  // Far edge along the parent's axis; for the root its extent across its own
  // orientation. Stored as written; read geometry through EffectiveLimit.
  std::int32_t Limit = 0;
  // Extent the zone had when its form was hidden.
  std::int32_t SavedSize = 0;

  explicit TFlexDockZone(TFlexDockTree* tree) : Tree(tree) {}
  TFlexDockZone(const TFlexDockZone&) = delete;
  TFlexDockZone& operator=(const TFlexDockZone&) = delete;

  void PlaceClient();
  void ShareEvenly();
  // Shares the children evenly when one lies outside this zone or is shown
  // with less than minExtent, then repairs each child's own children.
  void RepairChildLimits(int minExtent = 1);
  void ExtendLimit(int value);
  bool AttachByName(const std::wstring& name);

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
  // The stored Limit, except that a hidden zone reads as empty (its begin).
  int EffectiveLimit() const;
  // Where this zone's children end along its own orientation: its origin
  // plus its size, a site position like every limit.
  int ChildrenEnd() const;

private:
  friend class TFlexDockTree;
  std::size_t poolIndex_ = 0;
};

class TFlexDockTree : public IDockManager {
public:
  // Docks the forms that the site already holds (each alLeft, inside one
  // layout update). The Win32 side puts the site's message hook in front.
  TFlexDockTree(IDockSite& site, ICodePage& codePage);
  ~TFlexDockTree() override;
  TFlexDockTree(const TFlexDockTree&) = delete;
  TFlexDockTree& operator=(const TFlexDockTree&) = delete;

  int SplitterWidth = 4;
  int GrabberDepth = 12;
  bool GrabberAtTop = true;
  IDockSite& Site;
  TRect LastClientRect{};
  TFlexDockZone* ReplacingZone = nullptr;
  TPoint DragPos{};
  TFlexDockZone* DragZone = nullptr; // zone whose far splitter is being dragged
  TFlexDockZone* Root = nullptr;
  int RootAxisExtent = 0;
  int UpdateDepth = 0;
  std::int32_t StreamVersion = 0x00040000;
  bool SideBySide = false;
  std::function<void(TFlexDockTree&)> OnSplitterDragged;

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

  // Tree walks. ForEachZoneFrom runs the action on start, on the siblings
  // after it and on everything below them.
  TFlexDockZone* FindClientZone(IDockControl* form) const;
  template <class Action> void ForEachZoneFrom(TFlexDockZone* start, Action action);
  void PlaceZone(TFlexDockZone* zone);
  void RefreshAllZones();
  void FreeZoneSubtree(TFlexDockZone* zone);

  void InsertBeside(TFlexDockZone* zone, TFlexDockZone* sibling, bool after);
  void InsertUnderNewParent(TFlexDockZone* zone, TFlexDockZone* sibling, TDockOrientation orientation,
                            bool after);
  void DetachZone(TFlexDockZone* zone);
  void StretchLastZones(TFlexDockZone* zone);
  void ClientVisibilityChanged(IDockControl* form, bool visible);
  void CollapseZone(TFlexDockZone* zone);
  void RestoreZone(TFlexDockZone* zone);
  TAlign GuessInsertAlign(IDockControl* form, IDockControl* dropForm) const;

  // Site input and painting geometry (DockSiteGeometry.cpp).
  virtual IDockControl* HitTestClient(TPoint p, TDockHit& hit) const;
  TFlexDockZone* HitTestZone(TPoint p, TDockHit& hit) const;
  // The zone part of the hit test: splitters and grabbers only.
  TFlexDockZone* FindZoneAt(TPoint p, TDockHit& hit) const;
  int NextSplitterLimit(const TFlexDockZone* zone) const;
  TPoint ClampSplitterPos(const TFlexDockZone* zone, TPoint p) const;
  void BeginSplitterDrag(TFlexDockZone* zone, TPoint p);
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

  int ZoneCount() const { return static_cast<int>(zones_.size()); }

private:
  friend class TFlexDockZone;
  ICodePage& codePage_;
  // Every zone of the tree is owned here; links between zones are plain.
  std::vector<std::unique_ptr<TFlexDockZone>> zones_;
  bool loadSkipped_ = false; // a layout record named a form that could not be attached

  TFlexDockZone* NewZone();
  void FreeZone(TFlexDockZone* zone);
  int SiteStart(TDockOrientation axis) const;
  void ReadLayout(TDockStream& stream);
  void FinishLoad();
};

template <class Action> void TFlexDockTree::ForEachZoneFrom(TFlexDockZone* start, Action action) {
  if (!start) start = Root;
  if (!start) return;
  // The order of a walk that recurses into the next sibling before the first
  // child, kept on a heap stack so that long sibling chains cannot exhaust
  // the call stack.
  std::vector<TFlexDockZone*> pending{start};
  while (!pending.empty()) {
    TFlexDockZone* z = pending.back();
    pending.pop_back();
    for (; z; z = z->NextSibling) {
      action(z);
      if (z->FirstChild) pending.push_back(z->FirstChild);
    }
  }
}
