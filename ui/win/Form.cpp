/*
 * Runs a top-level window through its life: Create makes the handle, arms timers and calls
 * FormCreate, SetVisible raises FormShow, Close asks before it hides or ends, and Release runs
 * FormDestroy ahead of deletion. HandleMessage turns window messages into these calls and answers
 * the queries that IsDialogMessageW sends from PreTranslateKey, so Enter and Escape reach the
 * default and cancel buttons. While ShowModal runs its own loop, modal_ makes Close just set
 * ModalResult, and the loop then does the asking and closing.
 */
#include "ui/win/Form.h"

#include <stdexcept>

#include "ui/win/Application.h"
#include "ui/win/SkinPainter.h"
#include "ui/win/StdCtrls.h"

namespace {

// Finds the first button below c that pred picks.
template <typename P>
TButton* FindButton(const TControl& c, P pred) {
  // Depth first: a child is tested before its own descendants, and a whole branch before the next
  // sibling. With two matching buttons the earlier one in this order wins.
  for (TControl* child : c.Children()) {
    if (auto* b = dynamic_cast<TButton*>(child); b && pred(*b)) return b;
    if (TButton* b = FindButton(*child, pred)) return b;
  }
  return nullptr;
}

bool Usable(const TControl& c) { return c.Handle() && c.Visible() && c.Enabled(); }

} // namespace

TForm::TForm(std::wstring name, std::wstring className)
    : TControl(std::move(name), TComponentKind::Form, nullptr, nullptr), className_(std::move(className)) {
  SetVisible(false);
}

TForm::~TForm() {
  // The tooltip goes first, while the form window it was created for still exists.
  hints_.Destroy();
  DestroyHandle();
}

void TForm::Release() {
  if (destroyed_) return;
  // Set before the event runs, so a Release from inside FormDestroy returns at once. An exception
  // is reported instead of passed on, which lets the caller go on to delete the form.
  destroyed_ = true;
  try {
    FormDestroy();
  } catch (const std::exception& e) {
    Application().HandleException(e);
  }
}

TSkinData& TForm::SharedSkin() {
  static TSkinData skin;
  return skin;
}

DWORD TForm::WindowStyle() const {
  // Keeps the form's own painting off the areas its child windows cover.
  DWORD s = WS_CLIPCHILDREN;
  switch (BorderStyle) {
    case TBorderStyle::None: s |= WS_POPUP; break;
    case TBorderStyle::Single: s |= WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX; break;
    case TBorderStyle::Sizeable: s |= WS_OVERLAPPEDWINDOW; break;
    case TBorderStyle::Dialog: s |= WS_CAPTION | WS_SYSMENU | DS_MODALFRAME; break;
    case TBorderStyle::ToolWindow: s |= WS_CAPTION | WS_SYSMENU; break;
    case TBorderStyle::SizeToolWindow: s |= WS_CAPTION | WS_SYSMENU | WS_THICKFRAME; break;
  }
  return s;
}

DWORD TForm::WindowExStyle() const {
  // Lets Tab navigation go down into nested child windows.
  DWORD s = WS_EX_CONTROLPARENT;
  if (StayOnTop) s |= WS_EX_TOPMOST;
  if (ToolWindow || BorderStyle == TBorderStyle::ToolWindow || BorderStyle == TBorderStyle::SizeToolWindow)
    s |= WS_EX_TOOLWINDOW;
  if (BorderStyle == TBorderStyle::Dialog) s |= WS_EX_DLGMODALFRAME;
  if (Layered) s |= WS_EX_LAYERED;
  return s;
}

HWND TForm::ParentWindow() const {
  // Unowned wins even when OwnerWindow is set.
  if (Unowned) return nullptr;
  return OwnerWindow ? OwnerWindow : Application().Handle();
}

void TForm::Create() {
  CreateHandle();
  // Timers may register before there is a window, so they are armed here, once the handle exists
  // and before FormCreate runs.
  for (TTimer* t : timers_) t->Arm();
  FormCreate();
}

HWND TForm::TooltipWindow() { return hints_.Create(Handle()); }

void TForm::SetCaption(const std::wstring& text) { TControl::SetCaption(text); }

void TForm::Show() { SetVisible(true); }
void TForm::Hide() { SetVisible(false); }

// FormShow runs only on the change from hidden to visible and only with a handle. The
// constructor's call therefore raises no event, nor does Show on a form already visible.
void TForm::SetVisible(bool v) {
  // The show event comes first, so that it can place the form before it appears.
  if (Handle() && v && !Visible()) FormShow();
  TControl::SetVisible(v);
}

void TForm::Close() {
  if (closing_) return;
  // A dialog ends through its modal loop, which asks the form as below.
  if (modal_) {
    ModalResult = TModalResult::Cancel;
    return;
  }
  if (!FormCloseQuery()) return;
  // Makes a Close called from within FormClose return at once.
  closing_ = true;
  // FormClose receives this default and may change it. For the main form, None keeps the program
  // running and every other action terminates it; other forms go on to FinishClose.
  TCloseAction action = Application().MainForm() == this ? TCloseAction::Free : TCloseAction::Hide;
  FormClose(action);
  closing_ = false;
  if (action == TCloseAction::None) return;
  if (Application().MainForm() == this) {
    Application().Terminate();
    return;
  }
  FinishClose(action);
}

void TForm::FinishClose(TCloseAction action) {
  switch (action) {
    case TCloseAction::None: break;
    case TCloseAction::Minimize: ShowWindow(Handle(), SW_MINIMIZE); break;
    case TCloseAction::Hide: Hide(); break;
    case TCloseAction::Free:
      Hide();
      Application().ReleaseForm(this);
      break;
  }
}

TModalResult TForm::ShowModal() {
  // Checked before anything changes, so a refused call leaves the form and its owner as they were.
  if (modal_ || Visible()) throw std::logic_error("a visible form cannot be shown modally");
  if (!Handle()) Create();
  // The window that must ignore input meanwhile: the form's owner, else the
  // form of ours that was active.
  HWND blocked = OwnerWindow;
  if (!blocked) {
    HWND active = GetActiveWindow();
    // Only another form of this program is taken; an active window of some other kind stays
    // enabled.
    if (TControl* c = FromHandle(active); c && c != this && c->Kind() == TComponentKind::Form) blocked = active;
  }
  // A window that was already disabled, say by an outer dialog, is not enabled at the end: the
  // outer dialog still needs it blocked.
  const bool reenable = blocked && IsWindowEnabled(blocked);
  if (reenable) EnableWindow(blocked, FALSE);
  modal_ = true;
  ModalResult = TModalResult::None;
  Show();
  SetForegroundWindow(Handle());
  SetActiveWindow(Handle());

  // The lambdas let the loop's closing rule call the form's protected events.
  const TModalClose closer{[this] { return FormCloseQuery(); }, [this](TCloseAction& a) { FormClose(a); }};
  TCloseAction action = TCloseAction::Hide;
  while (true) {
    WPARAM quitCode = 0;
    const bool quit = !Application().HandleMessage(&quitCode);
    // HandleMessage has taken the quit message off the queue, so it is posted again with the same
    // exit code; otherwise the outer loop would never end.
    if (quit) PostQuitMessage(int(quitCode)); // for the loop outside
    if (ModalLoopEnds(ModalResult, quit || Application().Terminated(), closer, action)) break;
  }
  // The owner first, so that it gets the activation back when the form goes.
  if (reenable) EnableWindow(blocked, TRUE);
  modal_ = false;
  FinishClose(action);
  if (reenable && IsWindowVisible(blocked)) SetActiveWindow(blocked);
  return ModalResult;
}

void TForm::AddShortCut(WORD key, TShiftState shift, std::function<void()> handler) {
  shortCuts_.push_back({key, shift, std::move(handler)});
}

// Shortcuts come first, then F1, then the dialog keys. Key-up messages skip the first two, and
// with DialogKeys off an unmatched key is left to the control.
bool TForm::PreTranslateKey(MSG& m) {
  if (m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN) {
    const TShiftState shift = TShiftState::Current();
    for (const TShortCut& sc : shortCuts_)
      if (sc.Key == m.wParam && sc.Shift == shift && sc.Handler) {
        auto handler = sc.Handler; // the handler may change the list
        handler();
        return true;
      }
    if (m.wParam == VK_F1 && shift == TShiftState{}) {
      // Help for the control with the focus; WM_HELP climbs to the form.
      HWND target = GetFocus();
      // When the focus is outside this form, help is asked for the window the key was sent to.
      if (!target || (target != Handle() && !IsChild(Handle(), target))) target = m.hwnd;
      HELPINFO hi{sizeof(hi)};
      hi.iContextType = HELPINFO_WINDOW;
      hi.iCtrlId = GetDlgCtrlID(target);
      hi.hItemHandle = target;
      hi.dwContextId = GetWindowContextHelpId(target);
      GetCursorPos(&hi.MousePos);
      SendMessageW(target, WM_HELP, 0, reinterpret_cast<LPARAM>(&hi));
      return true;
    }
  }
  return DialogKeys && Handle() && IsDialogMessageW(Handle(), &m);
}

TButton* TForm::DefaultButton() const {
  return FindButton(*this, [](const TButton& b) { return b.Default() && Usable(b); });
}

TButton* TForm::CancelButton() const {
  return FindButton(*this, [](const TButton& b) { return b.Cancel && Usable(b); });
}

// A nonzero low word of lp means wp is the window to focus. Otherwise wp gives the direction: 0
// moves to the next tab stop, anything else to the previous one.
void TForm::NextControl(WPARAM wp, LPARAM lp) {
  HWND target = nullptr;
  if (LOWORD(lp)) {
    target = reinterpret_cast<HWND>(wp);
  } else {
    HWND focus = GetFocus();
    if (focus && !IsChild(Handle(), focus)) focus = nullptr;
    target = GetNextDlgTabItem(Handle(), focus, wp != 0);
  }
  if (!target || !IsChild(Handle(), target)) return;
  ::SetFocus(target);
  // As in a dialog: an edit reached by the keyboard has its text selected.
  if (SendMessageW(target, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) SendMessageW(target, EM_SETSEL, 0, -1);
}

// Losing activation stores the focused child; gaining it puts the focus back there, or on the
// first tab stop when that child is gone or none was stored.
void TForm::Activated(bool active) {
  if (!active) {
    HWND focus = GetFocus();
    lastFocus_ = focus && IsChild(Handle(), focus) ? focus : nullptr;
    return;
  }
  HWND target = lastFocus_ && IsWindow(lastFocus_) && IsChild(Handle(), lastFocus_) ? lastFocus_ : nullptr;
  if (!target) {
    HWND first = GetNextDlgTabItem(Handle(), nullptr, FALSE);
    // The style is checked so that a form without tab stops doesn't push the focus onto a control
    // not meant for it.
    if (first && IsChild(Handle(), first) && (GetWindowLongW(first, GWL_STYLE) & WS_TABSTOP)) target = first;
  }
  if (target && IsWindowVisible(target) && IsWindowEnabled(target)) ::SetFocus(target);
}

void TForm::SkinChanged(const std::wstring&) {
  RealignTree();
  if (Handle()) RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_ERASE);
}

// Ids count up from 100 and are not reused, so a late WM_TIMER of a removed timer matches no
// other. The list holds plain pointers: a timer must be removed before it is destroyed.
UINT_PTR TForm::AddTimer(TTimer* t) {
  timers_.push_back(t);
  return nextTimerId_++;
}

void TForm::RemoveTimer(TTimer* t) { std::erase(timers_, t); }

LRESULT TForm::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CLOSE:
      Close();
      // Not passed on, because the default handling of WM_CLOSE would destroy the window.
      return 0;
    case WM_TIMER:
      for (TTimer* t : timers_)
        if (t->id_ == wp) {
          if (t->Enabled() && t->OnTimer) t->OnTimer();
          // Leaves the loop right after the handler, which may add or remove timers and so
          // invalidate the iteration.
          return 0;
        }
      break;
    case WM_MOVE:
      SyncBoundsFromWindow();
      return 0;
    case WM_ACTIVATE: {
      LRESULT r = DefaultHandler(msg, wp, lp);
      // Runs after the default handling, which puts the focus on the form itself. A nonzero high
      // word means the window is minimized, and then the focus is left alone.
      if (!HIWORD(wp)) Activated(LOWORD(wp) != WA_INACTIVE);
      return r;
    }
    case WM_NEXTDLGCTL:
      NextControl(wp, lp);
      return 0;
    case DM_GETDEFID:
      if (TButton* b = DefaultButton()) return MAKELRESULT(GetDlgCtrlID(b->Handle()), DC_HASDEFID);
      return 0;
    case WM_COMMAND:
      // Escape through the dialog keys names no window of ours.
      if (LOWORD(wp) == IDCANCEL && !FromHandle(reinterpret_cast<HWND>(lp))) {
        if (TButton* b = CancelButton()) b->Click();
        else if (modal_) ModalResult = TModalResult::Cancel;
        return 0;
      }
      break;
    default:
      break;
  }
  return TControl::HandleMessage(msg, wp, lp);
}

void TForm::Paint(HDC dc, const TRect& client) {
  if (!Look.empty()) PaintLook(dc, client, Skin()->Look(Look), TLookState::Normal);
  else FillSolid(dc, client, FaceColor());
}
