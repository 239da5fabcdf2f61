#pragma once
// The banded gradient behind a selected entry (GradientFill): one solid
// one-pixel line per offset, colours running from stop to stop.
#include <stdexcept>
#include <vector>

#include "base/Color.h"

class EGradientError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

struct TGradientLine {
  int Offset; // from the rectangle's top (or left, drawn across)
  TColor Color;
  friend bool operator==(const TGradientLine&, const TGradientLine&) = default;
};

// The lines for a rectangle extent pixels high (or wide), in drawing order:
// a later line at the same offset paints over an earlier one. colours are
// RGB values (system colours already resolved). Fewer than two colours
// raise EGradientError.
std::vector<TGradientLine> GradientLines(int extent, const std::vector<TColor>& colors);

// n / d rounded to the nearest integer, halves to the even neighbour; d > 0.
int DivRoundHalfEven(int n, int d);
