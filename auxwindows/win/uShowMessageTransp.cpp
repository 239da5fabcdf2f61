/*
 * Runs one self-freeing message window. ShowTransparentMessage builds the form and shows it fully
 * transparent; from then on timer ticks, close requests and mouse contact go to fade_, and
 * ApplyFade carries its answer to the window and the timer. A close request is refused until the
 * fade-out has finished: the first one starts the fade, and the tick that reaches Idle asks again.
 * The position is kept in the ini file between messages.
 */
#include "auxwindows/win/uShowMessageTransp.h"

#include <memory>
#include <vector>

#include "shellintegration/ShellUtils.h"
#include "startup/win/AppPaths.h"
#include "startup/win/OsServicesWin.h"
#include "ui/win/Application.h"
#include "ui/win/SkinPainter.h"

TfrmShowMessTransp* frmShowMessTransp = nullptr;

TfrmShowMessTransp::TfrmShowMessTransp() : TForm(L"frmShowMessTransp", L"TfrmShowMessTransp") {
  // Only the first instance becomes the global; later messages leave it alone.
  if (!frmShowMessTransp) frmShowMessTransp = this;
  BorderStyle = TBorderStyle::None;
  StayOnTop = true;
  ToolWindow = true;
  Layered = true;
  SetCaption(L"Transparent message");
  SetBounds(200, 200, 243, 173);
  ChangeFont([](TFontSpec& f) { f.Name = L"Tahoma"; });

  pbApplicationIcon.SetBounds(8, 7, 16, 16);
  pbApplicationIcon.OnPaint = [this](TControl&, HDC dc, const TRect& r) {
    FillSolid(dc, r, FaceColor());
    HICON icon = static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1), IMAGE_ICON, 16, 16, LR_SHARED));
    if (icon) DrawIconEx(dc, 0, 0, icon, 16, 16, 0, nullptr, DI_NORMAL);
  };
  lbMessageTitle.SetBounds(30, 8, 205, 16);
  lbMessageTitle.SetFont({L"Tahoma", 8, true, TColor(0)});
  lbTranspText.SetBounds(8, 27, 225, 134);
  lbTranspText.SetFont({L"Tahoma", 8, false, TColor(0)});
  lbTranspText.Format = DT_LEFT | DT_TOP | DT_WORDBREAK | DT_NOPREFIX;
}

// Must follow every change to fade_, which holds only numbers and touches no window or timer
// itself.
void TfrmShowMessTransp::ApplyFade() {
  if (Handle()) SetLayeredWindowAttributes(Handle(), 0, BYTE(fade_.Opacity()), LWA_ALPHA);
  tmrTranspForm.SetInterval(fade_.TimerInterval());
  tmrTranspForm.SetEnabled(fade_.TimerOn());
}

void TfrmShowMessTransp::FormShow() {
  fade_.Show();
  if (!ConfigFile.empty()) {
    try {
      TIniFile ini(ConfigFile, OsFiles(), OsCodePage());
      int top = ini.ReadInteger(L"TranpMessage", L"Top", 200);
      int left = ini.ReadInteger(L"TranpMessage", L"Left", 200);
      // The size stays as built; 200, 200 is used where the file has no value, and a failed read
      // leaves the position unchanged.
      SetBounds(left, top, Width(), Height());
    } catch (const std::exception&) {
    }
  }
  ApplyFade();
}

void TfrmShowMessTransp::tmrTranspFormTimer() {
  bool wantsClose = fade_.Tick();
  ApplyFade();
  if (wantsClose) Close();
}

bool TfrmShowMessTransp::FormCloseQuery() {
  bool ok = fade_.CloseQuery();
  ApplyFade();
  return ok;
}

void TfrmShowMessTransp::FormClose(TCloseAction& action) {
  // Each message frees itself once it has closed.
  action = TCloseAction::Free;
  if (!ConfigFile.empty()) {
    try {
      TIniFile ini(ConfigFile, OsFiles(), OsCodePage());
      ini.WriteInteger(L"TranpMessage", L"Top", Top());
      ini.WriteInteger(L"TranpMessage", L"Left", Left());
    } catch (const std::exception&) {
    }
  }
}

void TfrmShowMessTransp::Paint(HDC dc, const TRect& client) {
  const TColor face = FaceColor();
  FillSolid(dc, client, face);
  TColor light = LightenColor(face, 60), dark = DarkenColor(face, 60);
  Draw3DFrame(dc, client, light, dark);
  Draw3DFrame(dc, {client.Left + 1, client.Top + 1, client.Right - 1, client.Bottom - 1}, light, dark);
}

LRESULT TfrmShowMessTransp::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_NCHITTEST: {
      fade_.MouseOver();
      ApplyFade();
      if (!tracking_) {
        // Asks for one leave message; tracking_ keeps this from being repeated at each hit test.
        // If the cursor is in the client area, the non-client request is answered at once with
        // WM_NCMOUSELEAVE, and the case below switches to client tracking.
        TRACKMOUSEEVENT tme{sizeof(tme), TME_LEAVE | TME_NONCLIENT, Handle(), 0};
        tracking_ = TrackMouseEvent(&tme);
      }
      // The body acts as a caption while the left button is down: it drags.
      LRESULT hit = DefWindowProcW(Handle(), msg, wp, lp);
      if (hit == HTCLIENT && (GetKeyState(VK_LBUTTON) & 0x8000)) return HTCAPTION;
      return hit;
    }
    case WM_NCMOUSELEAVE:
    case WM_MOUSELEAVE: {
      POINT pt;
      GetCursorPos(&pt);
      RECT wr;
      GetWindowRect(Handle(), &wr);
      tracking_ = false;
      // The cursor is still within the window, as when it crosses between client area and frame:
      // track the other area and stay open.
      if (PtInRect(&wr, pt)) {
        TRACKMOUSEEVENT tme{sizeof(tme), TME_LEAVE | (msg == WM_MOUSELEAVE ? DWORD(TME_NONCLIENT) : 0u), Handle(), 0};
        tracking_ = TrackMouseEvent(&tme);
        return 0;
      }
      fade_.MouseLeave();
      ApplyFade();
      Close();
      return 0;
    }
    case WM_MOUSEACTIVATE:
      // A click must not take the focus from the window the user is working in.
      return MA_NOACTIVATE;
    default:
      break;
  }
  return TForm::HandleMessage(msg, wp, lp);
}

void ShowTransparentMessage(const std::wstring& title, const std::wstring& text, int kind) {
  auto form = std::make_unique<TfrmShowMessTransp>();
  form->Unowned = true;
  form->lbMessageTitle.SetCaption(title);
  form->lbTranspText.SetCaption(text);
  form->ConfigFile = ConfigFileName();
  form->SetColor(kind == 1 ? TColor(0x00B9B9FF) : TColor(0x00BAFEC2));
  TfrmShowMessTransp& ref = Application().AddForm(std::move(form));
  if (!ref.Handle()) return;
  // A layered window stays invisible until its attributes are set; alpha 0 lets Show start the
  // fade from nothing.
  SetLayeredWindowAttributes(ref.Handle(), 0, 0, LWA_ALPHA);
  ref.Show();
}
