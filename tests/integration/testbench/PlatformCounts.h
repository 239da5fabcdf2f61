#pragma once
// What the platform itself holds for a process, read from outside it, so
// that a leak shows even where the program's own counts miss it.
// GetGuiResources answers 0 under Wine; instead:
// - GDI objects: the process's GDI handle table, which the system maps into
//   every process and names in its PEB (GdiSharedHandleTable; 65536 entries
//   of 24 bytes, a live entry has a non-zero type byte at offset 14; the
//   same layout on 64-bit Windows and Wine 8);
// - windows: its top-level and message-only windows and all their children.
#include <windows.h>

#include <map>
#include <optional>
#include <string>

// Live GDI objects of the process by type code (the table's own codes);
// nullopt when the table cannot be read.
std::optional<std::map<int, int>> GdiObjectsOf(DWORD pid);
// True when now holds no more objects of any type than before plus slack. A
// paint in progress holds a DC with its regions and bitmap for a moment,
// and the system keeps a few window DCs cached: kGdiPaintSlack covers that
// and is far below what one leaked object per event adds up to.
constexpr int kGdiPaintSlack = 4;
bool GdiWithin(const std::optional<std::map<int, int>>& now, const std::map<int, int>& before, int slack);
// "type:count ..." for a failure message.
std::string GdiText(const std::optional<std::map<int, int>>& objects);
// Every window the process owns.
size_t WindowsOf(DWORD pid);
