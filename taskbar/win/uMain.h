#pragma once
// The taskbar: the program's main form. Its creation does the shell's start-up
// proper, its close the shutdown.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "startpanel/PanelPalette.h"
#include "startup/uLog.h"
#include "taskbar/DateTimeFormat.h"
#include "taskbar/HotKeys.h"
#include "taskbar/TaskbarMessages.h"
#include "taskbar/win/TaskButtonBar.h"
#include "ui/win/Form.h"

class TVirtualFolders;

class TfrmTaskbar : public TForm {
public:
  // runUnderExplorer: whether the program's start found and ended a standard
  // shell (it does so before any window of its own exists).
  explicit TfrmTaskbar(bool runUnderExplorer = false);
  ~TfrmTaskbar() override;

  bool RunUnderExplorer = false;
  std::unique_ptr<TLog> Log;
  std::wstring TimeFormat;
  // A new clock pattern (the settings dialog's), shown from the next tick.
  void SetTimeFormat(const std::wstring& format);
  // Shortcuts with hot keys: the Start Menu's, collected at start-up, and
  // the desktop's.
  std::vector<THotKeys> HotKeys;
  // Keyboard state kept from the hook library's keystrokes.
  std::uint8_t ModifierState = 0;
  bool WinKeyPending = false;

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
  // One button per application window, in tbApplButtons.
  TTaskButtonBar TaskButtons{this, &tbApplButtons};

  // Quick launch: one flat button per entry of the folder, icons in ImageList1.
  TImageListHandle ImageList1;
  std::vector<std::unique_ptr<TButtonControl>> QuickButtons;
  // The colours of the start panel's lists and menus, set per skin.
  TPanelPalette PanelPalette;
  // The Control Panel menu builder, made at the end of start-up.
  std::unique_ptr<TVirtualFolders> VirtualFolders;

  void bbStartClick();
  void tmrClockTimer();
  void ApplicationEvents1Exception(const std::wstring& message);

  // Bounds and window region at the bottom of the screen, then the task buttons.
  void PlaceTaskbar();
  // The window region for the panels' current widths.
  void ShapeTaskbar();
  // Widens the clock panel (never below 92 px, never narrower than it was)
  // so that the caption shows whole; the region and task buttons follow.
  void FitClock(const std::wstring& caption);
  // Reserves the bar's strip of the work area, refits maximised task windows
  // and places the bar; run whenever a skin has been applied.
  void ApplyWorkArea();
  void FillQuickLaunch(const std::wstring& folder);
  // Task buttons (uMainTaskButtons.cpp).
  // A button for the window when it is an application window.
  bool AddTaskButton(HWND w);
  // Widths and shortened captions of all buttons on the bar's width.
  void LayoutTaskButtons();
  // Windows of task buttons, for the work-area refit.
  std::vector<HWND> TaskWindows() const;
  // The skin's normal and active task text colours.
  void SetTaskTextColors(TColor normal, TColor active);

  // Hook events (uMainHookEvents.cpp).
  // 0x0464: a shell event for a top-level window.
  void ShellHookMessage(WPARAM window, LPARAM code);
  // 0x0402: a key pressed or released anywhere in the session.
  void KeyHookMessage(WPARAM vk, LPARAM flags);
  // The modifier state taken from the system's key state: releases made on
  // the secure desktop of a locked session never reach the hook.
  void ResyncModifiers();

  // Start-up work the user need not wait for (the tray's registrations and
  // service objects, the start-up programs) runs right after the bar's first
  // paint, from the message loop, in the order it was queued here. Steps of
  // a run that ends before its loop never run.
  void AfterFirstPaint(std::function<void()> step);

  // A new skin: the forms' looks, then the task text colours and the work area.
  void SkinChanged(const std::wstring& skinName) override;

protected:
  void FormCreate() override;
  void FormClose(TCloseAction& action) override;
  // A program asked to end before its message loop ran (a skin that cannot
  // be loaded) never closes its main form: the shutdown runs here instead.
  void FormDestroy() override;
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

private:
  void CollectStartMenuHotKeys();
  void AddExistingTaskButtons();
  void ShowRunDialog();
  void SaveWinSettings();
  void HideMinimizedWindows();
  void ReassertTopmost();
  void RunAfterFirstPaint();
  std::vector<std::function<void()>> afterFirstPaint_;
  bool afterFirstPaintArmed_ = false;
  // Hooks removed, "Work end" written, the tray freed; once, however the run ends.
  void ShutDown();
  bool shutDown_ = false;
  bool reassertingTopmost_ = false;
  TFormatSettings formats_;
  TDateTimePattern clockPattern_, hintPattern_;
  TMemDC measure_;
  std::wstring clockText_, hintText_;
};

extern TfrmTaskbar* frmTaskbar;
