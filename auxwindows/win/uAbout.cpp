#include "auxwindows/win/uAbout.h"

#include "ui/win/SkinPainter.h"

TfrmAbout* frmAbout = nullptr;

TfrmAbout::TfrmAbout() : TForm(L"frmAbout", L"TfrmAbout") {
  frmAbout = this;
  BorderStyle = TBorderStyle::Dialog;
  SetCaption(L"About");
  const int w = 340, h = 200;
  SetBounds((GetSystemMetrics(SM_CXSCREEN) - w) / 2, (GetSystemMetrics(SM_CYSCREEN) - h) / 2, w, h);
  Look = "form";

  imgLogo.SetBounds(16, 16, 32, 32);
  imgLogo.OnPaint = [](TControl& c, HDC dc, const TRect& r) {
    PaintLook(dc, r, c.Skin()->Look("form"), TLookState::Normal);
    HICON icon = static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1), IMAGE_ICON, 32, 32, LR_SHARED));
    if (icon) DrawIconEx(dc, 0, 0, icon, 32, 32, 0, nullptr, DI_NORMAL);
  };
  lbProgName.SetBounds(60, 16, 260, 20);
  lbProgName.SetCaption(L"Velmora Shell Replacement");
  lbProgName.ChangeFont([](TFontSpec& f) {
    f.Bold = true;
    f.Size = 10;
  });
  lbVersion.SetBounds(60, 40, 260, 18);
  lbVersion.SetCaption(L"Version 1.0");
  lbWebSite.SetBounds(60, 70, 260, 18);
  lbWebSite.SetCaption(L"Web site: see the help pages");
  lbMail.SetBounds(60, 90, 260, 18);
  lbMail.SetCaption(L"Mail: see the help pages");
  btnOK.SetBounds(w / 2 - 40, 130, 80, 24);
  btnOK.SetCaption(L"OK");
  btnOK.OnClick = [this](TControl&) { Close(); };
}
