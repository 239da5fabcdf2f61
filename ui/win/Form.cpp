#include "ui/win/Form.h"

#include "ui/win/Application.h"
#include "ui/win/SkinPainter.h"

TForm::TForm(std::wstring name, std::wstring className)
    : TControl(std::move(name), TComponentKind::Form, nullptr, nullptr), className_(std::move(className)) {
  SetVisible(false);
}

TForm::~TForm() {
  tooltip_.reset();
  DestroyHandle();
}

void TForm::Release() {
  if (destroyed_) return;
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
  DWORD s = 0;
  if (StayOnTop) s |= WS_EX_TOPMOST;
  if (ToolWindow || BorderStyle == TBorderStyle::ToolWindow || BorderStyle == TBorderStyle::SizeToolWindow)
    s |= WS_EX_TOOLWINDOW;
  if (BorderStyle == TBorderStyle::Dialog) s |= WS_EX_DLGMODALFRAME;
  if (Layered) s |= WS_EX_LAYERED;
  return s;
}

HWND TForm::ParentWindow() const {
  if (Unowned) return nullptr;
  return OwnerWindow ? OwnerWindow : Application().Handle();
}

void TForm::Create() {
  CreateHandle();
  for (TTimer* t : timers_) t->Arm();
  FormCreate();
}

HWND TForm::TooltipWindow() {
  if (!tooltip_ && Handle())
    tooltip_.reset(CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, TOOLTIPS_CLASSW, nullptr,
                                   WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT, CW_USEDEFAULT,
                                   CW_USEDEFAULT, CW_USEDEFAULT, Handle(), nullptr, Application().ModuleHandle(),
                                   nullptr));
  // With a width set the tip sizes itself to its text (and wraps very long hints).
  if (tooltip_) SendMessageW(tooltip_.get(), TTM_SETMAXTIPWIDTH, 0, 600);
  return tooltip_.get();
}

void TForm::SetCaption(const std::wstring& text) { TControl::SetCaption(text); }

void TForm::Show() { SetVisible(true); }
void TForm::Hide() { SetVisible(false); }

void TForm::SetVisible(bool v) {
  // The show event comes first, so that it can place the form before it appears.
  if (Handle() && v && !Visible()) FormShow();
  TControl::SetVisible(v);
}

void TForm::Close() {
  if (closing_) return;
  if (!FormCloseQuery()) return;
  closing_ = true;
  TCloseAction action = Application().MainForm() == this ? TCloseAction::Free : TCloseAction::Hide;
  FormClose(action);
  closing_ = false;
  if (action == TCloseAction::None) return;
  if (Application().MainForm() == this) {
    Application().Terminate();
    return;
  }
  if (action == TCloseAction::Minimize) ShowWindow(Handle(), SW_MINIMIZE);
  else Hide();
}

UINT_PTR TForm::AddTimer(TTimer* t) {
  timers_.push_back(t);
  return nextTimerId_++;
}

void TForm::RemoveTimer(TTimer* t) { std::erase(timers_, t); }

LRESULT TForm::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CLOSE:
      Close();
      return 0;
    case WM_TIMER:
      for (TTimer* t : timers_)
        if (t->id_ == wp) {
          if (t->Enabled() && t->OnTimer) t->OnTimer();
          return 0;
        }
      break;
    case WM_MOVE:
      SyncBoundsFromWindow();
      return 0;
    default:
      break;
  }
  return TControl::HandleMessage(msg, wp, lp);
}

void TForm::Paint(HDC dc, const TRect& client) {
  if (!Look.empty()) PaintLook(dc, client, Skin()->Look(Look), TLookState::Normal);
  else FillSolid(dc, client, Color);
}
