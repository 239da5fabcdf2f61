#pragma once
#include <string>

#include "ui/win/Form.h"

// "/debug" only: shows the About box as the start panel's Help entry does.
constexpr unsigned WM_ABOUT_DEBUG_SHOW = 0x0400 + 203;

// The About box: program name, version, the maker's web site and e-mail.
// The two links open in the user's browser and mail program.
class TfrmAbout : public TForm {
public:
  TfrmAbout();

  TControl imgLogo{L"imgLogo", TComponentKind::Other, this, this};
  TLabel lbProgName{L"lbProgName", this, this};
  TLabel lbVersion{L"lbVersion", this, this};
  TLabel lbWebSiteTitle{L"lbWebSiteTitle", this, this};
  TLabel lbWebSite{L"lbWebSite", this, this};
  TLabel lbMailTitle{L"lbMailTitle", this, this};
  TLabel lbMail{L"lbMail", this, this};
  TButtonControl btnOK{L"btnOK", this, this, TComponentKind::Button};

  // Shows the box in front of the other windows.
  void ShowAbout();

protected:
  void SkinChanged(const std::wstring& skinName) override;
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;
};

// "Version 1.0.0.0": the version of the running program, from its version
// resource; "" when it has none.
std::wstring ProgramVersionText();

extern TfrmAbout* frmAbout;
