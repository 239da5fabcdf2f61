#pragma once
#include "ui/win/Form.h"

// The desktop: a borderless window as large as the screen, beneath all others.
class TfrmDesktop : public TForm {
public:
  TfrmDesktop();
};

extern TfrmDesktop* frmDesktop;
