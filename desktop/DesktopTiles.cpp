/*
 * Works out what a desktop tile is called and where it stands, without touching a window. Stored
 * text is split at its first comma and both parts go through the integer parser, whose exception
 * ends there as an error message. Automatic placement and dragging across the strip's edge share
 * two counters, so a new place depends on the calls made before it.
 */
#include "desktop/DesktopTiles.h"

#include <cstdint>
#include <stdexcept>

#include "base/Text.h"

std::wstring LinkCaption(const std::wstring& name) {
  const std::size_t p = name.find(L".lnk");
  if (p != std::wstring::npos && p >= 1) return name.substr(0, p);
  return name;
}

int StrToInt(const std::wstring& text) {
  auto fail = [&]() -> int {
    throw std::invalid_argument(Utf8FromWide(L"'" + text + L"' is not a valid integer value"));
  };
  std::size_t i = 0;
  while (i < text.size() && (text[i] == L' ' || text[i] == L'\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) negative = text[i++] == L'-';
  int base = 10;
  if (i < text.size() && text[i] == L'$') {
    base = 16, ++i;
  } else if (i + 1 < text.size() && text[i] == L'0' && (text[i + 1] == L'x' || text[i + 1] == L'X')) {
    base = 16, i += 2;
  }
  if (i == text.size()) fail();
  std::int64_t v = 0;
  for (; i < text.size(); ++i) {
    const wchar_t c = text[i];
    int d;
    if (c >= L'0' && c <= L'9') d = c - L'0';
    else if (base == 16 && c >= L'a' && c <= L'f') d = c - L'a' + 10;
    else if (base == 16 && c >= L'A' && c <= L'F') d = c - L'A' + 10;
    else return fail();
    v = v * base + d;
    // Hexadecimal may spell all 32 bits (FFFFFFFF is -1); decimal must fit.
    if (v > (base == 16 ? std::int64_t(UINT32_MAX) : std::int64_t(INT32_MAX) + 1)) fail();
  }
  // The sign applies after this wrap, so "-$FFFFFFFF" gives 1.
  if (base == 16) v = std::int32_t(std::uint32_t(v));
  if (negative) v = -v;
  // The loop lets 2147483648 through for the sake of "-2147483648"; without the minus it fails
  // here.
  if (v < INT32_MIN || v > INT32_MAX) fail();
  return int(v);
}

TStoredPosition ParseStoredPosition(const std::wstring& value) {
  TStoredPosition p;
  const std::size_t comma = value.find(L',');
  if (comma == std::wstring::npos) return p;
  // A bad left throws before top is read, so both stay unknown.
  try {
    p.X = StrToInt(value.substr(0, comma));
    p.Y = StrToInt(value.substr(comma + 1));
  } catch (const std::invalid_argument& e) {
    p.Error = ExceptionMessage(e);
  }
  return p;
}

std::wstring FormatStoredPosition(int left, int top) {
  return std::to_wstring(left) + L',' + std::to_wstring(top);
}

TPoint TTilePlacer::PlaceAutomatically(int folderCount, int width, int height) {
  if (folderCount >= 3) {
    TPoint p{width - kRightStripWidth, 100 + 30 * column_};
    Up(column_);
    return p;
  }
  const int v = 300 + 60 * grid_;
  Up(grid_);
  if (height <= 0) return {415, v};
  // Places past the bottom continue one column further right: with grid_ at 10 and height 700, v
  // is 900, which gives 490, 200.
  return {415 + 75 * (v / height), v % height};
}

bool TTilePlacer::DragOver(int x, bool little, int width, std::optional<TPoint>* moveTo) {
  const int edge = width - kRightStripWidth;
  if (x > edge && !little) {
    Down(grid_);
    if (moveTo) *moveTo = TPoint{edge, 20 + 30 * column_};
    Up(column_);
    return true;
  }
  if (x < edge && little) {
    Down(column_);
    Up(grid_);
    return false;
  }
  // Exactly at the edge a tile keeps its layout and the counters stay put.
  return little;
}
