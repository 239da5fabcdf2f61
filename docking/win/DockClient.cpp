/*
 * Makes a form dockable: it can be dragged by its caption or a grabber, previewed, docked into a
 * host and floated again. RunDrag holds the mouse in its own message loop, asks TargetAt what lies
 * under the pointer, shows the result in one shared preview window and hands the last target to
 * Drop. Drop then leads to DockInto, to the target window's callback or to FloatAt. host_ tells
 * docked from free; it is cleared before the old host is told that the form leaves and set before
 * the new one is told that it arrives. The style, size and owner of the free window are saved on
 * docking and put back on floating.
 */
#include "docking/win/DockClient.h"

#include <algorithm>
#include <vector>

#include "docking/ConjoinShares.h"
#include "docking/win/uConjoinHost.h"
#include "taskbar/win/uMain.h"
#include "ui/win/Application.h"
#include "ui/win/Form.h"

namespace {

// Every living client, entered by the constructor and taken out by the destructor. The list is
// made on first use, so a client can register however early it is constructed.
std::vector<TDockClient*>& AllClients() {
  static std::vector<TDockClient*> list;
  return list;
}

// The preview frame lives until the program ends.
TWindowHandle g_preview;
constexpr int kPreviewFrame = 3;
constexpr COLORREF kPreviewKey = RGB(255, 0, 255);

// The preview must not take part in input: hits fall through to what is below and a click does not
// activate it. All its drawing happens in the background erase.
LRESULT CALLBACK PreviewProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
  case WM_NCHITTEST:
    return HTTRANSPARENT;
  case WM_MOUSEACTIVATE:
    return MA_NOACTIVATE;
  case WM_ERASEBKGND: {
    // A hollow frame: the inside has the key colour, which the window does
    // not show, so what lies below stays visible.
    RECT rc;
    GetClientRect(w, &rc);
    HDC dc = reinterpret_cast<HDC>(wp);
    FillRect(dc, &rc, static_cast<HBRUSH>(GetStockObject(DKGRAY_BRUSH)));
    InflateRect(&rc, -kPreviewFrame, -kPreviewFrame);
    TBrush key(CreateSolidBrush(kPreviewKey));
    // A 200 by 100 preview keeps a 194 by 94 hole. At 6 pixels or less in either direction nothing
    // is left inside the frame, and the preview stays solid.
    if (rc.right > rc.left && rc.bottom > rc.top) FillRect(dc, &rc, key.get());
    return 1;
  }
  default:
    return DefWindowProcW(w, msg, wp, lp);
  }
}

// Created on first use and then kept. If creation fails the handle stays empty, so the next call
// tries again.
HWND PreviewWindow() {
  if (g_preview) return g_preview.get();
  WNDCLASSW wc{};
  wc.lpfnWndProc = PreviewProc;
  wc.hInstance = Application().ModuleHandle();
  wc.lpszClassName = L"VDockPreview";
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  RegisterClassW(&wc);
  g_preview.reset(CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE | WS_EX_TRANSPARENT |
                                      WS_EX_LAYERED,
                                  wc.lpszClassName, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, wc.hInstance,
                                  nullptr));
  // With only LWA_COLORKEY set the 255 has no effect; the frame is opaque and the key colour is
  // cut out. A layered window stays unseen until this call is made.
  if (g_preview) SetLayeredWindowAttributes(g_preview.get(), kPreviewKey, 255, LWA_COLORKEY);
  return g_preview.get();
}

std::wstring Describe(const TRect& r) {
  return std::to_wstring(r.Left) + L"," + std::to_wstring(r.Top) + L"," + std::to_wstring(r.Right) + L"," +
         std::to_wstring(r.Bottom);
}

TRect ScreenRectOf(HWND w) {
  RECT r{};
  GetWindowRect(w, &r);
  return {r.left, r.top, r.right, r.bottom};
}

} // namespace

void DockDebugLine(const std::wstring& text) {
  if (frmTaskbar && frmTaskbar->Log) frmTaskbar->Log->AddDebug(text);
}

// Null until the first preview was shown; asking does not create the window.
HWND DockPreviewWindow() { return g_preview.get(); }

void ShowDockPreview(const TRect& r) {
  HWND w = PreviewWindow();
  if (!w) return;
  SetWindowPos(w, HWND_TOPMOST, r.Left, r.Top, r.Width(), r.Height(), SWP_NOACTIVATE | SWP_SHOWWINDOW);
  // The erase paints the frame, so the whole area is invalidated after each resize and painted at
  // once, without waiting for the message loop.
  RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void HideDockPreview() {
  if (g_preview) ShowWindow(g_preview.get(), SW_HIDE);
}

// ---------------------------------------------------------------------------

TDockClient::TDockClient(TForm& form, std::wstring dockClass) : form_(form), dockClass_(std::move(dockClass)) {
  dockName_ = form_.Name();
  // Names must be unique without regard to case, as FindByName compares them that way. For a form
  // named Form the first client gets Form, the next Form_1, then Form_2. The search runs before
  // this client is listed, so it cannot find itself.
  for (int n = 1; FindByName(dockName_); ++n) dockName_ = form_.Name() + L"_" + std::to_wstring(n);
  AllClients().push_back(this);
}

TDockClient::~TDockClient() {
  std::erase(AllClients(), this);
  // A form freed while docked leaves its host first: the tree must never
  // hold a form that is gone.
  if (host_) {
    TConjoinDockHost* host = host_;
    host_ = nullptr;
    host->ClientLeaving(*this, nullptr);
  }
}

TDockClient* TDockClient::FromWindow(HWND w) {
  // A form without a window has a null handle, which a null argument would otherwise match.
  if (!w) return nullptr;
  for (TDockClient* c : AllClients())
    if (c->form_.Handle() == w) return c;
  return nullptr;
}

TDockClient* TDockClient::FindByName(const std::wstring& name) {
  for (TDockClient* c : AllClients())
    if (_wcsicmp(c->dockName_.c_str(), name.c_str()) == 0) return c;
  return nullptr;
}

// The wanted state, from the form and the host's layout. Showing asks the system instead, and
// there a hidden parent window also counts as not visible.
bool TDockClient::Visible() const { return form_.Visible() && !hiddenInHost_; }
bool TDockClient::Showing() const { return form_.Handle() && IsWindowVisible(form_.Handle()); }
void TDockClient::Hide() {
  // The window message caused by the hide arrives during the call. The flag keeps HandleMessage
  // from taking it for a change made from outside.
  ownShowChange_ = true;
  form_.Hide();
  ownShowChange_ = false;
}

void TDockClient::ShowDocked(bool visible) {
  ownShowChange_ = true;
  ShowWindow(form_.Handle(), visible ? SW_SHOWNA : SW_HIDE);
  ownShowChange_ = false;
}

TRect TDockClient::Bounds() const { return form_.Bounds(); }
void TDockClient::SetBounds(const TRect& b) { form_.SetBounds(b.Left, b.Top, b.Width(), b.Height()); }
int TDockClient::ClientWidth() const { return form_.ClientRect().Width(); }
int TDockClient::ClientHeight() const { return form_.ClientRect().Height(); }
std::wstring TDockClient::Name() const { return dockName_; }
std::wstring TDockClient::Caption() const { return form_.Caption(); }
IDockSite* TDockClient::HostDockSite() const { return host_; }

void TDockClient::SetFocus() {
  if (OnFocus) OnFocus();
  else form_.SetFocus();
}

void TDockClient::Close() {
  if (refuseClose_) return;
  form_.Close();
}

void TDockClient::ManualDock(IDockSite* site, IDockControl* dropControl, TAlign align) {
  // Anything but a conjoin host, null included, means floating.
  if (auto* host = dynamic_cast<TConjoinDockHost*>(site)) {
    DockInto(*host, dropControl, align);
    return;
  }
  // Floated where its client area is, at the size it had before it docked.
  POINT tl{0, 0}, br{undockWidth_, undockHeight_};
  // The saved size is laid off from the client origin. With that origin at 100,80 on the screen
  // and a size of 300 by 200, the result is 100,80,400,280.
  ClientToScreen(form_.Handle(), &tl);
  ClientToScreen(form_.Handle(), &br);
  FloatAt({tl.x, tl.y, br.x, br.y});
}

// Switches the window between child and top level and leaves it hidden, so the caller has to show
// it. Callers clear host_ first; otherwise the hide would be reported to a host as a change from
// outside.
void TDockClient::Reparent(HWND parent, DWORD style, DWORD exStyle) {
  HWND w = form_.Handle();
  ShowWindow(w, SW_HIDE);
  if (parent) {
    // The child style has to be in place before SetParent. On the way out the order is reversed:
    // the window leaves its parent first, then loses the child style, and only as a top-level
    // window can it be given an owner.
    SetWindowLongW(w, GWL_STYLE, LONG(style));
    SetParent(w, parent);
  } else {
    SetParent(w, nullptr);
    SetWindowLongW(w, GWL_STYLE, LONG(style));
    SetWindowLongPtrW(w, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(floatOwner_));
  }
  SetWindowLongW(w, GWL_EXSTYLE, LONG(exStyle));
}

void TDockClient::LeaveHost(TConjoinDockHost* newHost) {
  if (!host_) return;
  TConjoinDockHost* old = host_;
  // Cleared before the call, so the host already sees the form as free and a nested LeaveHost does
  // nothing. newHost is null when the form is going to float.
  host_ = nullptr;
  hiddenInHost_ = false;
  old->ClientLeaving(*this, newHost);
}

void TDockClient::DockInto(TConjoinDockHost& host, IDockControl* dropForm, TAlign align) {
  HWND w = form_.Handle();
  if (!w || !host.Handle()) return;
  if (host_ == &host) {
    // Moved inside its own host: out of the tree and back in at the new place.
    LeaveHost(&host);
  } else if (host_) {
    LeaveHost(&host);
  } else {
    // Saved only when coming from the free state. A move between hosts keeps the earlier values,
    // since the window now has child styles and a column's size.
    const TRect b = ScreenRectOf(w);
    undockWidth_ = b.Width();
    undockHeight_ = b.Height();
    // Without the visible bit, restoring this style later does not mark the window as shown; that
    // is left to ShowWindow.
    floatStyle_ = DWORD(GetWindowLongW(w, GWL_STYLE)) & ~WS_VISIBLE;
    floatExStyle_ = DWORD(GetWindowLongW(w, GWL_EXSTYLE));
    floatOwner_ = GetWindow(w, GW_OWNER);
  }
  if (GetParent(w) != host.Handle() || !(GetWindowLongW(w, GWL_STYLE) & WS_CHILD)) {
    Reparent(host.Handle(), WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
             floatExStyle_ & ~(WS_EX_APPWINDOW | WS_EX_LAYERED | WS_EX_TOPMOST | WS_EX_DLGMODALFRAME |
                               WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE));
    // Changed frame styles take effect only with SWP_FRAMECHANGED.
    SetWindowPos(w, nullptr, 0, 0, 0, 0, SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  }
  // Set before the host is told, so HostDockSite already answers with the new host during
  // ClientArrived. The window is shown only after that call.
  host_ = &host;
  hiddenInHost_ = false;
  host.ClientArrived(*this, dropForm, align);
  ShowDocked(true);
  // Its controls were laid out for the other parent: the host and all its
  // windows are drawn again at once.
  RedrawWindow(host.Handle(), nullptr, nullptr,
               RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

void TDockClient::FloatAt(const TRect& r, bool show) {
  HWND w = form_.Handle();
  if (!w) return;
  // Read first, because LeaveHost clears host_. A form that was already free is just moved, with
  // its styles and visibility untouched.
  const bool wasDocked = host_ != nullptr;
  LeaveHost(nullptr);
  if (!wasDocked) {
    SetWindowPos(w, nullptr, r.Left, r.Top, r.Width(), r.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    return;
  }
  Reparent(nullptr, floatStyle_, floatExStyle_);
  SetWindowPos(w, HWND_TOP, r.Left, r.Top, r.Width(), r.Height(), SWP_NOACTIVATE | SWP_FRAMECHANGED);
  // A layered window shows nothing until its opacity is set again.
  if (floatExStyle_ & WS_EX_LAYERED) SetLayeredWindowAttributes(w, 0, 255, LWA_ALPHA);
  zoneOrientation_ = TDockOrientation::None;
  // Otherwise the window stays hidden, as Reparent left it.
  if (show && form_.Visible()) {
    ShowWindow(w, SW_SHOW);
    SetForegroundWindow(w);
    RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  }
}

void TDockClient::HostGone() {
  // The host's window takes its children with it: the form's window leaves
  // first, hidden, and stays a free window.
  if (!host_) return;
  // The host is not called back here. With host_ cleared, the hide inside Reparent does not reach
  // it through HandleMessage either.
  host_ = nullptr;
  if (form_.Handle()) {
    Reparent(nullptr, floatStyle_, floatExStyle_);
    if (floatExStyle_ & WS_EX_LAYERED) SetLayeredWindowAttributes(form_.Handle(), 0, 255, LWA_ALPHA);
  }
}

// ---------------------------------------------------------------------------
// Dragging

bool TDockClient::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == kDebugRefuseClose && Application().DebugSwitch()) {
    refuseClose_ = wp != 0;
    return true;
  }
  if (msg == WM_WINDOWPOSCHANGED && host_ && !ownShowChange_) {
    // Shown or hidden from outside: the host lays its columns out again.
    const UINT flags = reinterpret_cast<const WINDOWPOS*>(lp)->flags;
    // Only a real change passes: a show while marked hidden, or a hide while marked shown. A
    // repeated show or hide does not trigger another layout.
    if ((flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW)) && hiddenInHost_ == bool(flags & SWP_SHOWWINDOW)) {
      hiddenInHost_ = !(flags & SWP_SHOWWINDOW);
      host_->ClientVisibilityChanged(*this, !hiddenInHost_);
    }
    return false;
  }
  if (msg != WM_NCLBUTTONDOWN || wp != HTCAPTION || host_) return false;
  // The caption drags the window for docking; a drop where nothing takes it
  // moves the window there, as the caption's own drag would.
  RunDrag({short(LOWORD(lp)), short(HIWORD(lp))});
  // The press is used up, so the system does not start its own move loop.
  return true;
}

void TDockClient::BeginDrag() {
  // Where the press was: the cursor may have moved on since.
  const DWORD pos = GetMessagePos();
  // The halves are signed: left of the primary monitor x is negative, and 65436 has to be read as
  // -100.
  RunDrag({short(LOWORD(pos)), short(HIWORD(pos))});
}

// An empty result means that the form floats. Stay leaves it where it is, Host docks it into a
// host and Window hands it to another free form.
TDockClient::TTarget TDockClient::TargetAt(POINT pt) const {
  TTarget t;
  // A docked form is no top-level window, so there is nothing to skip and its own host remains a
  // possible target.
  HWND self = host_ ? nullptr : form_.Handle();
  HWND found = nullptr;
  // The topmost window under the point, but neither the dragged window nor
  // the preview frame.
  for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT)) {
    if (w == self || w == DockPreviewWindow() || !IsWindowVisible(w)) continue;
    RECT r;
    if (GetWindowRect(w, &r) && PtInRect(&r, pt)) {
      // The first hit decides, even if it takes no docking: a host covered by another window at
      // this point is not a target.
      found = w;
      break;
    }
  }
  if (!found) return t;
  if (auto* host = dynamic_cast<TConjoinDockHost*>(TControl::FromHandle(found))) {
    if (!host->FormGetSiteInfo(*this) || !host->FormDockOver(*this)) return t;
    TAlign side = TAlign::Right;
    IDockControl* drop = host->DropFormAt(pt, side);
    if (drop == this) {
      t.Stay = true;
      t.Preview = ScreenRectOf(form_.Handle());
      return t;
    }
    t.Host = host;
    t.DropForm = drop;
    t.Align = side;
    t.Preview = host->DockManager().ComputeDropRect(const_cast<TDockClient*>(this), drop, side);
    return t;
  }
  TDockClient* other = FromWindow(found);
  // A free window of the same kind that is a dock site (FormDockOver).
  if (!other || other == this || other->host_ || !other->DockSite || other->dockClass_ != dockClass_ ||
      !other->DropRectFor)
    return t;
  const TDockDrop d = other->DropRectFor(pt);
  t.Window = other;
  t.Align = d.Side;
  t.Preview = d.Rect;
  return t;
}

void TDockClient::RunDrag(POINT start) {
  HWND w = form_.Handle();
  // Messages dispatched by the loop below could start a second drag inside the first.
  if (!w || dragging_) return;
  dragging_ = true;
  dragCancelled_ = false;
  const TRect origin = ScreenRectOf(w);
  // A docked form is previewed at its former free size. Pressed 700 pixels from its left edge with
  // a free width of 300, it is held at 299, so the pointer stays within the floating rectangle.
  const int width = host_ ? undockWidth_ : origin.Width();
  const int height = host_ ? undockHeight_ : origin.Height();
  // The grabbed point keeps its place in the floating window's rectangle.
  POINT offset{std::min<LONG>(start.x - origin.Left, width - 1), start.y - origin.Top};
  // From a grabber: the floating window hangs by the middle of its caption.
  if (host_) offset.y = GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION) / 2;
  const int cx = GetSystemMetrics(SM_CXDRAG), cy = GetSystemMetrics(SM_CYDRAG);
  bool moved = false, dropped = false;
  POINT last = start;
  TTarget target;
  DockDebugLine(L"Dock drag from " + std::to_wstring(start.x) + L"," + std::to_wstring(start.y));
  SetCapture(w);
  MSG m;
  while (!dragCancelled_) {
    // Activation changes on the way (another program bringing a window
    // forward) take the capture; the drag goes on until the button is up.
    if (GetCapture() != w) SetCapture(w);
    // Without the capture the button's release could go to another window and the loop would not
    // see it, so the drag is given up.
    if (GetCapture() != w) {
      dragCancelled_ = true;
      break;
    }
    const BOOL got = GetMessageW(&m, nullptr, 0, 0);
    if (got == 0 || got == -1) {
      // The quit message was taken out of the queue here; it is posted again for the outer loop to
      // end on.
      if (got == 0) PostQuitMessage(int(m.wParam));
      dragCancelled_ = true;
      break;
    }
    if (m.message == WM_MOUSEMOVE || m.message == WM_LBUTTONUP) {
      last = m.pt;
      // Once set it stays set: going back to the starting point does not turn the drag into a
      // click again.
      if (!moved && BeyondDragThreshold({start.x, start.y}, {last.x, last.y}, cx, cy)) moved = true;
      if (moved) {
        // Worked out on the release as well, so the drop uses the point where the button came up.
        target = TargetAt(last);
        if (target.Host || target.Window || target.Stay)
          ShowDockPreview(target.Preview);
        else
          ShowDockPreview(TRect::FromBounds(last.x - offset.x, last.y - offset.y, width, height));
      }
      if (m.message == WM_LBUTTONUP) {
        dropped = true;
        break;
      }
      continue;
    }
    if ((m.message == WM_KEYDOWN && m.wParam == VK_ESCAPE) || m.message == WM_RBUTTONDOWN) {
      dragCancelled_ = true;
      break;
    }
    // Everything else is dispatched as usual, so painting and timers go on during the drag.
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
  DockDebugLine(L"Dock drag ends at " + std::to_wstring(last.x) + L"," + std::to_wstring(last.y) +
            (dropped && moved && !dragCancelled_ ? L", dropped" : L", no drop") +
            (target.Host ? L" into a host" : target.Window ? L" onto a window" : L"") + L", preview " +
            Describe(target.Preview));
  if (GetCapture() == w) ReleaseCapture();
  HideDockPreview();
  // The drag is fully wound up before Drop, which runs host code and callbacks. A press without
  // enough movement, or a cancelled drag, drops nothing.
  dragging_ = false;
  if (dropped && moved && !dragCancelled_)
    Drop(target, last, TRect::FromBounds(last.x - offset.x, last.y - offset.y, width, height));
}

void TDockClient::Drop(const TTarget& target, POINT at, const TRect& floatRect) {
  if (target.Stay) return;
  if (target.Host) {
    DockInto(*target.Host, target.DropForm, target.Align);
  } else if (target.Window) {
    // The other window's handler carries out the docking; without one the form stays where it was.
    if (target.Window->OnDockClient) target.Window->OnDockClient(*this, at);
  } else {
    FloatAt(floatRect);
  }
}
