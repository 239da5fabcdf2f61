#pragma once
// The taskbar: the program's main form. Its creation does the shell's start-up
// proper, its close the shutdown.
#include <memory>
#include <string>
#include <vector>

#include "startup/uLog.h"
#include "taskbar/DateTimeFormat.h"
#include "ui/win/Form.h"

// Private messages of the taskbar window.
constexpr UINT WM_TASKBAR_DEFERRED_CLOSE = WM_USER + 3; // wParam: a registered posted object
constexpr UINT WM_TASKBAR_FREE_OBJECT = WM_USER + 101;  // lParam: a registered posted object
constexpr UINT WM_TASKBAR_LIVE_HANDLES = WM_USER + 200; // "/debug" only: log the live handle counts
constexpr UINT WM_TASKBAR_DEBUG_RAISE = WM_USER + 201;  // "/debug" only: raise an error in a handler

// A shortcut's hot key and the shortcut file it opens.
struct THotKeys {
  unsigned short HotKey = 0;
  std::wstring LinkPath;
};

class TfrmTaskbar : public TForm {
public:
  TfrmTaskbar();
  ~TfrmTaskbar() override;

  bool RunUnderExplorer = false;
  std::unique_ptr<TLog> Log;
  std::wstring TimeFormat;
  std::vector<THotKeys> HotKeys;

  TPanel plStart{L"plStart", this, this};
  TButtonControl bbStart{L"bbStart", this, &plStart};
  TPanel plClock{L"plClock", this, this};
  TButtonControl btnClock{L"btnClock", this, &plClock};
  TPanel Panel1{L"Panel1", this, this};
  TPanel plEmpty{L"plEmpty", this, &Panel1};
  TPanel tbQuickBar{L"tbQuickBar", this, &Panel1, "resizetoolpanel", TComponentKind::ToolBar};
  TPanel plSysTray{L"plSysTray", this, &Panel1};
  TPanel tbApplButtons{L"tbApplButtons", this, &Panel1, "panel", TComponentKind::ToolBar};
  TTimer tmrClock{L"tmrClock", this, 500, [this] { tmrClockTimer(); }};

  // Quick launch: one flat button per entry of the folder, icons in ImageList1.
  TImageListHandle ImageList1;
  std::vector<std::unique_ptr<TButtonControl>> QuickButtons;

  void bbStartClick();
  void tmrClockTimer();
  void ApplicationEvents1Exception(const std::wstring& message);

  // Bounds and window region at the bottom of the screen, then the task buttons.
  void PlaceTaskbar();
  // Reserves the bar's strip of the work area, refits maximised task windows
  // and places the bar; run whenever a skin has been applied.
  void ApplyWorkArea();
  void FillQuickLaunch(const std::wstring& folder);
  // Lays out the task buttons (filled in by the task button code).
  virtual void LayoutTaskButtons() {}
  // Windows of task buttons, for the work-area refit.
  virtual std::vector<HWND> TaskWindows() const { return {}; }

protected:
  void FormCreate() override;
  void FormClose(TCloseAction& action) override;
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

private:
  void SaveWinSettings();
  void HideMinimizedWindows();
  void ReassertTopmost();
  bool reassertingTopmost_ = false;
  TFormatSettings formats_;
  TDateTimePattern clockPattern_, hintPattern_;
  std::wstring clockText_, hintText_;
};

extern TfrmTaskbar* frmTaskbar;
