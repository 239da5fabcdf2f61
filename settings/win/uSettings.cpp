#include "settings/win/uSettings.h"

#include "startup/win/AppPaths.h"
#include "startup/win/OsServicesWin.h"
#include "taskbar/win/uMain.h"
#include "ui/win/Application.h"

TfrmSettings* frmSettings = nullptr;

TfrmSettings::TfrmSettings() : TForm(L"frmSettings", L"TfrmSettings") {
  frmSettings = this;
  BorderStyle = TBorderStyle::Dialog;
  HelpContext = 10;
  SetCaption(L"Settings");
  SetBounds((GetSystemMetrics(SM_CXSCREEN) - 495) / 2, (GetSystemMetrics(SM_CYSCREEN) - 415) / 2, 495, 415);
}

void TfrmSettings::FormCreate() {
  SkinName = OpenConfig().ReadString(L"General", L"Skin", L"Velmora");
  cbSkinClick();
}

void TfrmSettings::cbSkinClick() {
  const std::wstring path = ExeFolder() + L"\\Skins\\" + SkinName + L".skn";
  try {
    auto bytes = OsFiles().Read(path);
    if (!bytes) throw EFileError(L"Cannot open file \"" + path + L"\"");
    TForm::SharedSkin().LoadFromText(*bytes);
  } catch (const std::exception&) {
    const std::wstring text =
        L"Erron on load application. Cannot find skin file\r\nTry to run application one time more or reinstall it.";
    if (frmTaskbar && frmTaskbar->Log) {
      try {
        frmTaskbar->Log->Add(text);
      } catch (const std::exception&) {
      }
    }
    MessageBoxW(nullptr, text.c_str(), Application().Title().c_str(), MB_OK | MB_ICONWARNING);
    Application().Terminate();
  }
  // Each form takes the skin in its own code, the taskbar last (its work area).
  Application().NotifySkinChanged(SkinName);
}
