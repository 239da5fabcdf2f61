#pragma once
// Shortcut tiles on the desktop, as far as they need no window: the caption
// of an entry, stored positions, the automatic grid and the right-hand
// column with their counters, the layout switch at the strip's edge and the
// drag threshold.
#include <cstdint>
#include <optional>
#include <string>

#include "base/Color.h"
#include "base/Geometry.h"

// Tiles from this distance to the right edge on use the small layout.
constexpr int kRightStripWidth = 150;

// Bounds of a tile and of its two parts, in tile coordinates.
struct TTileLayout {
  int Width, Height;
  TRect Icon, Caption;
};
constexpr TTileLayout kLargeTile{48, 65, TRect::FromBounds(6, 0, 32, 32), TRect::FromBounds(0, 32, 48, 18)};
constexpr TTileLayout kSmallTile{110, 16, TRect::FromBounds(0, 0, 16, 16), TRect::FromBounds(19, 2, 93, 16)};
inline const TTileLayout& TileLayout(bool little) { return little ? kSmallTile : kLargeTile; }

constexpr TColor kTileText = RGBColor(255, 255, 255);
constexpr TColor kTileSelectedText = RGBColor(0, 64, 0);
constexpr TColor kTileSelectedBack = RGBColor(224, 238, 168);

// The caption of a folder entry: the name up to its first ".lnk" (with
// case), unless that would leave nothing; "Mail.lnk" gives "Mail",
// "Notes.LNK" and ".lnk" stay whole, "a.lnk.txt" gives "a".
std::wstring LinkCaption(const std::wstring& name);

// A stored position "left,top". Without a "," both stay unknown and nothing
// is wrong. Otherwise left is the integer before the first "," and top the
// integer after it; a part that is no integer stays unknown, Error holds
// the message, and a bad left leaves top unknown too.
struct TStoredPosition {
  std::optional<int> X, Y;
  std::wstring Error;
  // Known and not negative: the tile goes there.
  bool Usable() const { return X && Y && *X >= 0 && *Y >= 0; }
};
TStoredPosition ParseStoredPosition(const std::wstring& value);
std::wstring FormatStoredPosition(int left, int top);

// A decimal integer with an optional sign, or hexadecimal after "$" or
// "0x", within 32 bits; leading blanks are allowed. Throws
// std::invalid_argument "'text' is not a valid integer value" otherwise.
int StrToInt(const std::wstring& text);

// The two placement counters of the desktop. They are 16 bits wide and
// never wrap: a decrement at 0 and an increment at the top leave them as
// they are.
class TTilePlacer {
public:
  std::uint16_t GridCount() const { return grid_; }
  std::uint16_t ColumnCount() const { return column_; }
  void Reset() { grid_ = column_ = 0; }
  void SetCounters(std::uint16_t grid, std::uint16_t column) { grid_ = grid, column_ = column; }

  // The place of a tile without a usable stored position. folderCount is
  // the number of automatic places the entry's folder had in this pass: the
  // first three go into the grid, the rest into the right-hand column.
  TPoint PlaceAutomatically(int folderCount, int width, int height);

  // A tile dragged over the desktop at x. Crossing into the strip turns a
  // large tile small and moves it to the column (*moveTo); crossing back
  // turns a small tile large. Returns the tile's new layout.
  bool DragOver(int x, bool little, int width, std::optional<TPoint>* moveTo);

private:
  static void Up(std::uint16_t& c) { if (c != UINT16_MAX) ++c; }
  static void Down(std::uint16_t& c) { if (c != 0) --c; }
  std::uint16_t grid_ = 0, column_ = 0;
};

// Whether a tile at left uses the small layout.
inline bool InRightStrip(int left, int width) { return left >= width - kRightStripWidth; }

// A pressed button becomes a drag once the mouse has moved by the system's
// threshold (cx, cy) in either direction.
inline bool DragThresholdPassed(TPoint pressed, TPoint now, int cx, int cy) {
  const int dx = now.X - pressed.X, dy = now.Y - pressed.Y;
  return dx >= cx || -dx >= cx || dy >= cy || -dy >= cy;
}

// Where a dropped tile goes: the drop point less the grab offset, which was
// taken in the coordinates of the part that was pressed.
inline TPoint DropPosition(TPoint drop, TPoint grabOffset) {
  return {drop.X - grabOffset.X, drop.Y - grabOffset.Y};
}
