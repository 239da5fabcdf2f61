// The form library under load: a form with 200 controls of every kind is
// created, shown, filled and destroyed 100 times in this process. Printed
// side by side in this run: the live handle counts before and after (they
// must be back where they started) and the time per round, the last rounds
// against the first (it must stay flat), and against the floor of making the
// same windows with the platform alone.
#include <windows.h>
#include <ole2.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "ui/win/Application.h"
#include "ui/win/ComCtrls.h"
#include "ui/win/Form.h"
#include "ui/win/Menus.h"
#include "ui/win/StdCtrls.h"

namespace {

// Times a form of 200 mixed controls through its whole life and checks that its handles are given
// back. OneRound builds, fills, paints and releases a TBenchForm, while FloorRound does the same
// work with bare window calls, and both pump messages so that posted work falls inside the timing.
// After one warm-up of each, main averages ten floor rounds, takes a handle snapshot, runs the
// form rounds and takes a second snapshot. The exit code depends on the two library handle
// snapshots being equal, not on the times.
constexpr int kControls = 200;
int kRounds = 100;

// Texts are computed on request, so no row storage weighs on the timing: row 12, column 1 gives
// "121".
class TRows : public IListModel {
public:
  int RowCount() const override { return 1000; }
  std::wstring CellText(int row, int column) override { return std::to_wstring(row * 10 + column); }
};

class TBenchForm : public TForm {
public:
  TBenchForm() : TForm(L"frmBench", L"TfrmFormsBench") {
    SetBounds(0, 0, 900, 700);
    ShowHint = true;
    for (int i = 0; i < kControls; ++i) {
      // A grid of 10 columns and 20 rows. Control 137 lands at x = 4 + 7 * 88 = 620 and y = 4 + 13
      // * 34 = 446, and the size of 84 by 30 leaves 4 pixels between neighbours.
      const int x = 4 + (i % 10) * 88, y = 4 + (i / 10) * 34;
      const std::wstring name = L"c" + std::to_wstring(i);
      std::unique_ptr<TControl> c;
      // Two list views per form: each costs Wine some 40 ms to make and show.
      int kind = i % 10;
      // Only i = 5 and i = 105 stay list views. The other 18 indexes ending in 5 become static
      // texts, which makes 38 of those. FloorRound repeats this rule and must change with it, or
      // the two rounds no longer make the same mix of windows.
      if (kind == 5 && i % 100 != 5) kind = 9;
      switch (kind) {
        case 0: c = std::make_unique<TButton>(name, this, this); break;
        case 1: c = std::make_unique<TCheckBox>(name, this, this); break;
        case 2: c = std::make_unique<TEdit>(name, this, this); break;
        case 3: {
          auto combo = std::make_unique<TComboBox>(name, this, this);
          combo->SetItems({L"one", L"two", L"three"});
          c = std::move(combo);
          break;
        }
        case 4: {
          auto list = std::make_unique<TListBox>(name, this, this, TListBoxStyle::OwnerDrawFixed);
          list->ItemHeight = 10;
          for (int k = 0; k < 5; ++k) list->AddItem(L"line " + std::to_wstring(k));
          c = std::move(list);
          break;
        }
        case 5: {
          auto view = std::make_unique<TListView>(name, this, this);
          view->OwnerData = true;
          view->AddColumn(L"A", 40);
          view->AddColumn(L"B", 40);
          c = std::move(view);
          break;
        }
        case 6: c = std::make_unique<TLabel>(name, this, this); break;
        case 7: c = std::make_unique<TPanel>(name, this, this); break;
        case 8: c = std::make_unique<TButtonControl>(name, this, this); break;
        default: c = std::make_unique<TStaticText>(name, this, this); break;
      }
      c->SetBounds(x, y, 84, 30);
      c->SetCaption(name);
      c->SetHint(L"hint of " + name);
      // The red part stays in range: i % 50 is at most 49, so it never passes 249.
      if (i % 3 == 0) c->SetColor(RGBColor(200 + i % 50, 220, 240));
      controls_.push_back(std::move(c));
    }
    TMenuItem& sub = menu_.Items().Add(L"Sub");
    for (int k = 0; k < 10; ++k) sub.Add(L"Item " + std::to_wstring(k));
  }

  // Finds the list views by their dynamic type, since controls_ holds base pointers. Both views
  // get the address of the same rows_ member.
  void Fill() {
    for (auto& c : controls_)
      if (auto* view = dynamic_cast<TListView*>(c.get())) view->SetModel(&rows_);
  }

private:
  std::vector<std::unique_ptr<TControl>> controls_;
  TPopupMenu menu_{L"menu", this};
  TRows rows_;
};

double Now() {
  LARGE_INTEGER t, f;
  QueryPerformanceCounter(&t);
  QueryPerformanceFrequency(&f);
  return double(t.QuadPart) / double(f.QuadPart);
}

// Returns the counts as one line of text so that main can compare two snapshots with == and print
// them as they are. A kind left out here is also left out of the pass or fail result.
std::wstring LiveHandles() {
  auto n = [](THandleKind k) { return int(THandleCounter::Live(k)); };
  wchar_t line[200];
  swprintf(line, std::size(line), L"windows=%d dcs=%d fonts=%d bitmaps=%d brushes=%d icons=%d imagelists=%d menus=%d",
           n(THandleKind::Window), n(THandleKind::DC), n(THandleKind::Font), n(THandleKind::Bitmap),
           n(THandleKind::Brush), n(THandleKind::Icon), n(THandleKind::ImageList), n(THandleKind::Menu));
  return line;
}

// The process's own count of user and GDI objects where the system keeps one
// (Windows); 0 under Wine.
std::wstring SystemObjects() {
  wchar_t line[80];
  swprintf(line, std::size(line), L"user=%lu gdi=%lu", GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS),
           GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS));
  return line;
}

LRESULT CALLBACK PlainProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  // BeginPaint validates the update region. Without it the system would keep sending WM_PAINT and
  // the message pump might never run dry.
  if (msg == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(w, &ps);
    FillRect(dc, &ps.rcPaint, GetSysColorBrush(COLOR_BTNFACE));
    EndPaint(w, &ps);
    return 0;
  }
  return DefWindowProcW(w, msg, wp, lp);
}

// The floor: the same 200 windows made with the platform alone (its classes,
// and a plain class of ours for the controls we draw), shown and destroyed.
double FloorRound() {
  // The static initializer runs once per process; registering the same class name again in a later
  // round would fail.
  static const bool registered = [] {
    WNDCLASSW wc{};
    wc.lpfnWndProc = PlainProc;
    wc.lpszClassName = L"VBenchPlain";
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    return RegisterClassW(&wc) != 0;
  }();
  (void)registered;
  const double start = Now();
  HWND form = CreateWindowExW(WS_EX_CONTROLPARENT, L"VBenchPlain", L"floor", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0,
                              0, 900, 700, nullptr, nullptr, nullptr, nullptr);
  // Not deleted at the end of the round: the font is a shared one, and WM_SETFONT does not hand
  // ownership to the window.
  HFONT font = GetSharedFont(TFontSpec{});
  for (int i = 0; i < kControls; ++i) {
    int kind = i % 10;
    if (kind == 5 && i % 100 != 5) kind = 9;
    const wchar_t* cls = L"VBenchPlain";
    DWORD style = WS_CHILD | WS_VISIBLE;
    switch (kind) {
      case 0: cls = L"BUTTON"; style |= BS_PUSHBUTTON | WS_TABSTOP; break;
      case 1: cls = L"BUTTON"; style |= BS_AUTOCHECKBOX | WS_TABSTOP; break;
      case 2: cls = L"EDIT"; style |= ES_AUTOHSCROLL | WS_TABSTOP; break;
      case 3: cls = L"COMBOBOX"; style |= CBS_DROPDOWNLIST | WS_VSCROLL; break;
      case 4: cls = L"LISTBOX"; style |= LBS_NOTIFY | WS_VSCROLL; break;
      case 5: cls = WC_LISTVIEWW; style |= LVS_REPORT | LVS_OWNERDATA | LVS_SHAREIMAGELISTS; break;
      case 9: cls = L"STATIC"; break;
      default: break;
    }
    const std::wstring name = L"c" + std::to_wstring(i);
    // For a combo box the height given at creation includes the dropped list, hence 160 instead of
    // 30. For a child window the menu argument carries the control id, here 1000 + i.
    HWND c = CreateWindowExW(0, cls, name.c_str(), style, 4 + (i % 10) * 88, 4 + (i / 10) * 34, 84, kind == 3 ? 160 : 30,
                             form, HMENU(INT_PTR(1000 + i)), nullptr, nullptr);
    SendMessageW(c, WM_SETFONT, WPARAM(font), FALSE);
    if (kind == 3)
      for (const wchar_t* t : {L"one", L"two", L"three"}) SendMessageW(c, CB_ADDSTRING, 0, LPARAM(t));
    if (kind == 4)
      for (int k = 0; k < 5; ++k) SendMessageW(c, LB_ADDSTRING, 0, LPARAM(L"line"));
    if (kind == 5) {
      LVCOLUMNW col{};
      col.mask = LVCF_TEXT | LVCF_WIDTH;
      col.cx = 40;
      col.pszText = const_cast<wchar_t*>(L"A");
      SendMessageW(c, LVM_INSERTCOLUMNW, 0, LPARAM(&col));
      SendMessageW(c, LVM_INSERTCOLUMNW, 1, LPARAM(&col));
      // An owner-data list view stores no items, so setting the count is enough. The 1000 matches
      // TRows::RowCount.
      SendMessageW(c, LVM_SETITEMCOUNT, 1000, 0);
    }
  }
  ShowWindow(form, SW_SHOWNA);
  // Paints the form and its children at once, so the cost of drawing is inside the measured time.
  RedrawWindow(form, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  Application().ProcessMessages();
  DestroyWindow(form);
  Application().ProcessMessages();
  return Now() - start;
}

double OneRound() {
  const double start = Now();
  {
    TBenchForm form;
    form.Create();
    form.Fill();
    form.Show();
    RedrawWindow(form.Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    Application().ProcessMessages();
    form.Hide();
    form.Release();
  }
  Application().ProcessMessages();
  return Now() - start;
}

} // namespace

int main(int argc, char** argv) {
  // At least 20 rounds, so that the first ten and the last ten never overlap. An argument that is
  // not a number reads as 0 and also gives 20.
  if (argc > 1) kRounds = std::max(20, std::atoi(argv[1]));
  OleInitialize(nullptr);
  INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES | ICC_TAB_CLASSES};
  InitCommonControlsEx(&icc);
  Application().Initialize();
  // A warm-up round: shared fonts and the window classes are made once.
  OneRound();
  FloorRound();
  double floor = 0;
  for (int i = 0; i < 10; ++i) floor += FloorRound() / 10;
  // Taken after the warm-up and floor rounds, so handles that are made once and kept appear in
  // both snapshots and do not look like leaks.
  const std::wstring before = LiveHandles(), systemBefore = SystemObjects();
  std::vector<double> times;
  for (int r = 0; r < kRounds; ++r) times.push_back(OneRound());
  const std::wstring after = LiveHandles(), systemAfter = SystemObjects();

  // Averages the half-open range from..to: with 100 rounds the two calls below cover rounds 0 to 9
  // and 90 to 99. An empty range would divide by zero.
  auto mean = [&](int from, int to) {
    double sum = 0;
    for (int i = from; i < to; ++i) sum += times[size_t(i)];
    return sum / (to - from);
  };
  const double first = mean(0, 10), last = mean(kRounds - 10, kRounds);
  // Sorted in a copy, which leaves times in the order the rounds ran. With 100 rounds the median
  // printed is element 50, the upper of the two middle values.
  std::vector<double> sorted = times;
  std::sort(sorted.begin(), sorted.end());
  std::printf("forms: a form of %d controls created, shown and destroyed %d times\n", kControls, kRounds);
  std::printf("  per round: first 10 %.1f ms, last 10 %.1f ms (x%.2f of the first), median %.1f ms, max %.1f ms\n",
              first * 1000, last * 1000, last / first, sorted[sorted.size() / 2] * 1000, sorted.back() * 1000);
  std::printf("  floor (the same windows without the form library): %.1f ms per round; median x%.2f of it\n",
              floor * 1000, sorted[sorted.size() / 2] / floor);
  std::printf("  live handles before: %ls\n  live handles after:  %ls\n  %s\n", before.c_str(), after.c_str(),
              before == after ? "live handles back where they started" : "LIVE HANDLES DIFFER");
  std::printf("  system objects before: %ls, after: %ls\n", systemBefore.c_str(), systemAfter.c_str());
  Application().Shutdown();
  OleUninitialize();
  // The system object counts and the timings are only printed; neither can make the run fail.
  return before == after ? 0 : 1;
}
