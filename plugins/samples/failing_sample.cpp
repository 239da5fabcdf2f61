// A sample plug-in that refuses to start, to show how the shell reports a
// plug-in whose Init fails: its text from GetLastError is the message.
#include <windows.h>

#include "plugins/uPluginsCommon.h"

#define EXPORT extern "C" __declspec(dllexport)

namespace {
TPluginInfo g_info = {sizeof(TPluginInfo), L"Failing sample", L"Shows how a plug-in that cannot start is reported",
                      0x01000000, {0x5a3c1e20, 0x7b41, 0x4c55, {0x9d, 0x10, 0x2b, 0x61, 0x7e, 0x33, 0x0a, 0x02}}};
}

EXPORT TPluginInfo* VPLUGIN_CALL GetInfo() { return &g_info; }

EXPORT void VPLUGIN_CALL FreeMemory(void* address, uint32_t kind) {
  if (kind == VPLUGIN_FREE_ERROR_TEXT) HeapFree(GetProcessHeap(), 0, address);
}

EXPORT uint8_t VPLUGIN_CALL Init(TPluginInitRec*) { return 0; }

EXPORT void VPLUGIN_CALL Done() {}

// The text is the caller's until it gives it back with FreeMemory(text, 2).
extern "C" const TPluginChar* VPLUGIN_CALL SampleGetLastError() {
  static const wchar_t kText[] = L"This sample plug-in always refuses to start.";
  auto* copy = static_cast<wchar_t*>(HeapAlloc(GetProcessHeap(), 0, sizeof kText));
  if (copy) lstrcpynW(copy, kText, sizeof kText / sizeof kText[0]);
  return copy;
}
VPLUGIN_EXPORT_AS(GetLastError, SampleGetLastError, 0)
