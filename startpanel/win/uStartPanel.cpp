#include "startpanel/win/uStartPanel.h"

TfrmStart* frmStart = nullptr;

TfrmStart::TfrmStart() : TForm(L"frmStart", L"TfrmStart") {
  frmStart = this;
  BorderStyle = TBorderStyle::None;
  StayOnTop = true;
  ToolWindow = true;
  HelpContext = 2;
  SetCaption(L"Velmora shell");
  // Out of view until the Start button slides it in.
  SetBounds(-250, 0, 250, GetSystemMetrics(SM_CYSCREEN));
}
