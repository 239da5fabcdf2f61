#pragma once
#include "ui/win/Form.h"

// The settings dialog; its creation loads the configuration and applies the skin.
class TfrmSettings : public TForm {
public:
  TfrmSettings();

protected:
  void FormCreate() override;
};

extern TfrmSettings* frmSettings;
