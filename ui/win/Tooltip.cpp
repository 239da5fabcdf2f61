/*
 * Runs a single common-controls tooltip window that serves many controls. Create must succeed
 * first, because the tool methods return silently while tip_ is empty. Their messages carry a
 * structure built by Info, whose hwnd and uId identify the tool, so adding, updating and removing
 * all address the same entry.
 */
#include "ui/win/Tooltip.h"

#include <shlwapi.h>

#include "ui/win/Application.h"

UINT TTooltip::ToolInfoSize() {
  static const UINT size = [] {
    DLLVERSIONINFO v{sizeof(v)};
    HMODULE comctl = GetModuleHandleW(L"comctl32.dll");
    auto getVersion = comctl ? reinterpret_cast<DLLGETVERSIONPROC>(GetProcAddress(comctl, "DllGetVersion")) : nullptr;
    // No loaded module, no export, a failed call or a major version such as 5 all fall through to
    // the smaller size.
    if (getVersion && SUCCEEDED(getVersion(&v)) && v.dwMajorVersion >= 6) return UINT(sizeof(TOOLINFOW));
    return UINT(TTTOOLINFOW_V2_SIZE);
  }();
  return size;
}

HWND TTooltip::Create(HWND owner) {
  if (tip_ || !owner) return tip_.get();
  tip_.reset(CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, TOOLTIPS_CLASSW, nullptr,
                             WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                             CW_USEDEFAULT, owner, nullptr, Application().ModuleHandle(), nullptr));
  // With a width set the tip sizes itself to its text (and wraps very long hints).
  if (tip_) SendMessageW(tip_.get(), TTM_SETMAXTIPWIDTH, 0, 600);
  return tip_.get();
}

TOOLINFOW TTooltip::Info(HWND window) const {
  TOOLINFOW ti{};
  ti.cbSize = ToolInfoSize();
  ti.hwnd = window;
  ti.uId = reinterpret_cast<UINT_PTR>(window);
  return ti;
}

void TTooltip::AddTool(HWND window) {
  if (!tip_ || !window) return;
  TOOLINFOW ti = Info(window);
  if (SendMessageW(tip_.get(), TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&ti))) return;
  // The query may have written into ti, so it is rebuilt before registering.
  ti = Info(window);
  // TTF_SUBCLASS lets the tip watch the window's mouse messages itself, so no code here relays
  // them.
  ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  ti.lpszText = LPSTR_TEXTCALLBACKW;
  SendMessageW(tip_.get(), TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
}

void TTooltip::RemoveTool(HWND window) {
  if (!tip_ || !window) return;
  TOOLINFOW ti = Info(window);
  SendMessageW(tip_.get(), TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
}

void TTooltip::Update(HWND window) {
  if (!tip_ || !window) return;
  TOOLINFOW ti = Info(window);
  ti.lpszText = LPSTR_TEXTCALLBACKW;
  SendMessageW(tip_.get(), TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&ti));
}
