#include "taskbar/win/uMain.h"

#include <cstdio>

#include "auxwindows/win/uShowMessageTransp.h"
#include "shellintegration/win/ShellIntegrationWin.h"
#include "startup/win/AppPaths.h"
#include "startup/win/OsServicesWin.h"
#include "trapline/trapline.h"
#include "ui/win/Application.h"

TfrmTaskbar* frmTaskbar = nullptr;

namespace {

std::wstring Format(const wchar_t* pattern, int value) {
  wchar_t buf[256];
  swprintf(buf, std::size(buf), pattern, value);
  return buf;
}

// The crash check reads the previous run's log before it is replaced: the run
// neither ended normally nor ever showed the start panel.
bool PreviousRunCrashed(const std::wstring& logName) {
  if (!OsFiles().Exists(logName)) return false;
  return !TLog::Contains(L"Work end", logName, OsFiles(), OsCodePage()) &&
         !TLog::Contains(L"Main panel is shown first time", logName, OsFiles(), OsCodePage());
}

// The system's long time format as a pattern of the clock's date-time language.
std::wstring DefaultTimeFormat() {
  wchar_t fmt[128] = L"HH:mm:ss";
  GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_STIMEFORMAT, fmt, int(std::size(fmt)));
  std::wstring out;
  for (const wchar_t* p = fmt; *p; ++p) {
    if (*p == L'H' || *p == L'h') out += L'h';
    else if (*p == L'm') out += L'n';
    else if (*p == L't') { out += L"ampm"; while (p[1] == L't') ++p; }
    else out += *p;
  }
  return L"d| " + out;
}

} // namespace

TfrmTaskbar::TfrmTaskbar() : TForm(L"frmTaskbar", L"TfrmTaskbar") {
  frmTaskbar = this;
  BorderStyle = TBorderStyle::None;
  StayOnTop = true;
  ToolWindow = true;
  VisibleOnRun = true;
  HelpContext = 8;
  SetCaption(L"TaskBar");
  const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  SetBounds(0, sh - 30, sw, 30);

  plStart.Align = TAlign::Left;
  plStart.SetBounds(0, 0, 92, 30);
  bbStart.SetBounds(4, 4, 84, 19);
  bbStart.SetCaption(L"Start");
  bbStart.Font.Bold = true;
  bbStart.Margin = 12;
  bbStart.Spacing = 5;
  bbStart.OnClick = [this](TControl&) { bbStartClick(); };

  plClock.Align = TAlign::Right;
  plClock.SetBounds(0, 0, 92, 30);
  plClock.ShowHint = true;
  btnClock.SetBounds(4, 4, 84, 19);
  btnClock.Font.Bold = true;

  Panel1.Align = TAlign::Client;
  plEmpty.Align = TAlign::Top;
  plEmpty.SetHeight(6);
  tbQuickBar.Align = TAlign::Left;
  tbQuickBar.SetWidth(0);
  plSysTray.Align = TAlign::Right;
  plSysTray.SetWidth(18);
  plSysTray.ShowHint = true;
  tbApplButtons.Align = TAlign::Client;
  tbApplButtons.ShowHint = true;
}

TfrmTaskbar::~TfrmTaskbar() {
  if (frmTaskbar == this) frmTaskbar = nullptr;
}

void TfrmTaskbar::ApplicationEvents1Exception(const std::wstring& message) {
  ShowTransparentMessage(L"Error", message, 1);
}

void TfrmTaskbar::HideMinimizedWindows() {
  MINIMIZEDMETRICS mm{sizeof(mm)};
  if (!SystemParametersInfoW(SPI_GETMINIMIZEDMETRICS, sizeof(mm), &mm, 0)) return;
  if (mm.iArrange & ARW_HIDE) return;
  mm.iArrange |= ARW_HIDE;
  SystemParametersInfoW(SPI_SETMINIMIZEDMETRICS, sizeof(mm), &mm, SPIF_UPDATEINIFILE);
}

void TfrmTaskbar::SaveWinSettings() {
  TIniFile ini = OpenConfig();
  RECT wa{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &wa, 0);
  ini.WriteInteger(L"WinSettings", L"ScreenLeft", wa.left);
  ini.WriteInteger(L"WinSettings", L"ScreenTop", wa.top);
  ini.WriteInteger(L"WinSettings", L"ScreenRight", wa.right);
  ini.WriteInteger(L"WinSettings", L"ScreenBottom", wa.bottom);
  ini.WriteInteger(L"WinSettings", L"ActiveTitle", int(GetSysColor(COLOR_ACTIVECAPTION)));
  ini.WriteInteger(L"WinSettings", L"GradientActiveTitle", int(GetSysColor(COLOR_GRADIENTACTIVECAPTION)));
  ini.WriteInteger(L"WinSettings", L"TitleText", int(GetSysColor(COLOR_CAPTIONTEXT)));
  ini.WriteInteger(L"WinSettings", L"Hilight", int(GetSysColor(COLOR_HIGHLIGHT)));
  ini.WriteInteger(L"WinSettings", L"HilightText", int(GetSysColor(COLOR_HIGHLIGHTTEXT)));
}

void TfrmTaskbar::FormCreate() {
  Application().OnException = [this](const std::wstring& m) { ApplicationEvents1Exception(m); };
  try {
    RunUnderExplorer = KillProcess(L"explorer.exe");
    const std::wstring logName = LogFileName();
    const bool crashSuspected = PreviousRunCrashed(logName);
    Log = std::make_unique<TLog>(logName, OsFiles(), OsCodePage(), OsClock(), Application().DebugSwitch());
    Log->Add(RunUnderExplorer ? L"Run under explorer" : L"Run on Windows start");

    if (!RunUnderExplorer) HideMinimizedWindows();

    Log->Add(Format(L"Result of setting shell hook: %d", SetShellHook(Handle()) & 0x7F));
    Log->Add(Format(L"Result of setting keyboard hook: %d", SetKeyBoardHook() & 0x7F));

    TimeFormat = OpenConfig().ReadString(L"Taskbar", L"TimeFormat", DefaultTimeFormat());
    if (RunUnderExplorer) SaveWinSettings();

    if (crashSuspected && !RunUnderExplorer) {
      int answer = MessageBoxW(Handle(),
                               L"Perhaps program has not finished correctly last time.\r\nDo restore standart shell?",
                               Application().Title().c_str(), MB_YESNO | MB_ICONWARNING | MB_TOPMOST);
      if (answer == IDYES) {
        SetDefaultShell(L"explorer.exe", Log.get());
        WinExec("explorer.exe", SW_HIDE);
        Log->Add(L"Work end");
        return;
      }
    }

    try {
      Application().HelpFile = ExeFolder() + L"\\help\\v_shell.chm";
    } catch (...) {
      Log->Add(L"Help file assign error");
    }
    SetDefaultShell(ExeFullPath(), Log.get());
    tmrClock.SetEnabled(true);
  } catch (const std::exception& e) {
    if (Log) Log->Add(L"FormCreate: " + ExceptionText(e));
  }
}

void TfrmTaskbar::FormClose(TCloseAction&) {
  RemoveShellHook();
  RemoveKeyBoardHook();
  if (Log) {
    try {
      Log->Add(L"Work end");
    } catch (const std::exception&) {
    }
    Log.reset();
  }
}

void TfrmTaskbar::bbStartClick() {
  if (Log) Log->AddOnce(L"Begin of first main panel showing");
}

void TfrmTaskbar::tmrClockTimer() {
  SYSTEMTIME st;
  GetLocalTime(&st);
  wchar_t buf[32];
  swprintf(buf, std::size(buf), L"%d| %02d:%02d:%02d", st.wDay, st.wHour, st.wMinute, st.wSecond);
  btnClock.SetCaption(buf);
}

LRESULT TfrmTaskbar::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_QUERYENDSESSION:
      // The session may end; the shell closes itself either way.
      Close();
      return TRUE;
    default:
      break;
  }
  return TForm::HandleMessage(msg, wp, lp);
}
