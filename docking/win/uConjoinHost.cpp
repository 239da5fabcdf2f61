#include "docking/win/uConjoinHost.h"

#include <windowsx.h>

#include <algorithm>

#include "docking/ConjoinShares.h"
#include "docking/win/DockClient.h"
#include "taskbar/TaskbarMessages.h"
#include "taskbar/win/uMain.h"
#include "ui/win/Application.h"

namespace {

constexpr TColor kHostColor = RGBColor(0, 128, 0); // clGreen

TPoint ClientPoint(LPARAM lp) { return {GET_X_LPARAM(lp), GET_Y_LPARAM(lp)}; }

} // namespace

TConjoinDockHost::TConjoinDockHost() : TForm(L"ConjoinDockHost", L"TConjoinDockHost") {
  SetCaption(L"Zoziriro file manager");
  SetColor(kHostColor);
  SetFont({L"MS Sans Serif", 8, false, std::nullopt});
  // The docked windows want their own keys (arrows, Enter, Escape).
  DialogKeys = false;
  RECT frame{0, 0, 598, 310};
  AdjustWindowRectEx(&frame, WS_OVERLAPPEDWINDOW, FALSE, 0);
  SetBounds(313, 253, frame.right - frame.left, frame.bottom - frame.top);
  // The bar dragged over a splitter: an 8 x 8 black-and-white checkerboard.
  static const WORD kChecker[8] = {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};
  dragPattern_.reset(CreateBitmap(8, 8, 1, 1, kChecker));
  dragBrush_.reset(CreatePatternBrush(dragPattern_.get()));
  TPostedObjects::Add(this);
}

TConjoinDockHost::~TConjoinDockHost() {
  TPostedObjects::Remove(this);
  // Windows still docked when the host goes (the program ends) keep theirs.
  for (TDockClient* c : std::vector<TDockClient*>(clients_)) c->HostGone();
  clients_.clear();
  tree_.reset();
}

DWORD TConjoinDockHost::WindowExStyle() const { return TForm::WindowExStyle() | WS_EX_APPWINDOW; }

TFlexDockTree& TConjoinDockHost::DockManager() {
  if (!tree_) {
    tree_ = std::make_unique<TFlexDockTree>(*this, OsCodePage());
    tree_->SideBySide = true;
    tree_->OnSplitterDragged = [this](TFlexDockTree&) { UpdateDockShares(); };
  }
  return *tree_;
}

// --- Site

IDockControl* TConjoinDockHost::Control(int index) const {
  return index >= 0 && index < int(clients_.size()) ? clients_[std::size_t(index)] : nullptr;
}

int TConjoinDockHost::VisibleDockClientCount() const {
  return int(std::count_if(clients_.begin(), clients_.end(), [](TDockClient* c) { return c->Visible(); }));
}

TDockLookup TConjoinDockHost::FindOwnedComponent(const std::wstring& name) const {
  // The application owns the host and every window that can dock in it.
  if (TDockClient* c = TDockClient::FindByName(name); c && FormGetSiteInfo(*c)) return {true, c};
  return {};
}

TPoint TConjoinDockHost::ClientToScreen(TPoint p) const {
  POINT pt{p.X, p.Y};
  MapWindowPoints(Handle(), HWND_DESKTOP, &pt, 1);
  return {pt.x, pt.y};
}

bool TConjoinDockHost::FormGetSiteInfo(const TDockClient& client) const {
  return client.DockClass() == kAcceptedClass;
}

bool TConjoinDockHost::FormDockOver(const TDockClient& client) const { return client.DockClass() == kAcceptedClass; }

void TConjoinDockHost::FormDockDrop() { UpdateDockShares(); }

void TConjoinDockHost::ClientArrived(TDockClient& client, IDockControl* dropForm, TAlign align) {
  // The manager first: when made, it takes the clients the site already has.
  TFlexDockTree& tree = DockManager();
  if (std::find(clients_.begin(), clients_.end(), &client) == clients_.end()) clients_.push_back(&client);
  tree.DockClient(&client, align, dropForm);
  tree.RefitToSite(false);
  FormDockDrop();
  Invalidate();
}

void TConjoinDockHost::ClientLeaving(TDockClient& client, TConjoinDockHost* newTarget) {
  FormUnDock(client, newTarget);
  if (tree_) tree_->UndockClient(&client);
  std::erase(clients_, &client);
  if (tree_) tree_->RefitToSite(false);
  if (Handle()) RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

void TConjoinDockHost::FormUnDock(TDockClient& client, TConjoinDockHost* newTarget) {
  if (client.DockClass() == kAcceptedClass) client.DockSite = true;
  // The last but one leaves: the host dissolves once this docking is over.
  if (clients_.size() == 2 && newTarget != this && Handle()) PostMessageW(Handle(), WM_CLOSE, 0, 0);
}

IDockControl* TConjoinDockHost::DropFormAt(POINT screen, TAlign& side) {
  POINT p = screen;
  ScreenToClient(Handle(), &p);
  IDockControl* drop = nullptr;
  for (TDockClient* c : clients_)
    if (c->Visible() && c->Bounds().Contains({p.x, p.y})) drop = c;
  if (!drop && tree_) {
    // Over a grabber or a splitter: the column that it belongs to.
    TDockHit hit;
    drop = tree_->HitTestClient({p.x, p.y}, hit);
  }
  const TRect r = drop ? drop->Bounds() : ClientRect();
  side = p.x < (r.Left + r.Right) / 2 ? TAlign::Left : TAlign::Right;
  return drop;
}

// --- Shares

void TConjoinDockHost::UpdateDockShares() {
  std::vector<int> widths;
  for (TDockClient* c : clients_) widths.push_back(c->Bounds().Width());
  const std::vector<float> shares = DockShares(widths);
  for (std::size_t i = 0; i < clients_.size(); ++i) clients_[i]->DockShare = shares[i];
}

void TConjoinDockHost::FormResize() {
  if (!tree_ || clients_.size() < 2) return;
  const int avail = SharedColumnWidth(Width(), int(clients_.size()), tree_->SplitterWidth, 0);
  std::vector<TFlexDockTree::TShareColumn> columns;
  for (TDockClient* c : clients_) columns.push_back({c, c->DockShare});
  tree_->KeepShares(std::move(columns), avail);
  RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

void TConjoinDockHost::HandleCreated() {
  TForm::HandleCreated();
  if (TooltipWindow()) Hints().AddTool(Handle());
}

void TConjoinDockHost::Resized() {
  TForm::Resized();
  if (!tree_) return;
  tree_->RefitToSite(false);
  FormResize();
}

// --- Closing

void TConjoinDockHost::FormClose(TCloseAction& action) {
  if (clients_.size() == 1) {
    TDockClient* last = clients_.front();
    POINT tl{0, 0}, br{last->UndockWidth(), last->UndockHeight()};
    MapWindowPoints(last->Form().Handle(), HWND_DESKTOP, &tl, 1);
    MapWindowPoints(last->Form().Handle(), HWND_DESKTOP, &br, 1);
    last->FloatAt({tl.x, tl.y, br.x, br.y});
    action = TCloseAction::Free;
    return;
  }
  if (clients_.empty()) {
    // Nothing left to dissolve: an empty host is freed, not kept hidden.
    action = TCloseAction::Free;
    return;
  }
  action = TCloseAction::Hide;
  if (frmTaskbar && frmTaskbar->Handle())
    PostMessageW(frmTaskbar->Handle(), WM_TASKBAR_DEFERRED_CLOSE,
                 reinterpret_cast<WPARAM>(static_cast<IPostedObject*>(this)), 0);
}

void TConjoinDockHost::DeferredClose() {
  // Each window of those docked now is asked once, in order: one that
  // refuses (a file operation running in it) must not keep the others open.
  // Windows are named by handle, as a closing one frees its dock client.
  std::vector<HWND> windows;
  for (TDockClient* c : clients_) windows.push_back(c->Form().Handle());
  for (HWND w : windows)
    if (TDockClient* c = TDockClient::FromWindow(w); c && c->Host() == this) c->Close();
  // Windows that stayed would vanish with the hidden host: it shows again.
  // With one left, the WM_CLOSE its last leave posted floats it instead.
  if (clients_.size() >= 2 && !Visible()) {
    Show();
    // In front, where the user closed it; what it showed before it was
    // hidden is stale: drawn again at once.
    SetForegroundWindow(Handle());
    RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  }
}

void TConjoinDockHost::ClientVisibilityChanged(TDockClient& client, bool visible) {
  if (client.HostDockSite() != this) return;
  tree_->ClientVisibilityChanged(&client, visible);
  tree_->RefitToSite(false);
  RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

// --- Input and painting

bool TConjoinDockHost::SiteMessageHook(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  if (!tree_) return false;
  switch (msg) {
  case WM_SETCURSOR: {
    if (LOWORD(lp) != HTCLIENT || reinterpret_cast<HWND>(wp) != Handle() || VisibleDockClientCount() == 0) return false;
    POINT p;
    GetCursorPos(&p);
    ScreenToClient(Handle(), &p);
    const std::optional<TDockCursor> cursor = tree_->SplitterCursorAt({p.x, p.y});
    if (!cursor) return false;
    const wchar_t* id = *cursor == TDockCursor::HSplit ? IDC_SIZEWE : *cursor == TDockCursor::VSplit ? IDC_SIZENS : IDC_ARROW;
    SetCursor(LoadCursorW(nullptr, id));
    result = 1;
    return true;
  }
  case WM_MOUSEMOVE:
    if (tree_->DragZone() && dragDC_) {
      DrawSplitterBar();
      tree_->MoveSplitterDrag(ClientPoint(lp));
      DrawSplitterBar();
      result = 0;
      return true;
    }
    // Out of the rectangle of the hint on screen: the next one is asked for.
    if (ExistingTooltipWindow() && !hintRect_.Contains(ClientPoint(lp))) {
      hintRect_ = {};
      SendMessageW(ExistingTooltipWindow(), TTM_POP, 0, 0);
      Hints().Update(Handle());
    }
    return false;
  case WM_NOTIFY: {
    auto* hdr = reinterpret_cast<NMHDR*>(lp);
    if (hdr->code != TTN_GETDISPINFOW || hdr->hwndFrom != ExistingTooltipWindow()) return false;
    // Over a grabber the docked window's caption, over a splitter nothing.
    POINT p;
    GetCursorPos(&p);
    ScreenToClient(Handle(), &p);
    hintText_.clear();
    TRect rect{};
    if (tree_->HintAt({p.x, p.y}, hintText_, rect)) {
      hintRect_ = hintText_.empty() ? TRect{p.x, p.y, p.x + 1, p.y + 1} : rect;
    } else {
      hintText_ = Hint();
      hintRect_ = {};
    }
    reinterpret_cast<NMTTDISPINFOW*>(lp)->lpszText = const_cast<wchar_t*>(hintText_.c_str());
    result = 0;
    return true;
  }
  case WM_LBUTTONDOWN: {
    MSG queued;
    const bool doubleClick = PeekMessageW(&queued, Handle(), WM_LBUTTONDBLCLK, WM_LBUTTONDBLCLK, PM_NOREMOVE);
    const bool handled = tree_->LeftButtonDown(ClientPoint(lp), doubleClick);
    if (tree_->DragZone()) {
      DockDebugLine(L"Splitter drag from " + std::to_wstring(GET_X_LPARAM(lp)) + L"," +
                    std::to_wstring(GET_Y_LPARAM(lp)));
      SetCapture(Handle());
      dragDC_ = std::make_unique<TWindowDC>(Handle(), DCX_CACHE | DCX_CLIPSIBLINGS | DCX_LOCKWINDOWUPDATE);
      DrawSplitterBar();
      result = 0;
      return true;
    }
    result = 0;
    return handled;
  }
  case WM_LBUTTONUP:
    if (tree_->DragZone()) {
      // The release carries where the button came up: the bar ends there,
      // whichever moves came before it.
      if (dragDC_) {
        DrawSplitterBar();
        tree_->MoveSplitterDrag(ClientPoint(lp));
        DrawSplitterBar();
      }
      EndSplitterDrag();
    } else {
      tree_->LeftButtonUp(ClientPoint(lp));
    }
    return false;
  case WM_CAPTURECHANGED:
    // The capture went elsewhere (another program, a menu): the drag ends
    // where the bar is.
    if (tree_->DragZone() && dragDC_ && reinterpret_cast<HWND>(lp) != Handle()) {
      DockDebugLine(L"Splitter drag lost the capture");
      EndSplitterDrag();
    }
    return false;
  case WM_LBUTTONDBLCLK:
    tree_->LeftButtonDoubleClick(ClientPoint(lp));
    result = 0;
    return true;
  default:
    return false;
  }
}

void TConjoinDockHost::DrawSplitterBar() {
  if (!dragDC_ || !tree_) return;
  const TRect r = tree_->SplitterBarRect();
  TSelectGuard brush(dragDC_->get(), dragBrush_.get());
  PatBlt(dragDC_->get(), r.Left, r.Top, r.Width(), r.Height(), PATINVERT);
}

void TConjoinDockHost::EndSplitterDrag() {
  std::unique_ptr<TWindowDC> dc = std::move(dragDC_);
  if (GetCapture() == Handle()) ReleaseCapture();
  if (dc) {
    dragDC_ = std::move(dc);
    DrawSplitterBar(); // erases it
    dragDC_.reset();
  }
  const TRect bar = tree_->SplitterBarRect();
  DockDebugLine(L"Splitter drag ends with the bar at " + std::to_wstring(bar.Left) + L"," + std::to_wstring(bar.Top));
  tree_->EndSplitterDrag();
  RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

LRESULT TConjoinDockHost::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  // A test seam under "/debug": the layout is kept and put back.
  if ((msg == kDebugSaveLayout || msg == kDebugLoadLayout) && Application().DebugSwitch()) {
    try {
      if (msg == kDebugSaveLayout) {
        TDockStream stream;
        DockManager().SaveLayout(stream);
        savedLayout_ = stream.Bytes();
      } else {
        TDockStream stream(savedLayout_);
        DockManager().LoadLayout(stream);
      }
      return 1;
    } catch (const std::exception& e) {
      Application().HandleException(e);
      return 0;
    }
  }
  LRESULT result = 0;
  if (SiteMessageHook(msg, wp, lp, result)) return result;
  return TForm::HandleMessage(msg, wp, lp);
}

void TConjoinDockHost::Paint(HDC dc, const TRect& client) {
  TForm::Paint(dc, client);
  PaintFrames(dc);
}

void TConjoinDockHost::PaintFrames(HDC dc) {
  if (!tree_) return;
  for (const TFlexDockTree::TGrabberFrame& f : tree_->GrabberFrames()) PaintGrabber(dc, f.Frame);
}

void TConjoinDockHost::PaintGrabber(HDC dc, const TRect& frame) {
  const TFlexDockTree::TGrabberLayout g = tree_->GrabberLayout(frame);
  RECT close{g.CloseBox.Left, g.CloseBox.Top, g.CloseBox.Right, g.CloseBox.Bottom};
  DrawFrameControl(dc, &close, DFC_CAPTION, DFCS_CAPTIONCLOSE);
  TPen light(CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT)));
  TPen dark(CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW)));
  for (const TRect& b : g.Bars) {
    {
      TSelectGuard pen(dc, light.get());
      MoveToEx(dc, b.Right, b.Top, nullptr);
      LineTo(dc, b.Left, b.Top);
      LineTo(dc, b.Left, b.Bottom);
    }
    TSelectGuard pen(dc, dark.get());
    LineTo(dc, b.Right, b.Bottom);
    LineTo(dc, b.Right, b.Top - 1);
  }
}
