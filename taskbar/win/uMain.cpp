#include "taskbar/win/uMain.h"

#include <shellapi.h>
#include <wtsapi32.h>

#include <cstdio>

#include "auxwindows/win/uShowMessageTransp.h"
#include "shellintegration/win/ShellIntegrationWin.h"
#include "startup/win/AppPaths.h"
#include "startup/win/OsServicesWin.h"
#include "desktop/win/uDesktop.h"
#include "startpanel/win/FoldGlyphs.h"
#include "startpanel/win/VirtualFolders.h"
#include "startpanel/win/uStartPanel.h"
#include "settings/SkinScheme.h"
#include "taskbar/TaskTextColors.h"
#include "taskbar/TaskbarShape.h"
#include "taskbar/win/LocaleFormats.h"
#include "trapline/trapline.h"
#include "tray/win/uTray.h"
#include "ui/win/PostedObjects.h"
#include "ui/win/SkinPainter.h"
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

// The live handle counts of the shell's own handle owners, by kind
// (GetGuiResources answers 0 under Wine).
std::wstring LiveHandlesLine() {
  auto n = [](THandleKind k) { return int(THandleCounter::Live(k)); };
  wchar_t buf[256];
  swprintf(buf, std::size(buf),
           L"Live handles: windows=%d dcs=%d fonts=%d bitmaps=%d brushes=%d pens=%d regions=%d icons=%d "
           L"imagelists=%d menus=%d",
           n(THandleKind::Window), n(THandleKind::DC), n(THandleKind::Font), n(THandleKind::Bitmap),
           n(THandleKind::Brush), n(THandleKind::Pen), n(THandleKind::Region), n(THandleKind::Icon),
           n(THandleKind::ImageList), n(THandleKind::Menu));
  return buf;
}

} // namespace

TfrmTaskbar::TfrmTaskbar(bool runUnderExplorer)
    : TForm(L"frmTaskbar", L"TfrmTaskbar"), RunUnderExplorer(runUnderExplorer) {
  frmTaskbar = this;
  BorderStyle = TBorderStyle::None;
  StayOnTop = true;
  ToolWindow = true;
  VisibleOnRun = true;
  HelpContext = 8;
  SetCaption(L"TaskBar");
  const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  SetBounds(0, sh - 30, sw, 30);

  plStart.SetAlign(TAlign::Left);
  plStart.SetBounds(0, 0, 92, 30);
  bbStart.SetBounds(4, 4, 84, 19);
  bbStart.SetCaption(L"Start");
  bbStart.ChangeFont([](TFontSpec& f) { f.Bold = true; });
  bbStart.Margin = 12;
  bbStart.Spacing = 5;
  bbStart.OnClick = [this](TControl&) { bbStartClick(); };

  plClock.SetAlign(TAlign::Right);
  plClock.SetBounds(0, 0, kClockPanelMinWidth, 30);
  plClock.ShowHint = true;
  btnClock.SetBounds(kClockButtonInset, 4, kClockPanelMinWidth - 2 * kClockButtonInset, 19);
  btnClock.ChangeFont([](TFontSpec& f) { f.Bold = true; });

  Panel1.SetAlign(TAlign::Client);
  plEmpty.SetAlign(TAlign::Top);
  plEmpty.SetHeight(6);
  tbQuickBar.SetAlign(TAlign::Left);
  tbQuickBar.SetWidth(0);
  plSysTray.SetAlign(TAlign::Right);
  plSysTray.SetWidth(18);
  plSysTray.ShowHint = true;
  tbApplButtons.SetAlign(TAlign::Client);
  tbApplButtons.ShowHint = true;
  // Two built-in images come first, the start panel's folded and unfolded
  // glyphs; quick launch icons are appended.
  ImageList1.reset(ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 4, 4));
  measure_.reset(CreateCompatibleDC(nullptr)); // the clock's text is measured at every change
  AddFoldGlyphs(ImageList1.get());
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
    const std::wstring logName = LogFileName();
    const bool crashSuspected = PreviousRunCrashed(logName);
    Log = std::make_unique<TLog>(logName, OsFiles(), OsCodePage(), OsClock(), Application().DebugSwitch());
    Log->Add(RunUnderExplorer ? L"Run under explorer" : L"Run on Windows start");

    CollectStartMenuHotKeys();
    if (!RunUnderExplorer) HideMinimizedWindows();
    TaskButtons.DeferFileTypeIcons();
    AfterFirstPaint([this] { TaskButtons.FillFileTypeIcons(); });
    AddExistingTaskButtons();

    Log->Add(Format(L"Result of setting shell hook: %d", SetShellHook(Handle()) & 0x7F));
    Log->AddDebug(ShellEventSource() == TrapSourceShellHookWindow ? L"Window events: shell hook window"
                                                                    : L"Window events: injected hooks");
    Log->Add(Format(L"Result of setting keyboard hook: %d", SetKeyBoardHook() & 0x7F));
    // Told when the session is unlocked, to take the modifiers from the system.
    WTSRegisterSessionNotification(Handle(), NOTIFY_FOR_THIS_SESSION);

    formats_ = SystemFormatSettings();
    TimeFormat = OpenConfig().ReadString(L"Taskbar", L"TimeFormat", DefaultTimeFormat(formats_));
    clockPattern_.Compile(TimeFormat, formats_);
    hintPattern_.Compile(formats_.LongDateFormat, formats_);
    if (RunUnderExplorer) SaveWinSettings();

    if (crashSuspected && !RunUnderExplorer) {
      int answer = MessageBoxW(Handle(),
                               L"Perhaps program has not finished correctly last time.\r\nDo restore standart shell?",
                               Application().Title().c_str(), MB_YESNO | MB_ICONWARNING | MB_TOPMOST);
      if (answer == IDYES) {
        SetDefaultShell(L"explorer.exe", Log.get());
        RunCommandLine(StandardShellCommand(), SW_HIDE);
        Log->Add(L"Work end");
        return;
      }
    }

    try {
      Application().HelpFile = ExeFolder() + L"\\help\\v_shell.chm";
      Application().HelpTopics = HelpTopicsFromResource(L"HELPTOPICS");
    } catch (...) {
      Log->Add(L"Help file assign error");
    }
    SetDefaultShell(ExeFullPath(), Log.get());

    if (TRegKey folders = OpenRegKey(HKEY_CURRENT_USER,
                                     L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders", KEY_READ)) {
      std::wstring appData;
      if (ReadRegString(folders.get(), L"AppData", appData) == ERROR_SUCCESS)
        FillQuickLaunch(appData + L"\\Microsoft\\Internet Explorer\\Quick Launch");
    }

    // The tray host: its registrations start five programs and its service
    // objects load libraries, none of which the bar needs to be seen. Its own
    // steps keep their order.
    AfterFirstPaint([this] {
      try {
        CreateTray({&plSysTray, [this] { LayoutTaskButtons(); }, [this](const std::wstring& line) {
                      if (Log) Log->Add(line);
                    }});
      } catch (const std::exception& e) {
        if (Log) Log->Add(L"TTray.Create: " + ExceptionMessage(e));
      }
      // The shell namespace behind the Control Panel menu, after the tray.
      try {
        VirtualFolders = std::make_unique<TVirtualFolders>();
      } catch (const std::exception& e) {
        if (Log) Log->Add(L"TVirtualFolders.Create: " + ExceptionMessage(e));
      }
    });

    tmrClock.SetEnabled(true);
  } catch (const std::exception& e) {
    if (Log) Log->Add(L"FormCreate: " + ExceptionMessage(e));
  }
}

// A timer's message comes only when no window of the thread waits to be
// painted, so the steps follow the first paint of the shown bar (and of the
// other forms shown by then) without waiting for it any longer than that.
constexpr UINT_PTR kAfterFirstPaintTimer = 0x5646;

void TfrmTaskbar::AfterFirstPaint(std::function<void()> step) {
  afterFirstPaint_.push_back(std::move(step));
  if (!afterFirstPaintArmed_ && Handle()) afterFirstPaintArmed_ = SetTimer(Handle(), kAfterFirstPaintTimer, 0, nullptr) != 0;
  // No timer to wait for: at once, rather than never.
  if (!afterFirstPaintArmed_) RunAfterFirstPaint();
}

void TfrmTaskbar::RunAfterFirstPaint() {
  if (afterFirstPaintArmed_) KillTimer(Handle(), kAfterFirstPaintTimer);
  afterFirstPaintArmed_ = false;
  // Steps queued while these run follow them.
  for (std::size_t i = 0; i < afterFirstPaint_.size() && !shutDown_; ++i) {
    auto step = std::move(afterFirstPaint_[i]);
    // One step's error does not cost the others their turn.
    try {
      step();
    } catch (const std::exception& e) {
      Application().HandleException(e);
    }
  }
  afterFirstPaint_.clear();
}

void TfrmTaskbar::FormClose(TCloseAction&) { ShutDown(); }

void TfrmTaskbar::FormDestroy() { ShutDown(); }

void TfrmTaskbar::ShutDown() {
  if (shutDown_) return;
  shutDown_ = true;
  RemoveShellHook();
  RemoveKeyBoardHook();
  WTSUnRegisterSessionNotification(Handle());
  if (Log) {
    try {
      Log->Add(L"Work end");
    } catch (const std::exception&) {
    }
    Log.reset();
  }
  // The tray's icons are controls on plSysTray: they go before the panel does.
  FreeTray();
  VirtualFolders.reset();
}

void TfrmTaskbar::bbStartClick() {
  if (Log) Log->AddOnce(L"Begin of first main panel showing");
  MakeStartPanel().StartButtonPress();
}

void TfrmTaskbar::PlaceTaskbar() {
  if (Log) Log->Add(L"WMDisplayChange");
  const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  TRect b = TaskbarBounds(sw, sh);
  SetBounds(b.Left, b.Top, b.Width(), b.Height());
  ShapeTaskbar();
  LayoutTaskButtons();
}

void TfrmTaskbar::ShapeTaskbar() {
  if (!Handle()) return;
  auto pts = TaskbarRegionPoints(plStart.Width(), plClock.Left(), plEmpty.Height(), Width());
  POINT poly[10];
  for (size_t i = 0; i < pts.size(); ++i) poly[i] = {pts[i].X, pts[i].Y};
  // The system owns the region once it is set.
  if (HRGN rgn = CreatePolygonRgn(poly, 10, WINDING)) {
    if (!SetWindowRgn(Handle(), rgn, TRUE)) DeleteObject(rgn);
  }
}

void TfrmTaskbar::FitClock(const std::wstring& caption) {
  if (!measure_) return;
  SIZE size{};
  {
    TSelectGuard font(measure_.get(), GetSharedFont(btnClock.Font()));
    GetTextExtentPoint32W(measure_.get(), caption.c_str(), int(caption.size()), &size);
  }
  const int width = ClockPanelWidth(size.cx);
  // Only wider: digits of a proportional font differ, and a clock that
  // shrank and grew again would move the task buttons every second.
  if (width <= plClock.Width()) return;
  plClock.SetWidth(width);
  btnClock.SetBounds(kClockButtonInset, btnClock.Top(), width - 2 * kClockButtonInset, btnClock.Height());
  ShapeTaskbar();
  LayoutTaskButtons();
}

void TfrmTaskbar::ApplyWorkArea() {
  const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  TRect wa = TaskbarWorkArea(sw, sh);
  RECT rc = ToRECT(wa);
  SystemParametersInfoW(SPI_SETWORKAREA, 0, &rc, SPIF_SENDCHANGE);
  if (Log) {
    // The work area is per process under Wine; the debug line lets others see it.
    RECT now{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &now, 0);
    wchar_t line[96];
    swprintf(line, std::size(line), L"Work area: %ld,%ld,%ld,%ld", now.left, now.top, now.right, now.bottom);
    Log->AddDebug(line);
  }
  for (HWND w : TaskWindows()) {
    if (!IsZoomed(w)) continue;
    SetWindowPos(w, nullptr, 0, 0, sw, sh - MaximizedBottomStrip, SWP_NOZORDER | SWP_NOACTIVATE | SWP_ASYNCWINDOWPOS);
    ShowWindowAsync(w, SW_SHOWMAXIMIZED);
  }
  PlaceTaskbar();
}

void TfrmTaskbar::SetTimeFormat(const std::wstring& format) {
  TimeFormat = format;
  clockPattern_.Compile(TimeFormat, formats_);
}

void TfrmTaskbar::SkinChanged(const std::wstring& skinName) {
  TForm::SkinChanged(skinName);
  const TSkinScheme scheme = SkinSchemeByName(skinName);
  // The start panel and the file managers draw with the skin's palette.
  auto color = [](const TSchemeColor& c) { return c.IsSystem() ? SystemColorRef(c.SystemIndex) : c.Value; };
  PanelPalette.PanelGradient = scheme.PanelGradient;
  PanelPalette.PanelTextColor = scheme.PanelTextColor;
  PanelPalette.PanelSelTextColor = scheme.PanelSelTextColor;
  PanelPalette.PanelFrameColor = scheme.PanelFrameColor;
  PanelPalette.PanelArrowColor = color(scheme.PanelArrowColor);
  PanelPalette.PanelBackColor = color(scheme.PanelBackColor);
  PanelPalette.MenuTextOffset = scheme.MenuTextOffset;
  const TTaskTextColors colors = TaskTextColorsOf(SharedSkin(), {scheme.PanelTextColor, scheme.PanelSelTextColor});
  SetTaskTextColors(colors.Normal, colors.Active);
  ApplyWorkArea();
}

void TfrmTaskbar::FillQuickLaunch(const std::wstring& folder) {
  WIN32_FIND_DATAW fd;
  TFindHandle find(FindFirstFileW((folder + L"\\*").c_str(), &fd));
  if (!find) return;
  int number = 0;
  do {
    // The listing's first two entries are "." and "..".
    if (++number <= 2) continue;
    const std::wstring path = folder + L"\\" + fd.cFileName;
    auto button = std::make_unique<TButtonControl>(L"QuickButton" + std::to_wstring(number - 2), this, &tbQuickBar,
                                                   TComponentKind::SkinSpeedButton, "button");
    button->Flat = true;
    button->ShowCaption = false;
    button->SetHint(path);
    button->Images = ImageList1.get();
    TIcon icon = GetShellIcon(path, true);
    if (icon) button->ImageIndex = ImageList_AddIcon(ImageList1.get(), icon.get());
    button->OnMouseDown = [path, folder](TControl&, TMouseButton, TPoint) { ShellOpen(path, L"", folder); };
    QuickButtons.push_back(std::move(button));
  } while (FindNextFileW(find.get(), &fd));
  constexpr int buttonWidth = 23;
  int x = 0;
  for (auto& b : QuickButtons) {
    b->SetBounds(x + 1, 1, buttonWidth, 22);
    b->CreateHandle();
    x += buttonWidth + 1;
  }
  tbQuickBar.SetWidth(QuickButtons.empty() ? 0 : (buttonWidth + 1) * int(QuickButtons.size()) + 1);
}

void TfrmTaskbar::ReassertTopmost() {
  // Wine keeps a topmost window's place on screen when HWND_TOPMOST is
  // asserted again; leaving the band and entering it anew restacks it.
  reassertingTopmost_ = true;
  SetWindowPos(Handle(), HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOSENDCHANGING);
  SetWindowPos(Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOSENDCHANGING);
  reassertingTopmost_ = false;
}

void TfrmTaskbar::tmrClockTimer() {
  if (frmDesktop && !frmDesktop->Visible()) {
    LayoutTaskButtons();
    frmDesktop->Show();
  }
  const TDateTime now = OsClock().Now();
  // Both buffers keep their capacity: a tick allocates nothing once warm.
  clockPattern_.Format(now, clockText_);
  if (clockText_ != btnClock.Caption()) FitClock(clockText_);
  btnClock.SetCaption(clockText_);
  hintPattern_.Format(now, hintText_);
  btnClock.SetHint(hintText_);
  if (now.Second == 0) ReassertTopmost();
}

LRESULT TfrmTaskbar::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_QUERYENDSESSION:
      // The session may end; the shell closes itself either way.
      Close();
      return TRUE;
    case WM_DISPLAYCHANGE:
      PlaceTaskbar();
      break;
    case WM_TASKBAR_LIVE_HANDLES:
      if (Log) Log->AddDebug(LiveHandlesLine());
      return 0;
    case WM_TRAP_SHELLEVENT:
      ShellHookMessage(wp, lp);
      return 0;
    case WM_TRAP_KEY:
      KeyHookMessage(wp, lp);
      return 0;
    case WM_TIMER:
      if (wp == kAfterFirstPaintTimer) {
        RunAfterFirstPaint();
        return 0;
      }
      break;
    case WM_WTSSESSION_CHANGE:
      if (wp == WTS_SESSION_UNLOCK) ResyncModifiers();
      break;
    case WM_TASKBAR_DEFERRED_CLOSE:
      // A dock host asks to have its windows closed once its own close is over.
      if (IPostedObject* o = TPostedObjects::Find(reinterpret_cast<const void*>(wp))) o->DeferredClose();
      return 0;
    case WM_TASKBAR_FREE_OBJECT:
      if (IPostedObject* o = TPostedObjects::Find(reinterpret_cast<const void*>(lp))) o->DeferredClose();
      return 0;
    case WM_TASKBAR_DEBUG_RAISE:
      // Diagnostics: shows how an error escaping a handler reaches the user.
      if (Application().DebugSwitch()) throw std::runtime_error("Test exception raised on request");
      return 0;
    case WM_WINDOWPOSCHANGING: {
      auto* pos = reinterpret_cast<WINDOWPOS*>(lp);
      // Pushed down the z-order: go back into the topmost band first. The
      // guard keeps our own restacking from coming back here.
      if (!reassertingTopmost_ && !(pos->flags & SWP_NOZORDER) && pos->hwndInsertAfter != HWND_TOP &&
          pos->hwndInsertAfter != HWND_TOPMOST) {
        reassertingTopmost_ = true;
        SetWindowPos(Handle(), HWND_TOPMOST, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
        reassertingTopmost_ = false;
        // The change under way would still carry the bar down (or out of
        // the band, the bar being in it while this runs): it stays on top.
        pos->hwndInsertAfter = HWND_TOPMOST;
      }
      break;
    }
    default:
      break;
  }
  return TForm::HandleMessage(msg, wp, lp);
}
