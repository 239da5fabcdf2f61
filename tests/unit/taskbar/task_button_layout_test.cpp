#include <gtest/gtest.h>

#include <random>

#include "taskbar/TaskButtonLayout.h"

namespace {

TEST(TaskButtonLayout, WidthsAndRoom) {
  struct Case {
    int bar, count, width, last, room;
  } cases[] = {
      {395, 3, 131, 132, 92},
      {100, 1, 99, 99, 60},
      {841, 4, 210, 210, 171},
      {10, 3, 3, 3, -36},
      {0, 2, 0, 0, -39}, // a bar with no room at all: no negative widths
  };
  for (const Case& c : cases) {
    TTaskRowLayout r = LayoutTaskRow(c.bar, c.count);
    EXPECT_EQ(r.Width, c.width) << c.bar << "/" << c.count;
    EXPECT_EQ(r.LastWidth, c.last) << c.bar << "/" << c.count;
    EXPECT_EQ(r.Room, c.room) << c.bar << "/" << c.count;
  }
}

// Six pixels a character, "." three: like a small proportional font.
int SmallFont(std::wstring_view s) {
  int w = 0;
  for (wchar_t c : s) w += c == L'.' ? 3 : c == L'W' ? 11 : c == L'i' ? 2 : 6;
  return w;
}

// The rule as written: try k = 1, 2, ... and take the first candidate wider
// than the room; prefixes that would split a surrogate pair are no candidates.
std::wstring ShortenLinear(const std::wstring& hint, int room, const TTextWidth& width) {
  if (width(hint) <= room) return hint;
  for (size_t k = 1; k <= hint.size(); ++k) {
    if (k < hint.size() && hint[k - 1] >= 0xD800 && hint[k - 1] <= 0xDBFF && hint[k] >= 0xDC00 && hint[k] <= 0xDFFF)
      continue;
    std::wstring c = hint.substr(0, k) + L"...";
    if (width(c) > room) return c;
  }
  return hint + L"...";
}

TEST(TaskButtonLayout, CaptionsFitWholeOrEndInTheShortestOverflowingPrefix) {
  struct Case {
    std::wstring hint;
    int room;
    std::wstring caption;
  } cases[] = {
      {L"Notes", 30, L"Notes"},             // 30 == room: fits
      {L"Notes", 29, L"Note..."},           // "Not..." is 27, "Note..." 33 > 29
      {L"Notes", 92, L"Notes"},
      {L"Calculator", 40, L"Calcul..."},    // 5 * 6 + 9 = 39 fits, 6 * 6 + 9 = 45 does not
      {L"ABC", -5, L"A..."},                // no room at all: one character
      {L"", -1, L"..."},
      {L"\xD83D\xDE00\xD83D\xDE00x", 10, L"\xD83D\xDE00..."}, // never half an emoji
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ShortenCaption(c.hint, c.room, SmallFont), c.caption) << c.room;
    EXPECT_EQ(ShortenLinear(c.hint, c.room, SmallFont), c.caption) << c.room;
  }
}

TEST(TaskButtonLayout, BinarySearchAgreesWithTheLinearRuleOnManyCaptions) {
  std::mt19937 rng(20240601);
  const std::wstring alphabet = L"abcdefghijklmnopqrstuvwxyz ABCDEFGHIJKLMNOPQRSTUVWXYZ.-iW0123456789\xE4\x0416";
  int measured = 0;
  auto counting = [&](std::wstring_view s) { ++measured; return SmallFont(s); };
  for (int n = 0; n < 5000; ++n) {
    std::wstring hint;
    const size_t len = rng() % 80;
    for (size_t i = 0; i < len; ++i) {
      if (rng() % 20 == 0) hint += L"\xD83D\xDE00";
      else hint += alphabet[rng() % alphabet.size()];
    }
    const int room = int(rng() % 260) - 40;
    ASSERT_EQ(ShortenCaption(hint, room, counting), ShortenLinear(hint, room, SmallFont))
        << "room " << room << " length " << hint.size();
  }
  // The search asks the measure about log2(length) times, not length times.
  EXPECT_LT(measured, 5000 * 9);
}

} // namespace
