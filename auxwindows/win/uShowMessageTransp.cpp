#include "auxwindows/win/uShowMessageTransp.h"

TfrmShowMessTransp* frmShowMessTransp = nullptr;

TfrmShowMessTransp::TfrmShowMessTransp() : TForm(L"frmShowMessTransp", L"TfrmShowMessTransp") {
  if (!frmShowMessTransp) frmShowMessTransp = this;
  BorderStyle = TBorderStyle::None;
  StayOnTop = true;
  ToolWindow = true;
  SetCaption(L"Transparent message");
  SetBounds(200, 200, 243, 173);
}

void ShowTransparentMessage(const std::wstring& title, const std::wstring& text, int kind) {
  (void)kind;
  MessageBoxW(nullptr, text.c_str(), title.c_str(), MB_OK | MB_TOPMOST | (kind == 1 ? MB_ICONERROR : MB_ICONINFORMATION));
}
