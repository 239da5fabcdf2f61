#include "shellintegration/win/ShellUtilsWin.h"

#include <commctrl.h>
#include <psapi.h>
#include <shellapi.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <tlhelp32.h>

#include <vector>

#include "base/PathNames.h"
#include "base/Text.h"

TPlatformFamily CurrentPlatformFamily() {
  return (GetVersion() & 0x80000000u) ? TPlatformFamily::Win9x : TPlatformFamily::NT;
}

std::vector<TProcessListEntry> TWinProcessTable::Snapshot() {
  std::vector<TProcessListEntry> list;
  TFileHandle snap(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snap) return list;
  PROCESSENTRY32W pe{};
  pe.dwSize = sizeof pe;
  for (BOOL ok = Process32FirstW(snap.get(), &pe); ok; ok = Process32NextW(snap.get(), &pe))
    list.push_back({pe.th32ProcessID, pe.szExeFile});
  return list;
}

std::wstring TWinProcessTable::MainModulePath(std::uint32_t pid) {
  wchar_t path[MAX_PATH * 2];
  {
    TKernelHandle h(OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid));
    if (h) {
      DWORD n = GetModuleFileNameExW(h.get(), nullptr, path, DWORD(std::size(path)));
      if (n) return std::wstring(path, n);
    }
  }
  // A 32-bit caller cannot walk the modules of a 64-bit process, and
  // protected processes refuse memory reading; their image name still is
  // the path of the first module.
  TKernelHandle h(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
  DWORD size = DWORD(std::size(path));
  if (h && QueryFullProcessImageNameW(h.get(), 0, path, &size)) return std::wstring(path, size);
  return {};
}

bool TWinProcessTable::Terminate(std::uint32_t pid, unsigned exitCode) {
  TKernelHandle h(OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid));
  if (!h || !TerminateProcess(h.get(), exitCode)) return false;
  // Termination is asynchronous: whoever ends a process next looks at what it
  // leaves behind, so wait (briefly) until it is really gone.
  WaitForSingleObject(h.get(), 2000);
  return true;
}

std::wstring GetWindowCaption(HWND window) {
  // InternalGetWindowText reads the stored text; GetWindowText would send
  // WM_GETTEXT to windows of our own process and SendMessage can hang.
  std::vector<wchar_t> buf(256);
  for (;;) {
    int n = InternalGetWindowText(window, buf.data(), int(buf.size()));
    if (n < int(buf.size()) - 1 || buf.size() >= 32768) return CaptionOrPlaceholder(std::wstring(buf.data(), n > 0 ? n : 0));
    buf.resize(buf.size() * 4);
  }
}

std::wstring GetWindowModuleName(HWND window) {
  DWORD pid = 0;
  if (!window || !GetWindowThreadProcessId(window, &pid) || !pid) return {};
  TWinProcessTable table;
  return ModuleNameOfProcess(CurrentPlatformFamily(), table, pid);
}

bool KillProcess(const std::wstring& exeName) {
  TWinProcessTable table;
  return KillProcess(CurrentPlatformFamily(), table, exeName);
}

bool EndStandardShell() {
  // Under Wine the desktop window belongs to explorer.exe, started when a
  // process first asks for it: ask now, so that such an explorer is ended
  // here with any other.
  GetDesktopWindow();
  const bool ended = KillProcess(L"explorer.exe");
  TWinProcessTable table;
  for (const TProcessListEntry& p : table.Snapshot())
    if (SameText(ExtractFileName(p.ExeFile), L"explorer.exe")) return ended;
  // Wine's explorer names the X window that confines the pointer for a
  // full-screen window in a property of the desktop window, and the property
  // outlives it. Every thread of every process reads it when it makes its
  // first window and keeps it; once one of them brings a full-screen window
  // to the front (the shell's desktop, a video player), Wine unmaps that dead
  // X window and Xlib ends the process on the error. Without the property
  // Wine confines nothing. Windows never sets it.
  RemovePropW(GetDesktopWindow(), L"__wine_x11_clip_window");
  return ended;
}

TShortcutInfo ReadShortcut(const std::wstring& lnkPath) {
  TShortcutInfo info;
  TComScope com;
  TComPtr<IShellLinkW> link;
  TComPtr<IPersistFile> file;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, link.put_void())) ||
      FAILED(link->QueryInterface(IID_IPersistFile, file.put_void())) ||
      FAILED(file->Load(lnkPath.c_str(), STGM_READ)))
    return info;
  wchar_t buf[MAX_PATH] = {};
  if (SUCCEEDED(link->GetPath(buf, MAX_PATH, nullptr, SLGP_RAWPATH))) info.Target = buf;
  buf[0] = 0;
  if (SUCCEEDED(link->GetWorkingDirectory(buf, MAX_PATH))) info.WorkDir = buf;
  WORD hotKey = 0;
  if (SUCCEEDED(link->GetHotkey(&hotKey))) info.HotKey = hotKey;
  int show = SW_SHOWNORMAL;
  if (SUCCEEDED(link->GetShowCmd(&show))) info.ShowCmd = show;
  // Wine's link object answers 1 whatever the file holds; the header has
  // the stored value, so read it from there.
  TFileHandle f(CreateFileW(lnkPath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, 0, nullptr));
  if (f) {
    std::string head(0x4C, '\0');
    DWORD got = 0;
    if (ReadFile(f.get(), head.data(), DWORD(head.size()), &got, nullptr) && got == head.size())
      if (std::optional<int> stored = LinkShowCommand(head)) info.ShowCmd = *stored;
  }
  info.Loaded = true;
  return info;
}

bool CreateShortcut(const std::wstring& target, const std::wstring& lnkPath, const std::wstring& arguments,
                    const std::wstring& description, const std::wstring& iconFile) {
  TComScope com;
  TComPtr<IShellLinkW> link;
  TComPtr<IPersistFile> file;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, link.put_void())) ||
      FAILED(link->QueryInterface(IID_IPersistFile, file.put_void())))
    return false;
  link->SetPath(target.c_str());
  link->SetWorkingDirectory(ExtractFileDir(target).c_str());
  link->SetArguments(arguments.c_str());
  link->SetDescription(description.c_str());
  if (!iconFile.empty()) link->SetIconLocation(iconFile.c_str(), 0);
  const bool existed = GetFileAttributesW(lnkPath.c_str()) != INVALID_FILE_ATTRIBUTES;
  if (SUCCEEDED(file->Save(lnkPath.c_str(), TRUE))) return true;
  if (!existed) DeleteFileW(lnkPath.c_str()); // a half-written file is no shortcut
  return false;
}

TIcon GetShellIcon(const std::wstring& path, bool small) {
  SHFILEINFOW sfi{};
  UINT flags = SHGFI_ICON | SHGFI_USEFILEATTRIBUTES | (small ? SHGFI_SMALLICON : SHGFI_LARGEICON);
  if (!SHGetFileInfoW(path.c_str(), FILE_ATTRIBUTE_NORMAL, &sfi, sizeof sfi, flags)) return TIcon();
  return TIcon(sfi.hIcon);
}

TBitmap IconToBitmap(HICON icon) {
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = 16;
  bi.bmiHeader.biHeight = -16;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  TBitmap bmp(CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!bmp || !icon) return bmp;
  TImageListHandle list(ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 1, 1));
  if (!list || ImageList_AddIcon(list.get(), icon) < 0) return bmp;
  TMemDC dc(CreateCompatibleDC(nullptr));
  if (!dc) return bmp;
  TSelectGuard select(dc.get(), bmp.get());
  ImageList_Draw(list.get(), 0, dc.get(), 0, 0, ILD_NORMAL);
  return bmp;
}

std::wstring WindowsFolder() {
  // The system's folder, not a terminal-server user's private one.
  wchar_t path[MAX_PATH] = {};
  UINT n = GetSystemWindowsDirectoryW(path, MAX_PATH);
  return n && n < MAX_PATH ? std::wstring(path, n) : std::wstring(L"C:\\Windows");
}

std::wstring StandardShellCommand() { return QuoteIfBlank(AppendPathName(WindowsFolder(), L"explorer.exe")); }

bool RunCommandLine(const std::wstring& commandLine, int show, DWORD flags, const std::wstring& folder) {
  if (commandLine.empty()) return false;
  std::vector<wchar_t> cmd(commandLine.begin(), commandLine.end());
  cmd.push_back(0);
  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESHOWWINDOW;
  si.wShowWindow = WORD(show);
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, flags, nullptr,
                      folder.empty() ? nullptr : folder.c_str(), &si, &pi))
    return false;
  TKernelHandle thread(pi.hThread), process(pi.hProcess);
  return true;
}

long ReadRegString(HKEY key, const std::wstring& name, std::wstring& text, bool* expandable) {
  DWORD type = 0, size = 0;
  LONG rc = RegQueryValueExW(key, name.c_str(), nullptr, &type, nullptr, &size);
  if (rc != ERROR_SUCCESS) return rc;
  if (type != REG_SZ && type != REG_EXPAND_SZ) return ERROR_INVALID_DATATYPE;
  std::vector<wchar_t> buf(size / sizeof(wchar_t) + 1, 0);
  size = DWORD(buf.size() * sizeof(wchar_t));
  rc = RegQueryValueExW(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(buf.data()), &size);
  if (rc != ERROR_SUCCESS) return rc;
  if (type != REG_SZ && type != REG_EXPAND_SZ) return ERROR_INVALID_DATATYPE;
  text.assign(buf.data(), wcsnlen(buf.data(), buf.size()));
  if (expandable) *expandable = type == REG_EXPAND_SZ;
  return ERROR_SUCCESS;
}

void BringWindowForward(HWND window) {
  if (IsIconic(window)) {
    ShowWindowAsync(window, SW_RESTORE);
    return;
  }
  SetForegroundWindow(window);
  HWND popup = GetLastActivePopup(window);
  HWND top = popup && popup != window && IsWindowVisible(popup) && IsWindowEnabled(popup) ? popup : window;
  // BringWindowToTop waits for the window's thread; the asynchronous
  // position change is only queued to it.
  SetWindowPos(top, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_ASYNCWINDOWPOS);
}

bool ShellOpen(const std::wstring& file, const std::wstring& parameters, const std::wstring& folder, int show) {
  SHELLEXECUTEINFOW sei{};
  sei.cbSize = sizeof sei;
  sei.fMask = SEE_MASK_FLAG_NO_UI;
  sei.lpFile = file.c_str();
  sei.lpParameters = parameters.empty() ? nullptr : parameters.c_str();
  sei.lpDirectory = folder.empty() ? nullptr : folder.c_str();
  sei.nShow = show;
  return ShellExecuteExW(&sei) != FALSE;
}
