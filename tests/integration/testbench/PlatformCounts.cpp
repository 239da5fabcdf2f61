/*
 * Counts the GDI objects and windows of another process from outside it. GdiObjectsOf follows a
 * chain of reads, from process handle to PEB address to table address to the table, and gives
 * nullopt as soon as one step fails. GdiWithin and GdiText take that result as it is, so an
 * unreadable table fails the comparison and is named in the message. WindowsOf needs no access to
 * the process, only the window lists.
 */
#include "testbench/PlatformCounts.h"

#include <winternl.h>

#include <cstdint>
#include <vector>

#include "base/win/Handles.h"

namespace {

constexpr size_t kPebGdiTable = 0xF8; // 64-bit PEB
constexpr size_t kGdiEntries = 0x10000, kGdiEntrySize = 24, kGdiTypeAt = 14;

using TQueryProcess = NTSTATUS(NTAPI*)(HANDLE, PROCESSINFOCLASS, PVOID, ULONG, PULONG);

bool Read(HANDLE process, std::uintptr_t at, void* to, size_t size) {
  SIZE_T got = 0;
  // A partial copy counts as a failure, so callers never work on half-filled data.
  return ReadProcessMemory(process, reinterpret_cast<LPCVOID>(at), to, size, &got) && got == size;
}

struct TCountWindows {
  DWORD Pid;
  size_t Count;
};

BOOL CALLBACK CountChild(HWND, LPARAM lp) {
  ++reinterpret_cast<TCountWindows*>(lp)->Count;
  return TRUE;
}

void CountWithChildren(HWND w, TCountWindows& c) {
  DWORD pid = 0;
  GetWindowThreadProcessId(w, &pid);
  if (pid != c.Pid) return;
  ++c.Count;
  // EnumChildWindows reaches grandchildren by itself, so CountChild needs no recursion. Children
  // are counted without checking their own process.
  EnumChildWindows(w, CountChild, reinterpret_cast<LPARAM>(&c));
}

} // namespace

std::optional<std::map<int, int>> GdiObjectsOf(DWORD pid) {
  static const auto query = reinterpret_cast<TQueryProcess>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationProcess")));
  if (!query) return std::nullopt;
  TKernelHandle process(OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid));
  if (!process) return std::nullopt;
  PROCESS_BASIC_INFORMATION info{};
  if (query(process.get(), ProcessBasicInformation, &info, sizeof info, nullptr) != 0 || !info.PebBaseAddress)
    return std::nullopt;
  std::uintptr_t table = 0;
  if (!Read(process.get(), reinterpret_cast<std::uintptr_t>(info.PebBaseAddress) + kPebGdiTable, &table,
            sizeof table) ||
      !table)
    return std::nullopt;
  // 65536 entries of 24 bytes make 1.5 MiB, copied in one read rather than entry by entry.
  std::vector<unsigned char> entries(kGdiEntries * kGdiEntrySize);
  if (!Read(process.get(), table, entries.data(), entries.size())) return std::nullopt;
  std::map<int, int> live;
  // The type byte of entry 2 is at 2 * 24 + 14 = 62; a zero there marks a free entry and is not
  // counted.
  for (size_t i = 0; i < kGdiEntries; ++i)
    if (int type = entries[i * kGdiEntrySize + kGdiTypeAt]) ++live[type];
  return live;
}

size_t WindowsOf(DWORD pid) {
  TCountWindows c{pid, 0};
  EnumWindows(
      [](HWND w, LPARAM lp) -> BOOL {
        CountWithChildren(w, *reinterpret_cast<TCountWindows*>(lp));
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&c));
  // EnumWindows leaves out message-only windows, so they are walked separately, each search
  // starting after the window found last.
  for (HWND w = FindWindowExW(HWND_MESSAGE, nullptr, nullptr, nullptr); w;
       w = FindWindowExW(HWND_MESSAGE, w, nullptr, nullptr))
    CountWithChildren(w, c);
  return c.Count;
}

std::string GdiText(const std::optional<std::map<int, int>>& objects) {
  if (!objects) return "unreadable";
  std::string text;
  for (auto [type, count] : *objects) text += (text.empty() ? "" : " ") + std::to_string(type) + ":" + std::to_string(count);
  return text;
}

bool GdiWithin(const std::optional<std::map<int, int>>& now, const std::map<int, int>& before, int slack) {
  if (!now) return false;
  for (auto [type, count] : *now) {
    auto it = before.find(type);
    // The slack applies to each type: with 10 before and a slack of 4, 14 passes and 15 fails. A
    // type not seen before starts from 0.
    if (count > (it == before.end() ? 0 : it->second) + slack) return false;
  }
  return true;
}
