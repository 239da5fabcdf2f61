// A sample plug-in: a nested menu whose items count clicks and change their
// own captions and icons through the shell's callback.
#include <windows.h>
#include <shellapi.h>

#include <cwchar>

#include "plugins/uPluginsCommon.h"

#define EXPORT extern "C" __declspec(dllexport)

namespace {

enum : uint32_t { kHello = 1, kCounter = 2, kCount = 3, kClicks = 4, kDeeper = 5, kNotepad = 6, kReset = 7 };

const TPluginGUID kId = {0x5a3c1e20, 0x7b41, 0x4c55, {0x9d, 0x10, 0x2b, 0x61, 0x7e, 0x33, 0x0a, 0x01}};

TPluginInfo g_info = {sizeof(TPluginInfo), L"Sample menu", L"A nested menu that counts its clicks", 0x01000000, kId};
TUpdatePluginMenuItem g_update = nullptr;
int g_clicks = 0;
// The menu record for kClicks points at this buffer, so it must stay writable and outlive the
// menu.
wchar_t g_clicksText[64] = L"Clicked 0 times";

// Siblings appear in array order, not by ID: Reset (7) comes before Deeper (5) under Counter.
TMenuDescr g_menu[] = {
    {kHello, 0, L"Say hello", 0},
    {kCounter, 0, L"Counter", 0},
    {kCount, kCounter, L"Count", 0},
    {kClicks, kCounter, g_clicksText, 0},
    {kReset, kCounter, L"Reset", 0},
    {kDeeper, kCounter, L"Deeper", 0},
    {kNotepad, kDeeper, L"Open Notepad", 0},
};

void ShowClicks() {
  // One click gives "Clicked 1 time"; 0 or 2 take the plural.
  swprintf(g_clicksText, 64, g_clicks == 1 ? L"Clicked %d time" : L"Clicked %d times", g_clicks);
  // The caption buffer stays the same; the icon says whether anything was counted.
  TMenuDescr item = {kClicks, 0, g_clicksText, reinterpret_cast<uintptr_t>(g_clicks ? LoadIconW(nullptr, IDI_INFORMATION) : nullptr)};
  // The callback is null before Init succeeds and after Done; then only the text buffer changes.
  if (g_update) g_update(kId, item);
}

} // namespace

EXPORT TPluginInfo* VPLUGIN_CALL GetInfo() { return &g_info; }

EXPORT void VPLUGIN_CALL FreeMemory(void*, uint32_t) {} // everything handed over is static

EXPORT uint8_t VPLUGIN_CALL Init(TPluginInitRec* rec) {
  // A smaller record may lack the fields read and written below, so Init fails before touching
  // them.
  if (!rec || rec->Size < sizeof(TPluginInitRec)) return 0;
  g_update = rec->Callback;
  // Entry 0 must remain the kHello row. The icon is a shared system one, so nothing has to destroy
  // it.
  g_menu[0].Icon = reinterpret_cast<uintptr_t>(LoadIconW(nullptr, IDI_ASTERISK));
  rec->Menu = g_menu;
  rec->MenuCount = sizeof g_menu / sizeof g_menu[0];
  return 1;
}

EXPORT void VPLUGIN_CALL Done() { g_update = nullptr; }

extern "C" const TPluginChar* VPLUGIN_CALL SampleGetLastError() { return L""; }
// The function goes by another name in C++ because windows.h already declares GetLastError.
VPLUGIN_EXPORT_AS(GetLastError, SampleGetLastError, 0)

EXPORT void VPLUGIN_CALL MenuActionHandler(uint32_t id, uint32_t) {
  switch (id) {
  case kHello:
    MessageBoxW(nullptr, L"Hello from a Velmora Shell plug-in.", L"Sample menu", MB_OK | MB_ICONINFORMATION);
    break;
  case kCount: ++g_clicks; ShowClicks(); break;
  // The count changes before ShowClicks, which builds both caption and icon from it.
  case kReset: g_clicks = 0; ShowClicks(); break;
  case kNotepad: ShellExecuteW(nullptr, L"open", L"notepad.exe", nullptr, nullptr, SW_SHOWNORMAL); break;
  // kCounter and kDeeper only hold submenus and kClicks only shows the count, so their IDs do
  // nothing here.
  default: break;
  }
}
