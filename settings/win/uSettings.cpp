#include "settings/win/uSettings.h"

TfrmSettings* frmSettings = nullptr;

TfrmSettings::TfrmSettings() : TForm(L"frmSettings", L"TfrmSettings") {
  frmSettings = this;
  BorderStyle = TBorderStyle::Dialog;
  HelpContext = 10;
  SetCaption(L"Settings");
  SetBounds((GetSystemMetrics(SM_CXSCREEN) - 495) / 2, (GetSystemMetrics(SM_CYSCREEN) - 415) / 2, 495, 415);
}

void TfrmSettings::FormCreate() {}
