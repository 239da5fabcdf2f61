// A program that puts icons into the notification area the ordinary way,
// with Shell_NotifyIconW, and puts them back when the taskbar announces
// itself ("TaskbarCreated"). Arguments, each optional:
//   /icons:N      how many icons (ids 1..N), each a solid colour of its own
//                 (red, green, blue, ...) with a transparent top-left pixel
//   /tip:TEXT     tip of every icon, followed by " " and the id
// Closing its hidden window (WM_CLOSE) deletes the icons and ends it.
#include <windows.h>
#include <shellapi.h>

#include <cwchar>
#include <string>
#include <vector>

namespace {

const COLORREF kColours[] = {RGB(255, 0, 0), RGB(0, 200, 0), RGB(0, 0, 255), RGB(255, 200, 0), RGB(200, 0, 200)};
int iconCount = 1;
std::wstring tipText = L"Tray client";
std::vector<HICON> icons;
UINT taskbarCreated = 0;

HICON MakeIcon(COLORREF colour) {
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = 16;
  bi.bmiHeader.biHeight = -16;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP colourBits = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  auto* p = static_cast<DWORD*>(bits);
  const DWORD argb = 0xFF000000 | GetRValue(colour) << 16 | GetGValue(colour) << 8 | GetBValue(colour);
  for (int i = 0; i < 256; ++i) p[i] = argb;
  p[0] = 0; // transparent corner
  BYTE mask[32] = {};
  mask[0] = 0x80;
  HBITMAP maskBits = CreateBitmap(16, 16, 1, 1, mask);
  ICONINFO ii{TRUE, 0, 0, maskBits, colourBits};
  HICON icon = CreateIconIndirect(&ii);
  DeleteObject(colourBits);
  DeleteObject(maskBits);
  return icon;
}

NOTIFYICONDATAW Data(HWND w, int id) {
  NOTIFYICONDATAW n{};
  n.cbSize = sizeof n;
  n.hWnd = w;
  n.uID = UINT(id);
  n.uFlags = NIF_ICON | NIF_TIP | NIF_MESSAGE;
  n.uCallbackMessage = WM_APP + 1;
  n.hIcon = icons[size_t(id - 1)];
  std::wstring tip = tipText + L" " + std::to_wstring(id);
  lstrcpynW(n.szTip, tip.c_str(), int(std::size(n.szTip)));
  return n;
}

void AddIcons(HWND w) {
  for (int id = 1; id <= iconCount; ++id) {
    NOTIFYICONDATAW n = Data(w, id);
    Shell_NotifyIconW(NIM_ADD, &n);
  }
}

LRESULT CALLBACK Proc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  if (taskbarCreated && msg == taskbarCreated) {
    AddIcons(w);
    return 0;
  }
  if (msg == WM_DESTROY) {
    for (int id = 1; id <= iconCount; ++id) {
      NOTIFYICONDATAW n = Data(w, id);
      Shell_NotifyIconW(NIM_DELETE, &n);
    }
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(w, msg, wp, lp);
}

} // namespace

int WINAPI wWinMain(HINSTANCE inst, HINSTANCE, PWSTR, int) {
  int argc = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  for (int i = 1; i < argc; ++i) {
    std::wstring a = argv[i];
    if (a.rfind(L"/icons:", 0) == 0) iconCount = _wtoi(a.c_str() + 7);
    else if (a.rfind(L"/tip:", 0) == 0) tipText = a.substr(5);
  }
  LocalFree(argv);
  if (iconCount < 1) iconCount = 1;
  for (int i = 0; i < iconCount; ++i) icons.push_back(MakeIcon(kColours[size_t(i) % std::size(kColours)]));

  taskbarCreated = RegisterWindowMessageW(L"TaskbarCreated");
  WNDCLASSW wc{};
  wc.lpfnWndProc = Proc;
  wc.hInstance = inst;
  wc.lpszClassName = L"VTrayClient";
  RegisterClassW(&wc);
  // A top-level window (hidden), so that the broadcast reaches it.
  HWND w = CreateWindowExW(0, L"VTrayClient", L"Tray client", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                           inst, nullptr);
  if (!w) return 1;
  AddIcons(w);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  for (HICON icon : icons) DestroyIcon(icon);
  return 0;
}
