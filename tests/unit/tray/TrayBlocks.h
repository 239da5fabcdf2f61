/*
 * Turns field values into raw bytes, so tests can feed the tray code messages without a real
 * sender. Two structs hold defaults that a test overrides before calling Bytes(), which builds a
 * zeroed buffer and fills it through the little-endian helpers. One layout carries its command and
 * an icon handle in the block; the other leaves the command to the message's dwData and appends
 * the icon's bits.
 */
#pragma once
// Builders for tray notification blocks in both layouts the host reads.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "tray/TrayRecord.h"

// Lowest byte first: 0x8001 is stored as 01 80 00 00. The vector must already reach at + 4, as
// nothing grows it.
inline void PutWord(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = std::uint8_t(v >> (8 * i));
}

// Stores the low 16 bits of each character, so a 32-bit wchar_t gives the same bytes. No
// terminator is written; the zeroed buffer supplies it.
inline void PutText(std::vector<std::uint8_t>& b, std::size_t at, const std::wstring& text, std::size_t units) {
  for (std::size_t i = 0; i < text.size() && i < units; ++i) {
    b[at + 2 * i] = std::uint8_t(text[i]);
    b[at + 2 * i + 1] = std::uint8_t(text[i] >> 8);
  }
}

struct TWinBlock {
  std::uint32_t Command = 0, Owner = 0x100, ID = 1, Flags = 7, Callback = 0x8001, Icon = 0x55;
  std::wstring Tip = L"tip";
  std::size_t Size = 0x3CC; // a NOTIFYICONDATAW of the newest kind plus the two words

  std::vector<std::uint8_t> Bytes() const {
    // The buffer first has room for all 128 tip units, so the writes stay in bounds even when Size
    // is 4; the resize at the end then cuts it down.
    std::vector<std::uint8_t> b(std::max<std::size_t>(Size, 32 + 256));
    PutWord(b, 0, kTraySignature);
    PutWord(b, 4, Command);
    PutWord(b, 8, std::uint32_t(Size - 8));
    PutWord(b, 12, Owner);
    PutWord(b, 16, ID);
    PutWord(b, 20, Flags);
    PutWord(b, 24, Callback);
    PutWord(b, 28, Icon);
    PutText(b, 32, Tip, 128);
    b.resize(Size);
    return b;
  }
};

struct TWineBlock {
  std::uint32_t Owner = 0x100, ID = 1, Flags = 7, Callback = 0x8001;
  std::wstring Tip = L"tip";
  std::uint32_t Width = 0, Height = 0, Planes = 1, BitCount = 32;
  std::vector<std::uint8_t> IconBytes; // mask, then colour

  std::vector<std::uint8_t> Bytes() const {
    std::vector<std::uint8_t> b(kWineTrayRecordSize);
    PutWord(b, 0, Owner);
    PutWord(b, 4, ID);
    PutWord(b, 8, Flags);
    PutWord(b, 12, Callback);
    PutText(b, 16, Tip, 128);
    PutWord(b, 0x3B0, Width);
    PutWord(b, 0x3B4, Height);
    // Without a width both words are zero, so a default block describes no icon at all.
    PutWord(b, 0x3B8, Width ? Planes : 0);
    PutWord(b, 0x3BC, Width ? BitCount : 0);
    b.insert(b.end(), IconBytes.begin(), IconBytes.end());
    return b;
  }
};
