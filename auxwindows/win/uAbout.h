#pragma once
#include "ui/win/Form.h"

// The About box: program name, version, the maker's web site and e-mail.
class TfrmAbout : public TForm {
public:
  TfrmAbout();

  TControl imgLogo{L"imgLogo", TComponentKind::Other, this, this};
  TLabel lbProgName{L"lbProgName", this, this};
  TLabel lbVersion{L"lbVersion", this, this};
  TLabel lbWebSite{L"lbWebSite", this, this};
  TLabel lbMail{L"lbMail", this, this};
  TButtonControl btnOK{L"btnOK", this, this, TComponentKind::Button};
};

extern TfrmAbout* frmAbout;
