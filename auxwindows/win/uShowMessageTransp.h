#pragma once
#include "ui/win/Form.h"

// The transparent message window through which the shell reports to the user.
class TfrmShowMessTransp : public TForm {
public:
  TfrmShowMessTransp();
};

extern TfrmShowMessTransp* frmShowMessTransp;

// Kinds of message: 1 is an error, 2 a notice.
void ShowTransparentMessage(const std::wstring& title, const std::wstring& text, int kind);
