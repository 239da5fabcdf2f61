#pragma once
// The Files section's entries: a caption per drive by its type, and the
// folder that a chosen drive entry opens.
#include <optional>
#include <string>

// GetDriveType's answers.
enum TDriveType : unsigned { DriveUnknown = 0, DriveNoRootDir = 1, DriveRemovable = 2, DriveFixed = 3, DriveRemote = 4,
                             DriveCdRom = 5, DriveRamDisk = 6 };

// letter + ": " + a description: nothing for removable drives (their medium
// is not touched), "[label]" for fixed, CD and RAM drives, the share's name
// for network drives (the label when it has none). Label and network name
// are lowercased. Drives of other types are not listed: nothing.
std::optional<std::wstring> DriveCaption(wchar_t letter, unsigned driveType, const std::wstring& label,
                                         const std::optional<std::wstring>& networkName);

// The folder a drive entry opens: "c:\" for a caption "c: [system]" or "a: ";
// empty when the caption is no drive.
std::wstring FolderOfDriveCaption(const std::wstring& caption);
