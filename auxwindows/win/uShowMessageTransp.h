#pragma once
// The transparent message window: a small borderless window that fades in,
// holds a few seconds and fades out, instead of a dialog that would block.
#include "auxwindows/TransparentFade.h"
#include "ui/win/Form.h"

class TfrmShowMessTransp : public TForm {
public:
  TfrmShowMessTransp();

  TControl pbApplicationIcon{L"pbApplicationIcon", TComponentKind::Other, this, this};
  TLabel lbMessageTitle{L"lbMessageTitle", this, this};
  TLabel lbTranspText{L"lbTranspText", this, this};
  TTimer tmrTranspForm{L"tmrTranspForm", this, TTransparentFade::StepMs, [this] { tmrTranspFormTimer(); }};

  std::wstring ConfigFile;
  const TTransparentFade& Fade() const { return fade_; }

protected:
  void FormShow() override;
  bool FormCloseQuery() override;
  void FormClose(TCloseAction& action) override;
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;
  void Paint(HDC dc, const TRect& client) override;

private:
  void tmrTranspFormTimer();
  void ApplyFade();
  TTransparentFade fade_;
  bool tracking_ = false;
};

// Created at start-up and never shown; each message gets a window of its own.
extern TfrmShowMessTransp* frmShowMessTransp;

// Kinds of message: 1 is an error (light red), any other a notice (light green).
void ShowTransparentMessage(const std::wstring& title, const std::wstring& text, int kind);
