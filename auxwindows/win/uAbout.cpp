/*
 * Fills and runs the About box. The constructor places the controls, reads the version from the
 * executable's own resource and gives the two link labels a click handler and a tag; SkinChanged
 * later uses that tag to decide which labels take the skin's colours. ShowAbout brings the
 * finished box forward, either for its callers or for the debug message.
 */
#include "auxwindows/win/uAbout.h"

#include <vector>

#include "auxwindows/MakerSite.h"
#include "settings/SkinScheme.h"
#include "shellintegration/win/ShellUtilsWin.h"
#include "ui/win/Application.h"
#include "ui/win/SkinPainter.h"

TfrmAbout* frmAbout = nullptr;

namespace {

// Links keep their own colour whatever the skin: they are told apart by tag.
constexpr int kLinkTag = 1;
constexpr TColor kLinkColor = RGBColor(0, 0, 224);

} // namespace

std::wstring ProgramVersionText() {
  wchar_t path[MAX_PATH * 4];
  const DWORD n = GetModuleFileNameW(nullptr, path, DWORD(std::size(path)));
  // On truncation the call returns the full buffer size instead of 0, so a path that does not fit
  // is rejected as well.
  if (n == 0 || n >= std::size(path)) return L"";
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(path, &ignored);
  if (size == 0) return L"";
  std::vector<unsigned char> data(size);
  if (!GetFileVersionInfoW(path, 0, size, data.data())) return L"";
  VS_FIXEDFILEINFO* info = nullptr;
  UINT length = 0;
  // The root block is the fixed version record; info points into data, so it is usable only while
  // the vector lives.
  if (!VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&info), &length) || !info || length < sizeof *info)
    return L"";
  return L"Version " + std::to_wstring(HIWORD(info->dwFileVersionMS)) + L"." +
         std::to_wstring(LOWORD(info->dwFileVersionMS)) + L"." + std::to_wstring(HIWORD(info->dwFileVersionLS)) +
         L"." + std::to_wstring(LOWORD(info->dwFileVersionLS));
}

TfrmAbout::TfrmAbout() : TForm(L"frmAbout", L"TfrmAbout") {
  frmAbout = this;
  BorderStyle = TBorderStyle::Dialog;
  SetCaption(L"About");
  const int w = 340, h = 200;
  SetBounds((GetSystemMetrics(SM_CXSCREEN) - w) / 2, (GetSystemMetrics(SM_CYSCREEN) - h) / 2, w, h);
  Look = "form";

  imgLogo.SetBounds(16, 16, 32, 32);
  imgLogo.OnPaint = [](TControl& c, HDC dc, const TRect& r) {
    PaintLook(dc, r, c.Skin()->Look("form"), TLookState::Normal);
    // LR_SHARED leaves the icon with the system, so nothing here destroys it after painting.
    HICON icon = static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1), IMAGE_ICON, 32, 32, LR_SHARED));
    if (icon) DrawIconEx(dc, 0, 0, icon, 32, 32, 0, nullptr, DI_NORMAL);
  };
  lbProgName.SetBounds(60, 16, 260, 20);
  lbProgName.SetCaption(L"Velmora Shell Replacement");
  lbProgName.ChangeFont([](TFontSpec& f) {
    f.Bold = true;
    f.Size = 10;
  });
  lbVersion.SetBounds(60, 40, 260, 18);
  lbVersion.SetCaption(ProgramVersionText());

  // The click handler owns its copy of target, since it runs long after the constructor has
  // returned; the hint is set before target is moved away.
  auto link = [](TLabel& label, const std::wstring& text, std::wstring target) {
    label.Tag = kLinkTag;
    label.SetCaption(text);
    label.SetHint(target);
    label.ShowHint = true;
    label.ChangeFont([](TFontSpec& f) { f.Color = kLinkColor; });
    // A visible browser or mail window: a hidden one would show the user nothing.
    label.OnClick = [target = std::move(target)](TControl&) { ShellOpen(target, L"", L"", SW_SHOWNORMAL); };
  };
  lbWebSiteTitle.SetBounds(60, 70, 60, 18);
  lbWebSiteTitle.SetCaption(L"Web site:");
  lbWebSite.SetBounds(124, 70, 196, 18);
  link(lbWebSite, kMakerSite, kMakerSite);
  lbMailTitle.SetBounds(60, 90, 60, 18);
  lbMailTitle.SetCaption(L"E-mail:");
  lbMail.SetBounds(124, 90, 196, 18);
  link(lbMail, kMakerMail, std::wstring(L"mailto:") + kMakerMail);
  btnOK.SetBounds(w / 2 - 40, 130, 80, 24);
  btnOK.SetCaption(L"OK");
  btnOK.OnClick = [this](TControl&) { Close(); };
}

void TfrmAbout::ShowAbout() {
  Show();
  BringWindowForward(Handle());
}

void TfrmAbout::SkinChanged(const std::wstring& skinName) {
  const TSkinScheme scheme = SkinSchemeByName(skinName);
  // Only tag 0 follows the skin, which leaves the links blue. lbProgName has tag 0 too and gets
  // its own colour just after, so that line must stay below the loop.
  for (TLabel* label : {&lbProgName, &lbVersion, &lbWebSiteTitle, &lbWebSite, &lbMailTitle, &lbMail})
    if (label->Tag == 0) label->ChangeFont([&](TFontSpec& f) { f.Color = scheme.PanelSelTextColor; });
  lbProgName.ChangeFont([&](TFontSpec& f) { f.Color = scheme.PanelTextColor; });
  TForm::SkinChanged(skinName);
}

LRESULT TfrmAbout::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_ABOUT_DEBUG_SHOW) {
    // Diagnostics: the box without the start panel's Help entry.
    if (Application().DebugSwitch()) ShowAbout();
    return 0;
  }
  return TForm::HandleMessage(msg, wp, lp);
}
