// The shell's entry: the single-instance guard, the forms in their fixed
// order, the language, the start-up programs, then the message loop.
#include <windows.h>
#include <ole2.h>
#include <shellapi.h>

#include "auxwindows/win/uAbout.h"
#include "auxwindows/win/uShowMessageTransp.h"
#include "desktop/win/DesktopPicture.h"
#include "desktop/win/uDesktop.h"
#include "filemanager/win/uFileManager.h"
#include "settings/Languages.h"
#include "settings/win/LanguagesWin.h"
#include "settings/win/uSettings.h"
#include "shellintegration/win/ShellIntegrationWin.h"
#include "shellintegration/win/ShellUtilsWin.h"
#include "startpanel/win/uStartPanel.h"
#include "startup/win/AppPaths.h"
#include "startup/win/DataFolder.h"
#include "startup/win/uOnce.h"
#include "taskbar/win/uMain.h"
#include "ui/win/Application.h"

namespace {

std::vector<std::wstring> CommandLineArgs() {
  std::vector<std::wstring> args;
  int argc = 0;
  if (LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc)) {
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    LocalFree(argv);
  }
  return args;
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  TApplication& app = Application();
  app.SetArgs(CommandLineArgs());
  if (!CreateInstanceMutex()) {
    app.Initialize();
    ActivatePreviousInstance();
    return 0;
  }
  OleInitialize(nullptr);
  INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&icc);

  InitLanguages();
  // Checked before the standard shell is ended.
  if (!DataFolderWritable(ConfigFileName(), LogFileName())) {
    app.Initialize();
    app.SetTitle(kApplicationTitle);
    RefuseUnwritableDataFolder(ExeFolder());
    OleUninitialize();
    return 0;
  }
  // Before the first window of this process: see EndStandardShell.
  const bool runUnderExplorer = EndStandardShell();
  app.Initialize();
  app.SetTitle(kApplicationTitle);
  app.CreateForm<TfrmTaskbar>(runUnderExplorer);
  // The bar is seen before the desktop and the dialogs are made: they take
  // longer than the bar itself, and the desktop shows only at the clock's
  // first tick anyway.
  if (frmTaskbar) {
    TranslateForm(*frmTaskbar);
    app.ShowMainForm();
  }
  app.CreateForm<TfrmDesktop>();
  app.CreateForm<TfrmShowMessTransp>();
  app.CreateForm<TfrmAbout>();
  app.CreateForm<TfrmSettings>();
  // A wallpaper chosen in the settings dialog shows on the desktop at once.
  if (frmSettings && frmDesktop) frmSettings->DesktopPicture = MakeDesktopPicture(*frmDesktop);
  app.OnNotice = ShowTransparentMessage;
  // A shell asked to end during its start (a skin file that cannot be loaded)
  // starts no programs; its main form's shutdown runs when the forms go.
  if (!app.Terminated()) {
    // Tests open file manager windows through it; users through the start panel.
    if (app.DebugSwitch()) CreateFileManagerOpener();
    TranslateAllForms();
    // The start panel's fifty windows and the Start Menus' icons are not
    // needed to see the bar: the panel is made once the bar is painted, or at
    // once when the Start button comes first.
    if (frmTaskbar) frmTaskbar->AfterFirstPaint([] { MakeStartPanel(); });
    // The start-up programs would compete with the shell for the machine
    // while the bar is not yet seen: they follow its first paint, after the
    // tray's start.
    if (frmTaskbar && frmTaskbar->Log)
      frmTaskbar->AfterFirstPaint([] {
        if (frmTaskbar && frmTaskbar->Log) AutorunAll(frmTaskbar->RunUnderExplorer, *frmTaskbar->Log);
      });
  }
  app.Run();
  app.Shutdown();
  OleUninitialize();
  return 0;
}
