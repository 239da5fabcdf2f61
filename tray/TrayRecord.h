#pragma once
// The tray notification that Shell_NotifyIcon turns into a WM_COPYDATA block,
// read without trusting the sender: nothing outside the block's cbData bytes
// is ever looked at, and anything that is not a tray notification is refused
// so that the window procedure gives the default answer.
//
// Two layouts arrive at "Shell_TrayWnd":
//  - Windows: dwData 1, the block starts with a signature word, then the
//    command, then the caller's NOTIFYICONDATAW with 32-bit handles.
//    Application-bar messages use dwData 0 and are not ours.
//  - Wine: dwData is the command itself, no signature, a block of 960 bytes
//    (more when icon bits follow) whose first field is the owner window; the
//    icon travels as bits (mask first, then colour), because Wine's icon
//    handles are private to the process that made them.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

enum class TTrayCommand : std::uint32_t { Add = 0, Modify = 1, Delete = 2 };

// uFlags bits that the host reads (modify only).
constexpr std::uint32_t kTrayFlagMessage = 0x1; // NIF_MESSAGE
constexpr std::uint32_t kTrayFlagIcon = 0x2;    // NIF_ICON
constexpr std::uint32_t kTrayFlagTip = 0x4;     // NIF_TIP

constexpr std::uint32_t kTraySignature = 0x34753423;
constexpr std::uint64_t kTrayCopyDataKind = 1;  // dwData of a Windows tray notification
constexpr std::size_t kTrayRecordSize = 96;     // bytes the Windows layout needs
constexpr std::size_t kWineTrayRecordSize = 960;
constexpr std::uint32_t kFirstReservedIconID = 0xFFFFFFA0;
constexpr std::size_t kTrayTipUnits = 32;       // the part of the tip that is shown
constexpr std::uint32_t kMaxTrayIconSide = 256;

// An icon as Wine sends it: device-dependent bits as GetBitmapBits gives
// them, rows top-down and padded to 16 bits.
struct TTrayIconBits {
  std::uint32_t Width = 0, Height = 0, BitCount = 0;
  std::vector<std::uint8_t> Mask;   // 1 bit per pixel, 1 = transparent
  std::vector<std::uint8_t> Color;
};

struct TTrayRecord {
  TTrayCommand Command = TTrayCommand::Add;
  std::uint32_t OwnerWnd = 0;
  std::uint32_t IconID = 0;
  std::uint32_t Flags = 0;
  std::uint32_t CallbackMessage = 0;
  std::uint32_t IconHandle = 0;               // Windows layout
  std::optional<TTrayIconBits> IconBits;      // Wine layout, when an icon came along
  std::wstring Tip;                           // at most kTrayTipUnits units
};

// The record in a WM_COPYDATA block, or nothing when the window procedure is
// to give its default answer: not a tray notification, a block too short for
// its layout (or null), a command other than add, modify and delete, or a
// reserved icon id.
std::optional<TTrayRecord> ParseTrayMessage(std::uint64_t dwData, const void* data, std::size_t cbData);

// The tip as shown: up to the first zero unit, at most kTrayTipUnits units,
// read from at most maxUnits units at bytes (which must hold them).
std::wstring ReadTrayTip(const std::uint8_t* bytes, std::size_t maxUnits);
