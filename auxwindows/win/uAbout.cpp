#include "auxwindows/win/uAbout.h"

TfrmAbout* frmAbout = nullptr;

TfrmAbout::TfrmAbout() : TForm(L"frmAbout", L"TfrmAbout") {
  frmAbout = this;
  BorderStyle = TBorderStyle::Dialog;
  SetCaption(L"About");
  SetBounds(300, 250, 340, 200);
}
