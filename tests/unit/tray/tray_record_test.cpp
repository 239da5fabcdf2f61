/*
 * Checks how a raw message, a dwData number and a block of bytes, is turned into a tray record or
 * refused. The block builders supply valid input in either layout, tests damage one thing at a
 * time, and Parse hands the bytes to the parser. With dwData 1 the signature at the start marks
 * the Windows layout; without it, dwData is taken as the command of the Wine layout.
 */
#include <gtest/gtest.h>

#include "tray/TrayBlocks.h"
#include "tray/TrayRecord.h"

namespace {

std::optional<TTrayRecord> Parse(std::uint64_t kind, const std::vector<std::uint8_t>& b) {
  // An exactly sized copy: reading past cbData shows under the sanitizers.
  std::vector<std::uint8_t> exact(b);
  return ParseTrayMessage(kind, exact.empty() ? nullptr : exact.data(), exact.size());
}

} // namespace

TEST(TrayRecord, WindowsLayoutReadsItsFields) {
  // 96 bytes is the smallest size accepted: 32 for the fixed words and 64 for 32 tip units.
  TWinBlock w{1, 0x00012345, 9, 0x6, 0x8123, 0xABCD, L"Volume", 96};
  auto r = Parse(1, w.Bytes());
  ASSERT_TRUE(r);
  EXPECT_EQ(r->Command, TTrayCommand::Modify);
  EXPECT_EQ(r->OwnerWnd, 0x00012345u);
  EXPECT_EQ(r->IconID, 9u);
  EXPECT_EQ(r->Flags, 0x6u);
  EXPECT_EQ(r->CallbackMessage, 0x8123u);
  EXPECT_EQ(r->IconHandle, 0xABCDu);
  // This layout brings a handle, so no bits are filled in.
  EXPECT_FALSE(r->IconBits);
  EXPECT_EQ(r->Tip, L"Volume");
}

TEST(TrayRecord, RefusesWhatIsNotATrayNotificationOrTooShort) {
  struct Case {
    const char* what;
    std::uint64_t kind;
    std::vector<std::uint8_t> bytes;
  };
  TWinBlock ok;
  // Takes the block by value, so ok keeps its full size for the other rows.
  auto sized = [](TWinBlock b, std::size_t n) { b.Size = n; return b.Bytes(); };
  auto command = [](std::uint32_t c) { TWinBlock b; b.Command = c; return b.Bytes(); };
  auto id = [](std::uint32_t v) { TWinBlock b; b.ID = v; return b.Bytes(); };
  auto unsigned_ = ok.Bytes();
  // One flipped bit is enough to spoil the signature.
  unsigned_[0] ^= 1;
  TWineBlock wine;
  auto wineShort = wine.Bytes();
  wineShort.pop_back();
  // Each row breaks a single rule. The unsigned block is cut to 200 bytes so that it cannot pass
  // for a Wine record either, which is far longer.
  const Case cases[] = {
      {"empty block", 1, {}},
      {"one byte", 1, {0x23}},
      {"signature only", 1, sized(ok, 4)},
      {"one byte short of the fields read", 1, sized(ok, 95)},
      {"signed block with dwData 0", 0, ok.Bytes()},
      {"application-bar message", 0, std::vector<std::uint8_t>(48, 0x11)},
      {"other dwData", 7, ok.Bytes()},
      {"no signature and not Wine's size", 1, std::vector<std::uint8_t>(unsigned_.begin(), unsigned_.begin() + 200)},
      {"command 3", 1, command(3)},
      {"command 4", 1, command(4)},
      {"reserved icon id 0xFFFFFFA0", 1, id(0xFFFFFFA0)},
      {"reserved icon id 0xFFFFFFFF", 1, id(0xFFFFFFFF)},
      {"Wine block one byte short", 2, wineShort},
      {"Wine set-version command", 4, wine.Bytes()},
  };
  for (const Case& c : cases) EXPECT_FALSE(Parse(c.kind, c.bytes)) << c.what;
  // Called directly because Parse passes null only together with size 0.
  EXPECT_FALSE(ParseTrayMessage(1, nullptr, 4096)) << "null block with a size";
  EXPECT_TRUE(Parse(1, sized(ok, 96))) << "96 bytes are enough";
  // One below 0xFFFFFFA0, where the reserved ids start; both ends of that range are refused above.
  EXPECT_TRUE(Parse(1, id(0xFFFFFF9F))) << "last ordinary icon id";
}

TEST(TrayRecord, TipIsCutAtZeroOrThirtyTwoUnits) {
  const std::wstring forty = L"0123456789012345678901234567890123456789";
  struct Case {
    std::wstring tip;
    std::wstring shown;
  };
  // The surrogate pair takes units 31 and 32, counted from zero, so a plain cut after 32 units
  // would keep its first half. That half is dropped too, leaving 31.
  std::wstring pairCut = std::wstring(31, L'a') + wchar_t(0xD83D) + wchar_t(0xDE00);
  const Case cases[] = {
      {forty, forty.substr(0, 32)},
      {L"ten chars!", L"ten chars!"},
      {L"", L""},
      {pairCut, std::wstring(31, L'a')}, // the pair's first half alone is not shown
  };
  // Both layouts must cut the tip by the same rules.
  for (const Case& c : cases) {
    TWinBlock w;
    w.Tip = c.tip;
    TWineBlock wine;
    wine.Tip = c.tip;
    EXPECT_EQ(Parse(1, w.Bytes())->Tip, c.shown);
    EXPECT_EQ(Parse(0, wine.Bytes())->Tip, c.shown);
  }
  // A 96-byte block ends right after 32 tip units with no zero: no more is read.
  TWinBlock shortBlock;
  shortBlock.Size = 96;
  shortBlock.Tip = forty;
  EXPECT_EQ(Parse(1, shortBlock.Bytes())->Tip, forty.substr(0, 32));
}

TEST(TrayRecord, WineLayoutTakesTheCommandFromDwDataAndTheIconAsBits) {
  TWineBlock wine{0x0002002A, 7, 7, 0x8005, L"Hello"};
  auto plain = Parse(2, wine.Bytes());
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->Command, TTrayCommand::Delete);
  EXPECT_EQ(plain->OwnerWnd, 0x0002002Au);
  EXPECT_EQ(plain->IconID, 7u);
  EXPECT_EQ(plain->CallbackMessage, 0x8005u);
  EXPECT_EQ(plain->Tip, L"Hello");
  // A zero width and height mean that no icon was sent, which is not an error.
  EXPECT_FALSE(plain->IconBits);

  // 5 x 3 at 32 bits as Wine sends it: the mask's 15 bits in 2 bytes, then 60 colour bytes.
  wine.Width = 5;
  wine.Height = 3;
  wine.IconBytes.assign(62, 0xEE);
  auto icon = Parse(0, wine.Bytes());
  ASSERT_TRUE(icon);
  ASSERT_TRUE(icon->IconBits);
  EXPECT_EQ(icon->IconBits->Mask.size(), 2u);
  EXPECT_EQ(icon->IconBits->Color.size(), 60u);

  struct Bad {
    const char* what;
    std::uint32_t w, h, planes, bpp;
    std::size_t bytes;
  };
  // Starting from the good 5 x 3 icon, each row spoils one property. A bad icon refuses the whole
  // notification, not just its picture. The 4096 x 4096 row claims 64 MiB of colour but brings 64
  // bytes, so the sizes in the block must not be believed before they are checked.
  const Bad bad[] = {
      {"bits cut short", 5, 3, 1, 32, 61},
      {"huge icon", 4096, 4096, 1, 32, 64},
      {"height without width", 0, 3, 1, 32, 62},
      {"two planes", 5, 3, 2, 32, 62},
      {"no colour depth", 5, 3, 1, 0, 62},
  };
  for (const Bad& b : bad) {
    TWineBlock w = wine;
    w.Width = b.w, w.Height = b.h, w.Planes = b.planes, w.BitCount = b.bpp;
    w.IconBytes.assign(b.bytes, 0);
    auto bytes = w.Bytes();
    // Bytes() zeroes planes and depth when the width is 0. Putting them back leaves the width as
    // the one thing missing; otherwise the block would differ in three fields.
    if (b.w == 0) { bytes[0x3B8] = 1; bytes[0x3BC] = 32; }
    EXPECT_FALSE(Parse(0, bytes)) << b.what;
  }
}
