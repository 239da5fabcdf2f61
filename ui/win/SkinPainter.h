#pragma once
// Draws the named looks of a skin: gradient faces and 3D or flat borders.
#include <windows.h>

#include <vector>

#include "base/Geometry.h"
#include "ui/Skin.h"

enum class TLookState { Normal, Hot, Down };

// A vertical gradient through the stops, top to bottom; one stop fills flat.
void PaintGradient(HDC dc, const TRect& r, const std::vector<TColor>& stops);
// Face and border of a look; returns the area inside the border.
TRect PaintLook(HDC dc, const TRect& r, const TSkinLook& look, TLookState state);
void FillSolid(HDC dc, const TRect& r, TColor c);
void Draw3DFrame(HDC dc, const TRect& r, TColor topLeft, TColor bottomRight);
inline RECT ToRECT(const TRect& r) { return RECT{r.Left, r.Top, r.Right, r.Bottom}; }
inline TRect FromRECT(const RECT& r) { return TRect{r.left, r.top, r.right, r.bottom}; }
