#pragma once
#include "ui/win/Form.h"

// The settings dialog; its creation loads the configuration and applies the
// configured skin.
class TfrmSettings : public TForm {
public:
  TfrmSettings();

  // The skin name being edited (the combo box's text).
  std::wstring SkinName = L"Velmora";
  // Loads the named skin into the shared skin data and redraws every form.
  void cbSkinClick();

protected:
  void FormCreate() override;
};

extern TfrmSettings* frmSettings;
