#pragma once
// The row of task buttons: their widths on a bar of a given width, and the
// captions shortened to the room a button leaves for text.
#include <functional>
#include <string>
#include <string_view>

constexpr int kTaskButtonStartWidth = 140;
constexpr int kTaskButtonMargin = 2;
constexpr int kTaskButtonSpacing = 3;
// Glyph, borders and a little air beside the text.
constexpr int kTaskButtonReserve = 34;

struct TTaskRowLayout {
  int Width = 0;     // every button but the last
  int LastWidth = 0; // the last one takes what is left, so the row is barWidth - 1 wide
  int Room = 0;      // text room of every button, the last included
};

// count > 0. With 3 buttons on a 395 px bar: 131, 131, 132, room 92. Widths
// never go below 0 on a bar too narrow to hold the buttons.
TTaskRowLayout LayoutTaskRow(int barWidth, int count);

// Measures a text in the button's font, in pixels.
using TTextWidth = std::function<int(std::wstring_view)>;

// The caption for a hint: the hint itself when it fits the room (its width is
// not greater than room); otherwise the shortest prefix that, followed by
// "...", is wider than the room, followed by "...". A prefix never ends
// between the two halves of a surrogate pair. Widths grow with the prefix, so
// the prefix length is found by a binary search.
std::wstring ShortenCaption(const std::wstring& hint, int room, const TTextWidth& width);
