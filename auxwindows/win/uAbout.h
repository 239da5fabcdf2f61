#pragma once
#include "ui/win/Form.h"

// The About box: program name, version, the maker's links.
class TfrmAbout : public TForm {
public:
  TfrmAbout();
};

extern TfrmAbout* frmAbout;
