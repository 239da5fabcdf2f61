// What the taskbar does with the hook library's messages: shell events keep
// the task buttons in step with the windows, keystrokes open the start
// panel, the two Windows-key shortcuts and the shortcuts' hot keys.
#include "taskbar/win/uMain.h"

#include <shellapi.h>
#include <shlobj.h>

#include "shellintegration/win/ShellUtilsWin.h"
#include "trapline/trapline.h"
#include "ui/win/Application.h"

namespace {

class TWinShortcutFolders : public IShortcutFolders {
public:
  bool ProgramsFolder(bool allUsers, std::wstring& path) override {
    wchar_t buf[MAX_PATH];
    if (FAILED(SHGetFolderPathW(nullptr, allUsers ? CSIDL_COMMON_PROGRAMS : CSIDL_PROGRAMS, nullptr,
                                SHGFP_TYPE_CURRENT, buf)))
      return false;
    path = buf;
    return true;
  }
  std::vector<TLinkEntry> ListLinks(const std::wstring& folder) override {
    std::vector<TLinkEntry> links;
    WIN32_FIND_DATAW fd;
    TFindHandle find(FindFirstFileW(AppendPathName(folder, L"*.lnk").c_str(), &fd));
    if (!find) return links;
    do {
      links.push_back({fd.cFileName, (fd.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) != 0});
    } while (FindNextFileW(find.get(), &fd));
    return links;
  }
  std::uint16_t ReadHotKey(const std::wstring& lnkPath) override { return ReadShortcut(lnkPath).HotKey; }
};

} // namespace

void TfrmTaskbar::CollectStartMenuHotKeys() {
  TWinShortcutFolders folders;
  CollectHotKeys(folders, HotKeys);
}

void TfrmTaskbar::ShellHookMessage(WPARAM window, LPARAM code) {
  try {
    if (Log) Log->AddDebug(L"ShellHookMessage");
    TaskButtons.Model().AppWindow = ToWnd(Application().Handle());
    if (!TaskButtons.Model().ShellEvent(TWnd(window), int(code))) return;
    // A burst of events (a program opening or closing many windows) needs
    // one layout after the last of them, not one per event: the result is
    // the same, and each layout moves every button.
    // An event for the application window lays nothing out, so it cannot
    // stand in for this one's layout.
    MSG next;
    if (PeekMessageW(&next, Handle(), WM_TRAP_SHELLEVENT, WM_TRAP_SHELLEVENT, PM_NOREMOVE) &&
        TWnd(next.wParam) != TaskButtons.Model().AppWindow)
      return;
    LayoutTaskButtons();
  } catch (const std::exception& e) {
    if (Log) Log->Add(L"ShellHookMessage: " + ExceptionMessage(e));
  }
}

void TfrmTaskbar::ResyncModifiers() {
  ModifierState = ModifierStateFromKeys([](unsigned vk) { return (GetAsyncKeyState(int(vk)) & 0x8000) != 0; });
  WinKeyPending = false;
  if (Log) Log->AddDebug(L"Modifier state after unlock: " + std::to_wstring(ModifierState));
}

void TfrmTaskbar::ShowRunDialog() {
  // The system's Run dialog is exported by ordinal only.
  using TRunFileDlg = void(WINAPI*)(HWND, HICON, LPCWSTR, LPCWSTR, LPCWSTR, UINT);
  TModule shell32(LoadLibraryW(L"SHELL32.DLL"));
  if (!shell32) return;
  auto run = reinterpret_cast<TRunFileDlg>(GetProcAddress(shell32.get(), MAKEINTRESOURCEA(61)));
  if (run) run(nullptr, nullptr, nullptr, nullptr, nullptr, 0);
}

void TfrmTaskbar::KeyHookMessage(WPARAM vk, LPARAM flags) {
  try {
    const TKeyActions act = HandleKeystroke(ModifierState, WinKeyPending, unsigned(vk), std::uint32_t(flags), HotKeys);
    if (!act.Any()) return;
    if (act.OpenStartPanel) {
      if (Log) Log->AddDebug(L"Windows key: start panel");
      bbStartClick();
    }
    if (act.SystemProperties) ShellOpen(L"sysdm.cpl");
    if (act.RunDialog) ShowRunDialog();
    if (act.HotKey >= 0) {
      // A copy: opening the shortcut can run messages that add entries.
      const std::wstring link = HotKeys[size_t(act.HotKey)].LinkPath;
      ShellOpen(link);
    }
  } catch (const std::exception& e) {
    if (Log) Log->Add(L"KeyHookMessage: " + ExceptionMessage(e));
  }
}
