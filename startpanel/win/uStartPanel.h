#pragma once
#include "ui/win/Form.h"

// The start panel that slides in from the screen edge.
class TfrmStart : public TForm {
public:
  TfrmStart();
};

extern TfrmStart* frmStart;
