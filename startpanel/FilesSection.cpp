/*
 * Builds the caption of a drive entry and turns such a caption back into the drive's root folder,
 * using the colon after the letter.
 */
#include "startpanel/FilesSection.h"

#include <cwctype>

#include "shellintegration/ShellUtils.h"

std::optional<std::wstring> DriveCaption(wchar_t letter, unsigned driveType, const std::wstring& label,
                                         const std::optional<std::wstring>& networkName) {
  const std::wstring head = std::wstring(1, wchar_t(std::towlower(letter))) + L": ";
  switch (driveType) {
  // The trailing blank stays: "a: " is trimmed by FolderOfDriveCaption and still gives "a:\".
  case DriveRemovable: return head;
  case DriveFixed:
  case DriveCdRom:
  case DriveRamDisk: return head + L"[" + LowerPath(label) + L"]";
  case DriveRemote: return head + (networkName ? LowerPath(*networkName) : L"[" + LowerPath(label) + L"]");
  default: return std::nullopt;
  }
}

std::wstring FolderOfDriveCaption(const std::wstring& caption) {
  std::size_t b = 0, e = caption.size();
  while (b < e && std::iswspace(caption[b])) ++b;
  while (e > b && std::iswspace(caption[e - 1])) --e;
  const std::wstring t = caption.substr(b, e - b);
  const std::size_t colon = t.find(L':');
  if (colon == std::wstring::npos) return {};
  // The colon must end the text or be followed by a blank: "c: [x]" gives "c:\", while "c:\x"
  // gives an empty result.
  if (colon + 1 == t.size() || t[colon + 1] == L' ') return t.substr(0, colon + 1) + L"\\";
  return {};
}
