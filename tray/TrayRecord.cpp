#include "tray/TrayRecord.h"

namespace {

std::uint32_t Word(const std::uint8_t* b, std::size_t offset) {
  return std::uint32_t(b[offset]) | std::uint32_t(b[offset + 1]) << 8 | std::uint32_t(b[offset + 2]) << 16 |
         std::uint32_t(b[offset + 3]) << 24;
}

// Offsets of the Windows layout.
constexpr std::size_t kWinCommand = 4, kWinOwner = 12, kWinID = 16, kWinFlags = 20, kWinCallback = 24,
                      kWinIcon = 28, kWinTip = 32;
// Offsets of Wine's layout.
constexpr std::size_t kWineOwner = 0, kWineID = 4, kWineFlags = 8, kWineCallback = 12, kWineTip = 16,
                      kWineTipUnits = 128, kWineIconInfo = 0x3B0;

// GetBitmapBits' size for a bitmap: all bits in a row, padded to 16 bits as a
// whole (Wine sends exactly this many bytes, so for widths that are not a
// multiple of 16 the mask is cut short of its padded rows).
std::uint64_t BitsBytes(std::uint64_t width, std::uint64_t height, std::uint64_t bitCount) {
  return (width * height * bitCount + 15) / 16 * 2;
}

bool ReadWineIcon(const std::uint8_t* b, std::size_t size, TTrayRecord& r) {
  const std::uint32_t width = Word(b, kWineIconInfo), height = Word(b, kWineIconInfo + 4),
                      planes = Word(b, kWineIconInfo + 8), bitCount = Word(b, kWineIconInfo + 12);
  if (width == 0 && height == 0) return true; // no icon came along
  if (width == 0 || height == 0 || width > kMaxTrayIconSide || height > kMaxTrayIconSide || planes != 1 ||
      bitCount == 0 || bitCount > 32)
    return false;
  const std::uint64_t maskBytes = BitsBytes(width, height, 1), colorBytes = BitsBytes(width, height, bitCount);
  if (std::uint64_t(size) - kWineTrayRecordSize < maskBytes + colorBytes) return false;
  TTrayIconBits bits;
  bits.Width = width;
  bits.Height = height;
  bits.BitCount = bitCount;
  const std::uint8_t* p = b + kWineTrayRecordSize;
  bits.Mask.assign(p, p + maskBytes);
  bits.Color.assign(p + maskBytes, p + maskBytes + colorBytes);
  r.IconBits = std::move(bits);
  return true;
}

} // namespace

std::wstring ReadTrayTip(const std::uint8_t* bytes, std::size_t maxUnits) {
  std::wstring tip;
  const std::size_t limit = maxUnits < kTrayTipUnits ? maxUnits : kTrayTipUnits;
  std::size_t n = 0;
  for (; n < limit; ++n) {
    const wchar_t unit = wchar_t(bytes[2 * n] | bytes[2 * n + 1] << 8);
    if (unit == 0) break;
    tip.push_back(unit);
  }
  // Cut inside a surrogate pair: the lone first half would show as garbage.
  if (n == kTrayTipUnits && !tip.empty() && tip.back() >= 0xD800 && tip.back() <= 0xDBFF) tip.pop_back();
  return tip;
}

std::optional<TTrayRecord> ParseTrayMessage(std::uint64_t dwData, const void* data, std::size_t cbData) {
  if (!data) return std::nullopt;
  const auto* b = static_cast<const std::uint8_t*>(data);
  TTrayRecord r;
  // A block that starts with the signature is judged by the Windows rules
  // alone, whatever its size.
  if (cbData >= 4 && Word(b, 0) == kTraySignature) {
    if (dwData != kTrayCopyDataKind || cbData < kTrayRecordSize) return std::nullopt;
    const std::uint32_t command = Word(b, kWinCommand);
    if (command > std::uint32_t(TTrayCommand::Delete)) return std::nullopt;
    r.Command = TTrayCommand(command);
    r.OwnerWnd = Word(b, kWinOwner);
    r.IconID = Word(b, kWinID);
    r.Flags = Word(b, kWinFlags);
    r.CallbackMessage = Word(b, kWinCallback);
    r.IconHandle = Word(b, kWinIcon);
    r.Tip = ReadTrayTip(b + kWinTip, kTrayTipUnits);
  } else if (dwData <= std::uint64_t(TTrayCommand::Delete) && cbData >= kWineTrayRecordSize) {
    r.Command = TTrayCommand(dwData);
    r.OwnerWnd = Word(b, kWineOwner);
    r.IconID = Word(b, kWineID);
    r.Flags = Word(b, kWineFlags);
    r.CallbackMessage = Word(b, kWineCallback);
    r.Tip = ReadTrayTip(b + kWineTip, kWineTipUnits);
    if (!ReadWineIcon(b, cbData, r)) return std::nullopt;
  } else {
    return std::nullopt;
  }
  if (r.IconID >= kFirstReservedIconID) return std::nullopt;
  return r;
}
