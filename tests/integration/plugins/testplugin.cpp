// A plug-in for the tests, built in several variants (see cmake/windows.cmake):
//   default          a recorder with a menu
//   TP_NO_GETINFO    lacks GetInfo
//   TP_NO_INIT       lacks Init
//   TP_INIT_FAILS    Init returns 0; GetLastError says why
//   TP_INIT_FAULTS   Init reads address 0
//   TP_INIT_OVERFLOWS Init recurses until the stack overflows
// Its name is its file name without ".plg", and every call is appended as a
// line to "<library path>.calls", so tests see what the shell called.
//
// Menu: A (1), B (2 under A), C (3), Seven (7 under C), Fault (13). Picking B
// renames C through the callback; picking Fault reads address 0.
#include <windows.h>

#include <cstdio>
#include <string>

#include "plugins/uPluginsCommon.h"

#define EXPORT extern "C" __declspec(dllexport)

namespace {

HMODULE g_self = nullptr;
wchar_t g_name[MAX_PATH] = L"";
TPluginInfo g_info = {};
TUpdatePluginMenuItem g_update = nullptr;
const TPluginGUID kId = {0x7e57c0de, 0x0001, 0x0002, {3, 4, 5, 6, 7, 8, 9, 10}};

[[maybe_unused]] TMenuDescr g_menu[] = {
    {1, 0, L"A", 0}, {2, 1, L"B", 0}, {3, 0, L"C", 0}, {7, 3, L"Seven", 0}, {13, 0, L"Fault", 0},
};

void Record(const std::wstring& line) {
  wchar_t path[MAX_PATH];
  DWORD n = GetModuleFileNameW(g_self, path, MAX_PATH);
  if (!n || n >= MAX_PATH - 8) return;
  lstrcatW(path, L".calls");
  HANDLE f = CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return;
  std::string bytes(line.begin(), line.end());
  bytes += "\r\n";
  DWORD written = 0;
  WriteFile(f, bytes.data(), DWORD(bytes.size()), &written, nullptr);
  CloseHandle(f);
}

int ReadZero() {
  volatile int* p = nullptr;
  return *p;
}

// Every call keeps a kilobyte of its own on the stack, and the sum after the
// call keeps the compiler from turning the recursion into a loop; it never
// ends, but the compiler is not told so.
volatile bool g_deeper = true;
[[maybe_unused]] __attribute__((noinline)) int Recurse(int depth) {
  volatile char block[1024];
  block[0] = char(depth);
  return (g_deeper ? Recurse(depth + 1) : 0) + block[0];
}

} // namespace

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    g_self = instance;
    wchar_t path[MAX_PATH];
    DWORD n = GetModuleFileNameW(instance, path, MAX_PATH);
    if (n && n < MAX_PATH) {
      const wchar_t* base = path;
      for (const wchar_t* p = path; *p; ++p)
        if (*p == L'\\' || *p == L'/') base = p + 1;
      lstrcpynW(g_name, base, MAX_PATH);
      if (wchar_t* dot = wcsrchr(g_name, L'.')) *dot = 0;
    }
    g_info = {sizeof(TPluginInfo), g_name, L"Test plug-in", 0x02000103, kId};
  }
  return TRUE;
}

#ifndef TP_NO_GETINFO
EXPORT TPluginInfo* VPLUGIN_CALL GetInfo() { return &g_info; }
#endif

EXPORT void VPLUGIN_CALL FreeMemory(void*, uint32_t kind) { Record(L"FreeMemory " + std::to_wstring(kind)); }

#ifndef TP_NO_INIT
EXPORT uint8_t VPLUGIN_CALL Init(TPluginInitRec* rec) {
  Record(L"Init");
#if defined(TP_INIT_FAULTS)
  (void)rec;
  return uint8_t(ReadZero());
#elif defined(TP_INIT_OVERFLOWS)
  (void)rec;
  return uint8_t(Recurse(0));
#elif defined(TP_INIT_FAILS)
  (void)rec;
  return 0;
#else
  g_update = rec->Callback;
  rec->Menu = g_menu;
  rec->MenuCount = sizeof g_menu / sizeof g_menu[0];
  return 1;
#endif
}
#endif

EXPORT void VPLUGIN_CALL Done() { Record(L"Done"); }

extern "C" const TPluginChar* VPLUGIN_CALL TestGetLastError() { return L"Test plug-in: Init refused"; }
VPLUGIN_EXPORT_AS(GetLastError, TestGetLastError, 0)

EXPORT void VPLUGIN_CALL MenuActionHandler(uint32_t id, uint32_t code) {
  Record(L"Action " + std::to_wstring(id) + L" " + std::to_wstring(code));
  if (id == 2 && g_update) g_update(kId, TMenuDescr{3, 0, L"C changed", 0});
  if (id == 13) ReadZero();
}
