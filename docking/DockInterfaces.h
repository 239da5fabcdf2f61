#pragma once
// What the dock tree asks of its dock site and of the forms docked into it,
// and the dock manager contract the site's docking machinery calls. Real
// windows implement these on the Win32 side; tests use plain fakes.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <stdexcept>
#include <string>
#include <utility>

#include "ui/AlignLayout.h"
#include "base/Geometry.h"

// How a zone splits its children: Horizontal stacks them top to bottom (a
// child's limit is a y coordinate), Vertical puts them side by side (x).
enum class TDockOrientation : std::uint8_t { None = 0, Horizontal = 1, Vertical = 2 };

// Errors of the dock tree; the message is what the log line shows.
class EDockError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

class IDockSite;

// A child control of a dock site. Only forms can be docked; other controls may
// sit on the site and matter to hit testing only.
class IDockControl {
public:
  virtual ~IDockControl() = default;
  virtual bool IsForm() const = 0;
  virtual bool Visible() const = 0;
  // Visible and, for a window control, actually shown on screen.
  virtual bool Showing() const = 0;
  // Hides the control; a docked form's site then reports the visibility change.
  virtual void Hide() = 0;
  // Left, top, right, bottom in the parent's client coordinates.
  virtual TRect Bounds() const = 0;
  virtual void SetBounds(const TRect& bounds) = 0;
  virtual int ClientWidth() const = 0;
  virtual int ClientHeight() const = 0;
  virtual int UndockHeight() const = 0;
  virtual std::wstring Name() const = 0;
  virtual std::wstring Caption() const = 0;
  // The site the control is docked in, or null.
  virtual IDockSite* HostDockSite() const = 0;
  // The orientation of the parent of the zone that holds the form.
  virtual TDockOrientation ZoneOrientation() const = 0;
  virtual void SetZoneOrientation(TDockOrientation orientation) = 0;
  // Docks the control into a site next to dropControl, or floats it as a
  // top-level window when site is null. The target site calls its dock
  // manager's DockClient; the old one its UndockClient.
  virtual void ManualDock(IDockSite* site, IDockControl* dropControl, TAlign align) = 0;

  // The interactive side: grabber presses, double clicks and close boxes.
  // True when the form's drag kind is "dock" and its drag mode automatic.
  virtual bool DocksByAutomaticDrag() const = 0;
  virtual void SetFocus() = 0;
  // Starts dragging the form once the mouse passes the platform's threshold.
  virtual void BeginDrag() = 0;
  virtual void CancelDrag() = 0;
  // The form's normal close, with its close events.
  virtual void Close() = 0;
};

// A component of the site's owner looked up by name: Found with a null Control
// names a component that is not a control.
struct TDockLookup {
  bool Found = false;
  IDockControl* Control = nullptr;
};

// The window control that the tree tiles.
class IDockSite {
public:
  virtual ~IDockSite() = default;
  virtual TRect ClientRect() const = 0;
  virtual TAlign Align() const = 0;
  virtual void Invalidate() = 0;
  // Child controls in the site's child order (docked forms and any others).
  virtual int ControlCount() const = 0;
  virtual IDockControl* Control(int index) const = 0;
  virtual int DockClientCount() const = 0;
  virtual int VisibleDockClientCount() const = 0;
  virtual IDockControl* DockClient(int index) const = 0;
  // True while the site's window is being read from its resource.
  virtual bool Loading() const = 0;
  // Case-blind lookup among the components owned by the site's owner.
  virtual TDockLookup FindOwnedComponent(const std::wstring& name) const = 0;
  virtual TPoint ClientToScreen(TPoint p) const = 0;
};

// Bytes of a saved layout with a read position, the way the platform's memory
// stream holds them.
class TDockStream {
public:
  TDockStream() = default;
  explicit TDockStream(std::string bytes) : bytes_(std::move(bytes)) {}

  void WriteInt32(std::int32_t v);
  void WriteByte(std::uint8_t v);
  void WriteBytes(const std::string& bytes);
  // Reads throw EDockError("Stream read error") when the stream ends early.
  std::int32_t ReadInt32();
  std::uint8_t ReadByte();
  std::string ReadBytes(std::size_t count);

  const std::string& Bytes() const { return bytes_; }
  std::size_t Position() const { return pos_; }
  void SetPosition(std::size_t pos) { pos_ = pos; }
  std::size_t Remaining() const { return bytes_.size() - pos_; }

private:
  std::string bytes_;
  std::size_t pos_ = 0;
};

// The operations a dock site's docking machinery calls on its dock manager.
// Painting (PaintFrames) belongs to the Win32 side, which asks the tree for
// the frame and grabber rectangles.
class IDockManager {
public:
  virtual ~IDockManager() = default;
  virtual void BeginLayoutUpdate() = 0;
  virtual void EndLayoutUpdate() = 0;
  virtual TRect GetClientBounds(IDockControl* form) const = 0;
  virtual void DockClient(IDockControl* form, TAlign align, IDockControl* dropForm) = 0;
  virtual void LoadLayout(TDockStream& stream) = 0;
  virtual TRect ComputeDropRect(IDockControl* form, IDockControl* dropForm, TAlign align) const = 0;
  virtual void UndockClient(IDockControl* form) = 0;
  virtual void RefitToSite(bool force) = 0;
  virtual void SaveLayout(TDockStream& stream) const = 0;
  virtual void SetReplacingClient(IDockControl* form) = 0;
};

// One layout update for the life of a scope: no docked form moves until the
// outermost one ends. Its end places the forms and may fail; while an error
// is already on its way out, that failure is dropped so the first one wins.
class TDockLayoutUpdate {
public:
  explicit TDockLayoutUpdate(IDockManager& manager)
      : manager_(manager), pending_(std::uncaught_exceptions()) {
    manager_.BeginLayoutUpdate();
  }
  ~TDockLayoutUpdate() noexcept(false) {
    if (std::uncaught_exceptions() == pending_) {
      manager_.EndLayoutUpdate();
      return;
    }
    try {
      manager_.EndLayoutUpdate();
    } catch (...) {
    }
  }
  TDockLayoutUpdate(const TDockLayoutUpdate&) = delete;
  TDockLayoutUpdate& operator=(const TDockLayoutUpdate&) = delete;

private:
  IDockManager& manager_;
  int pending_;
};
