#pragma once
// The floating dock host: a top-level form that holds two or more windows of
// one kind (file managers) side by side, each in a column under a grabber
// strip, with draggable splitters between them. It keeps the columns' shares
// when resized and dissolves when fewer than two windows remain.
#include <memory>
#include <vector>

#include "base/win/Handles.h"
#include "docking/uFlexDockManager.h"
#include "startup/win/OsServicesWin.h"
#include "ui/win/Form.h"
#include "ui/win/PostedObjects.h"

class TDockClient;

class TConjoinDockHost : public TForm, public IDockSite, private IPostedObject {
public:
  TConjoinDockHost();
  ~TConjoinDockHost() override;

  // Under "/debug" only: the host keeps its layout (answers 1) and loads the
  // kept one again, for tests.
  static constexpr UINT kDebugSaveLayout = WM_USER + 60;
  static constexpr UINT kDebugLoadLayout = WM_USER + 61;

  // The kind of window this host takes.
  static constexpr const wchar_t* kAcceptedClass = L"TfrmFileManager";

  // The dock manager, made on first use.
  TFlexDockTree& DockManager();
  const std::vector<TDockClient*>& Clients() const { return clients_; }

  // FormGetSiteInfo and FormDockOver: only file manager windows dock here.
  bool FormGetSiteInfo(const TDockClient& client) const;
  bool FormDockOver(const TDockClient& client) const;
  void FormDockDrop();
  void FormUnDock(TDockClient& client, TConjoinDockHost* newTarget);
  void UpdateDockShares();
  void FormResize();

  // The docking machinery's side: a window enters or leaves the site.
  void ClientArrived(TDockClient& client, IDockControl* dropForm, TAlign align);
  void ClientLeaving(TDockClient& client, TConjoinDockHost* newTarget);
  // A docked window was shown or hidden by someone else. A call, not a
  // window message: a message carrying the client's address could be sent by
  // any program.
  void ClientVisibilityChanged(TDockClient& client, bool visible);
  // The docked window under a screen point and the half of it (or of the
  // host) a drop there takes.
  IDockControl* DropFormAt(POINT screen, TAlign& side);

  // IDockSite
  TRect ClientRect() const override { return TForm::ClientRect(); }
  TAlign Align() const override { return TAlign::None; }
  void Invalidate() override { TForm::Invalidate(); }
  int ControlCount() const override { return int(clients_.size()); }
  IDockControl* Control(int index) const override;
  int DockClientCount() const override { return int(clients_.size()); }
  int VisibleDockClientCount() const override;
  IDockControl* DockClient(int index) const override { return Control(index); }
  bool Loading() const override { return false; }
  TDockLookup FindOwnedComponent(const std::wstring& name) const override;
  TPoint ClientToScreen(TPoint p) const override;

protected:
  void FormClose(TCloseAction& action) override;
  DWORD WindowExStyle() const override;
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;
  void Paint(HDC dc, const TRect& client) override;
  void Resized() override;
  void HandleCreated() override;

private:
  void DeferredClose() override;
  // PaintFrames and PaintGrabber: the grabber strips with their close boxes.
  void PaintFrames(HDC dc);
  void PaintGrabber(HDC dc, const TRect& frame);
  // SiteMessageHook: true when the message is handled and result set.
  bool SiteMessageHook(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);
  void DrawSplitterBar();
  void EndSplitterDrag();

  std::unique_ptr<TFlexDockTree> tree_;
  std::vector<TDockClient*> clients_;
  std::unique_ptr<TWindowDC> dragDC_;
  TBrush dragBrush_;
  TBitmap dragPattern_;
  // The hint on screen and the rectangle it stays in.
  std::wstring hintText_;
  std::string savedLayout_;
  TRect hintRect_{};
};
