// A splitter dragged across a floating dock host of 2, 5 and 10 docked forms:
// the time per mouse-move step of the drag (the XOR bar moved), as a ratio to
// a bare window moved by the same steps, side by side in one run. The ratio
// must stay flat in the number of docked forms: a step repaints nothing.
#include <windows.h>
#include <ole2.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "docking/win/DockClient.h"
#include "docking/win/uConjoinHost.h"
#include "ui/win/Application.h"
#include "ui/win/Form.h"
#include "ui/win/StdCtrls.h"

namespace {

using TClock = std::chrono::steady_clock;
constexpr int kSteps = 400;

double Now() { return std::chrono::duration<double>(TClock::now().time_since_epoch()).count(); }

// A form that docks like a file manager window, with a few controls of its own.
class TBenchPane : public TForm {
public:
  TBenchPane() : TForm(L"frmBenchPane", L"TfrmDockBenchPane") {
    SetBounds(100, 100, 300, 300);
    list.SetAlign(TAlign::Client);
    for (int i = 0; i < 40; ++i) list.AddItem(L"line " + std::to_wstring(i));
  }
  TListBox list{L"list", this, this};
  TDockClient dock{*this, TConjoinDockHost::kAcceptedClass};
};

LPARAM At(int x, int y) { return MAKELPARAM(x, y); }

// Seconds per step of a splitter drag back and forth over the host.
double SplitterSteps(int forms) {
  auto& host = Application().CreateForm<TConjoinDockHost>();
  host.SetBounds(0, 0, 1000, 600);
  std::vector<TBenchPane*> panes;
  for (int i = 0; i < forms; ++i) {
    auto& p = Application().CreateForm<TBenchPane>();
    p.Show();
    p.dock.DockInto(host, panes.empty() ? nullptr : &panes.back()->dock, TAlign::Right);
    panes.push_back(&p);
  }
  host.Show();
  Application().ProcessMessages();
  RedrawWindow(host.Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  // The first splitter, between the first two columns.
  const TRect first = panes[0]->Bounds();
  const int x = first.Right + 2, y = 300;
  SendMessageW(host.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, At(x, y));
  const double start = Now();
  for (int i = 0; i < kSteps; ++i) {
    SendMessageW(host.Handle(), WM_MOUSEMOVE, MK_LBUTTON, At(x + (i % 40) - 20, y));
    GdiFlush();
  }
  const double perStep = (Now() - start) / kSteps;
  SendMessageW(host.Handle(), WM_LBUTTONUP, 0, At(x, y));
  // Floated out: the host dissolves and frees itself.
  for (TBenchPane* p : panes) {
    p->dock.FloatAt({0, 0, 10, 10}, false);
    p->Hide();
  }
  Application().ProcessMessages();
  return perStep;
}

// Seconds per step of a plain top-level window moved by the same steps.
double BareMoveSteps() {
  HWND w = CreateWindowExW(0, L"STATIC", L"bare", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 300, nullptr, nullptr,
                           nullptr, nullptr);
  Application().ProcessMessages();
  const double start = Now();
  for (int i = 0; i < kSteps; ++i) {
    SetWindowPos(w, nullptr, 100 + (i % 40), 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    GdiFlush();
  }
  const double perStep = (Now() - start) / kSteps;
  DestroyWindow(w);
  return perStep;
}

} // namespace

int main() {
  OleInitialize(nullptr);
  Application().Initialize();
  // The first form is the main form, whose close would end the program.
  Application().CreateForm<TForm>(L"frmMain", L"TfrmDockBenchMain");
  SplitterSteps(2); // warm-up: classes, fonts, the tooltip
  std::printf("dock_splitter: a splitter dragged %d steps across a host of N docked forms\n", kSteps);
  for (int n : {2, 5, 10}) {
    const double bare = BareMoveSteps();
    const double drag = SplitterSteps(n);
    std::printf("  N=%2d: %.3f ms per step, x%.2f of a bare window move (%.3f ms)\n", n, drag * 1000, drag / bare,
                bare * 1000);
  }
  Application().Shutdown();
  OleUninitialize();
  return 0;
}
