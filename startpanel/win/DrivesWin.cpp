/*
 * Walks the system's drive mask from a to z and builds a caption and a small icon for each drive
 * that DriveCaption accepts. The label and network name are fetched first, since the caption is
 * made from them. A failed lookup yields an empty label or no name and does not stop the listing.
 */
#include "startpanel/win/DrivesWin.h"

#include <shellapi.h>
#include <winnetwk.h>

#include "base/win/SystemLibrary.h"
#include "startpanel/FilesSection.h"

namespace {

std::wstring VolumeLabel(const std::wstring& root) {
  // An empty CD drive would otherwise ask the user to insert a disc.
  UINT old = SetErrorMode(SEM_FAILCRITICALERRORS);
  wchar_t label[261] = L"";
  // A failed call may leave the buffer in any state, so it is emptied explicitly.
  if (!GetVolumeInformationW(root.c_str(), label, 261, nullptr, nullptr, nullptr, nullptr, 0)) label[0] = 0;
  // The error mode belongs to the whole process and has to be put back.
  SetErrorMode(old);
  return label;
}

std::optional<std::wstring> NetworkName(wchar_t letter) {
  // The connection lookup expects "X:" without a backslash, unlike the root path used for the
  // other calls.
  wchar_t local[3] = {wchar_t(towupper(letter)), L':', 0};
  wchar_t remote[261];
  DWORD size = 261;
  // The network library only for a network drive, not with every start.
  static const auto connection = SystemFunction<decltype(&WNetGetConnectionW)>(L"mpr.dll", "WNetGetConnectionW");
  if (!connection || connection(local, remote, &size) != NO_ERROR) return std::nullopt;
  return remote;
}

} // namespace

std::vector<TDriveEntry> ListDrives() {
  std::vector<TDriveEntry> drives;
  const DWORD mask = GetLogicalDrives();
  for (int i = 0; i < 26; ++i) {
    // Bit 0 stands for a, so a mask of 12 (bits 2 and 3) lists c and d.
    if (!(mask & (1u << i))) continue;
    const wchar_t letter = wchar_t(L'a' + i);
    const std::wstring root = std::wstring(1, letter) + L":\\";
    const UINT type = GetDriveTypeW(root.c_str());
    // Reading a label would access the medium, so removable drives and missing roots get an empty
    // one.
    std::wstring label = type == DRIVE_REMOVABLE || type == DRIVE_NO_ROOT_DIR ? L"" : VolumeLabel(root);
    std::optional<std::wstring> caption =
        DriveCaption(letter, type, label, type == DRIVE_REMOTE ? NetworkName(letter) : std::nullopt);
    if (!caption) continue;
    SHFILEINFOW info{};
    // With SHGFI_USEFILEATTRIBUTES the shell works from the given path and attributes without
    // opening the drive.
    SHGetFileInfoW(root.c_str(), FILE_ATTRIBUTE_NORMAL, &info, sizeof info,
                   SHGFI_ICON | SHGFI_USEFILEATTRIBUTES | SHGFI_SMALLICON);
    drives.push_back({*caption, TIcon(info.hIcon)});
  }
  return drives;
}
