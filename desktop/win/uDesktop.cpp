#include "desktop/win/uDesktop.h"

TfrmDesktop* frmDesktop = nullptr;

TfrmDesktop::TfrmDesktop() : TForm(L"frmDesktop", L"TfrmDesktop") {
  frmDesktop = this;
  BorderStyle = TBorderStyle::None;
  ToolWindow = true;
  HelpContext = 9;
  SetColor(RGBColor(48, 91, 139));
  SetCaption(L"Velmora Shell");
  SetBounds(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
}
