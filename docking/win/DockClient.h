#pragma once
// A form that can be docked into a floating dock host: the dock tree's view
// of it (IDockControl), the move of its window into a host and out again, and
// the drag by its caption or grabber that shows where a drop would land.
#include <windows.h>

#include <functional>
#include <string>

#include "docking/DockInterfaces.h"
#include "filemanager/WindowGeometry.h"

class TForm;
class TConjoinDockHost;

// A line of the shell's log under "/debug": where a docking drag went.
void DockDebugLine(const std::wstring& text);

class TDockClient : public IDockControl {
public:
  // dockClass names the kind of window; hosts and free windows take drops of
  // their own kind only.
  TDockClient(TForm& form, std::wstring dockClass);
  ~TDockClient() override;
  TDockClient(const TDockClient&) = delete;
  TDockClient& operator=(const TDockClient&) = delete;

  // The dock client of a form's window, or null.
  static TDockClient* FromWindow(HWND w);
  // The dock client of that name (case-blind), or null.
  static TDockClient* FindByName(const std::wstring& name);

  TForm& Form() const { return form_; }
  const std::wstring& DockClass() const { return dockClass_; }
  TConjoinDockHost* Host() const { return host_; }
  bool Docked() const { return host_ != nullptr; }

  // A free window that is a dock site takes drops of its own kind.
  bool DockSite = true;
  // This window's fraction of its host's width, kept by the host.
  float DockShare = 0;
  // The half of the window a drop at a screen point takes, in screen
  // coordinates (the free window's own preview).
  std::function<TDockDrop(POINT screen)> DropRectFor;
  // A window of the same kind was dropped onto this free one.
  std::function<void(TDockClient& dropped, POINT screen)> OnDockClient;
  // Focuses the control that should have the focus when the form does.
  std::function<void()> OnFocus;

  // Under "/debug" only: wParam 1 makes the window refuse to close (as a
  // running file operation makes it), 0 lets it close again; for tests.
  static constexpr UINT kDebugRefuseClose = WM_USER + 62;

  // The form's message handler asks this first: a press on the caption of a
  // free window starts a docking drag; a docked window shown or hidden by
  // someone else tells its host. True when handled.
  bool HandleMessage(UINT msg, WPARAM wp, LPARAM lp);

  // Docks into host beside dropForm, or floats as a top-level window with
  // that window rectangle (shown unless show is false).
  void DockInto(TConjoinDockHost& host, IDockControl* dropForm, TAlign align);
  void FloatAt(const TRect& screenRect, bool show = true);
  // The host is going away with this window still in it.
  void HostGone();
  int UndockWidth() const { return undockWidth_; }

  // IDockControl
  bool IsForm() const override { return true; }
  bool Visible() const override;
  bool Showing() const override;
  void Hide() override;
  TRect Bounds() const override;
  void SetBounds(const TRect& bounds) override;
  int ClientWidth() const override;
  int ClientHeight() const override;
  int UndockHeight() const override { return undockHeight_; }
  std::wstring Name() const override;
  std::wstring Caption() const override;
  IDockSite* HostDockSite() const override;
  TDockOrientation ZoneOrientation() const override { return zoneOrientation_; }
  void SetZoneOrientation(TDockOrientation o) override { zoneOrientation_ = o; }
  void ManualDock(IDockSite* site, IDockControl* dropControl, TAlign align) override;
  bool DocksByAutomaticDrag() const override { return true; }
  void SetFocus() override;
  void BeginDrag() override;
  void CancelDrag() override { dragCancelled_ = true; }
  void Close() override;

private:
  struct TTarget {
    TConjoinDockHost* Host = nullptr; // drop into this host ...
    TDockClient* Window = nullptr;    // ... or onto this free window
    IDockControl* DropForm = nullptr;
    bool Stay = false; // over its own column: a drop changes nothing
    TAlign Align = TAlign::None;
    TRect Preview{};
  };
  // Tracks the mouse from a press at start until the button is released; a
  // move past the drag threshold makes it a drag.
  void RunDrag(POINT start);
  TTarget TargetAt(POINT screen) const;
  void Drop(const TTarget& target, POINT at, const TRect& floatRect);
  void LeaveHost(TConjoinDockHost* newHost);
  // Hidden while its window changes between top-level and child, so that
  // the taskbar sees it go and come like any window.
  void Reparent(HWND parent, DWORD style, DWORD exStyle);

  // Shows or hides the window docked, without telling the host, which
  // knows already.
  void ShowDocked(bool visible);

  TForm& form_;
  std::wstring dockClass_;
  // Hidden inside its host by another program (ShowWindow from outside).
  bool hiddenInHost_ = false;
  // Our own show or hide of the docked window is under way.
  bool ownShowChange_ = false;
  bool refuseClose_ = false;
  // The form's name, numbered from the second window of a kind on, so that a
  // saved layout names each window once (the form keeps its own name, which
  // the language files use).
  std::wstring dockName_;
  TConjoinDockHost* host_ = nullptr;
  TDockOrientation zoneOrientation_ = TDockOrientation::None;
  int undockWidth_ = 0, undockHeight_ = 0;
  DWORD floatStyle_ = 0, floatExStyle_ = 0;
  HWND floatOwner_ = nullptr;
  bool dragging_ = false;
  bool dragCancelled_ = false;
};

// The frame that shows where a dragged window would land: a topmost, hollow
// window that takes no input (class "VDockPreview").
void ShowDockPreview(const TRect& screenRect);
void HideDockPreview();
HWND DockPreviewWindow();
