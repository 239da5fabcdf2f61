/* The records and calls that pass between Velmora Shell and its plug-ins.
 *
 * A plug-in is a DLL with the extension ".plg" in the "Plugins" folder beside
 * v_shell.exe. It exports, under these exact undecorated names:
 *
 *   GetInfo            TPluginInfo* GetInfo(void)
 *   FreeMemory         void FreeMemory(void* address, uint32_t kind)
 *                        kind 1: the TPluginInfo from GetInfo,
 *                        kind 2: the text from GetLastError
 *   Init               uint8_t Init(TPluginInitRec* rec)      0 = failure
 *   Done               void Done(void)
 *   GetLastError       const TPluginChar* GetLastError(void)  after Init failed
 *   MenuActionHandler  void MenuActionHandler(uint32_t id, uint32_t code)
 *                        code is always VPLUGIN_MENU_CLICK (0x202)
 *
 * Every function uses the stdcall convention (VPLUGIN_CALL). Texts are
 * zero-terminated UTF-16. GetInfo and FreeMemory are needed to list the
 * plug-in; Init, Done, GetLastError and FreeMemory to load it.
 *
 * Init gets a TPluginInitRec whose Callback the plug-in may call, on the
 * thread that called Init and only while it is loaded, to change the caption
 * or icon of one of its menu items. The host copies the menu records when
 * Init returns but not their texts: every Caption must stay valid until Done
 * has been called.
 *
 * "GetLastError" is also a system function that windows.h declares, so a
 * plug-in defines its own under another name and exports it under this one:
 *   VPLUGIN_EXPORT_AS(GetLastError, MyGetLastError, 0)
 * (the last argument is the size of the arguments in bytes, which 32-bit
 * stdcall names carry). VPLUGIN_EXPORT_AS works with GCC and Clang; with
 * other compilers use a .def file line "GetLastError=MyGetLastError".
 *
 * Layout: packed little-endian records. On 32-bit Windows every field is 32
 * bits wide (the sizes below are checked); on 64-bit Windows the text, icon
 * and address fields are 64 bits wide, so Size tells the records apart.
 * Build 32-bit plug-ins with -Wl,--kill-at (MinGW) or a .def file so that the
 * exports carry no "@n" decoration.
 *
 * This header is plain C and C++ and needs no other header of the shell. */
#ifndef VELMORA_PLUGINS_COMMON_H
#define VELMORA_PLUGINS_COMMON_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(_WIN32)
#define VPLUGIN_CALL __stdcall
typedef wchar_t TPluginChar;
#else
/* Only the host's portable tests build without Windows. */
#define VPLUGIN_CALL
typedef uint16_t TPluginChar;
#endif

#if defined(__GNUC__) && defined(__i386__)
#define VPLUGIN_EXPORT_AS(exportName, cName, argBytes) \
  __asm__(".section .drectve\n\t.ascii \" -export:" #exportName "=" #cName "@" #argBytes "\"\n\t.text");
#elif defined(__GNUC__)
#define VPLUGIN_EXPORT_AS(exportName, cName, argBytes) \
  __asm__(".section .drectve\n\t.ascii \" -export:" #exportName "=" #cName "\"\n\t.text");
#endif

#define VPLUGIN_MENU_CLICK 0x202u
#define VPLUGIN_FREE_INFO 1u
#define VPLUGIN_FREE_ERROR_TEXT 2u

#pragma pack(push, 1)

/* A GUID, byte for byte. */
typedef struct TPluginGUID {
  uint32_t Data1;
  uint16_t Data2;
  uint16_t Data3;
  uint8_t Data4[8];
} TPluginGUID;

/* What GetInfo returns. The host copies min(Size, sizeof(TPluginInfo)) bytes
 * into a zeroed record, so fields beyond Size read as 0. Version holds four
 * numbers shown as "a.b.c.d": bits 31-24, 23-16, 15-8 and 7-0. */
typedef struct TPluginInfo {
  uint32_t Size;
  const TPluginChar* PluginName;
  const TPluginChar* Description;
  uint32_t Version;
  TPluginGUID PluginID;
} TPluginInfo;

/* One menu item. ID is non-zero and unique within the plug-in; ParentID is
 * the ID of the parent item, 0 at the top of the plug-in's menu. Icon is an
 * HICON drawn 16 x 16, or 0. */
typedef struct TMenuDescr {
  uint32_t ID;
  uint32_t ParentID;
  const TPluginChar* Caption;
  uintptr_t Icon;
} TMenuDescr;

/* Changes the item whose ID is item.ID in the menus of the plug-ins whose
 * PluginID is pluginID: its Caption (unless item.Caption is 0) and its Icon
 * (also when 0). item.ParentID is not read. */
typedef void(VPLUGIN_CALL* TUpdatePluginMenuItem)(TPluginGUID pluginID, TMenuDescr item);

/* Given to Init. The host fills Size and Callback and sets Menu and MenuCount
 * to 0; the plug-in may point Menu at an array of MenuCount records. */
typedef struct TPluginInitRec {
  uint32_t Size;
  TUpdatePluginMenuItem Callback;
  const TMenuDescr* Menu;
  uint32_t MenuCount;
} TPluginInitRec;

#pragma pack(pop)

typedef TPluginInfo*(VPLUGIN_CALL* TPluginGetInfo)(void);
typedef void(VPLUGIN_CALL* TPluginFreeMemory)(void* address, uint32_t kind);
typedef uint8_t(VPLUGIN_CALL* TPluginInit)(TPluginInitRec* rec);
typedef void(VPLUGIN_CALL* TPluginDone)(void);
typedef const TPluginChar*(VPLUGIN_CALL* TPluginGetLastError)(void);
typedef void(VPLUGIN_CALL* TPluginMenuActionHandler)(uint32_t id, uint32_t code);

#ifdef __cplusplus
#define VPLUGIN_STATIC_ASSERT(c, m) static_assert(c, m)
#else
#define VPLUGIN_STATIC_ASSERT(c, m) _Static_assert(c, m)
#endif

VPLUGIN_STATIC_ASSERT(sizeof(TPluginGUID) == 16, "TPluginGUID is 16 bytes");
#if UINTPTR_MAX == 0xFFFFFFFFu
VPLUGIN_STATIC_ASSERT(sizeof(TPluginInfo) == 32, "TPluginInfo is 32 bytes");
VPLUGIN_STATIC_ASSERT(sizeof(TPluginInitRec) == 16, "TPluginInitRec is 16 bytes");
VPLUGIN_STATIC_ASSERT(sizeof(TMenuDescr) == 16, "TMenuDescr is 16 bytes");
VPLUGIN_STATIC_ASSERT(offsetof(TPluginInfo, Description) == 8 && offsetof(TPluginInfo, Version) == 12 &&
                          offsetof(TPluginInfo, PluginID) == 16,
                      "TPluginInfo offsets");
VPLUGIN_STATIC_ASSERT(offsetof(TPluginInitRec, Callback) == 4 && offsetof(TPluginInitRec, Menu) == 8 &&
                          offsetof(TPluginInitRec, MenuCount) == 12,
                      "TPluginInitRec offsets");
VPLUGIN_STATIC_ASSERT(offsetof(TMenuDescr, ParentID) == 4 && offsetof(TMenuDescr, Caption) == 8 &&
                          offsetof(TMenuDescr, Icon) == 12,
                      "TMenuDescr offsets");
#else
VPLUGIN_STATIC_ASSERT(sizeof(TPluginInfo) == 40, "TPluginInfo is 40 bytes on 64-bit");
VPLUGIN_STATIC_ASSERT(sizeof(TPluginInitRec) == 24, "TPluginInitRec is 24 bytes on 64-bit");
VPLUGIN_STATIC_ASSERT(sizeof(TMenuDescr) == 24, "TMenuDescr is 24 bytes on 64-bit");
#endif

#ifdef __cplusplus
}
#endif

#endif
