/*
 * Builds skin faces and borders from plain rectangle fills. PaintLook picks the face for the
 * state, fills the whole rectangle through PaintGradient, then lays border lines over its edge
 * with Draw3DFrame and returns what is left inside. The helpers draw through FillSolid, which
 * leaves the DC's background colour changed.
 */
#include "ui/win/SkinPainter.h"

#include "ui/Gradient.h"
#include "base/win/Handles.h"

// With ETO_OPAQUE and no text, ExtTextOutW only fills the rectangle with the background colour, so
// no brush has to be made or deleted.
void FillSolid(HDC dc, const TRect& r, TColor c) {
  SetBkColor(dc, c);
  RECT rc = ToRECT(r);
  ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &rc, nullptr, 0, nullptr);
}

void PaintGradient(HDC dc, const TRect& r, const std::vector<TColor>& stops) {
  if (r.Empty()) return;
  if (stops.size() <= 1) { FillSolid(dc, r, stops.empty() ? 0 : stops.front()); return; }
  for (int y = 0; y < r.Height(); ++y)
    FillSolid(dc, {r.Left, r.Top + y, r.Right, r.Top + y + 1}, GradientColorAt(stops, y, r.Height()));
}

// The bottom and right lines own the shared corners: for 0,0 to 10,10 the top line covers x 0 to 8
// and the right line takes x 9.
void Draw3DFrame(HDC dc, const TRect& r, TColor topLeft, TColor bottomRight) {
  if (r.Width() < 2 || r.Height() < 2) return;
  FillSolid(dc, {r.Left, r.Top, r.Right - 1, r.Top + 1}, topLeft);
  FillSolid(dc, {r.Left, r.Top, r.Left + 1, r.Bottom - 1}, topLeft);
  FillSolid(dc, {r.Left, r.Bottom - 1, r.Right, r.Bottom}, bottomRight);
  FillSolid(dc, {r.Right - 1, r.Top, r.Right, r.Bottom}, bottomRight);
}

TRect PaintLook(HDC dc, const TRect& r, const TSkinLook& look, TLookState state) {
  // A state without a face of its own falls back to Face.
  const std::vector<TColor>* face = &look.Face;
  if (state == TLookState::Hot && !look.FaceHot.empty()) face = &look.FaceHot;
  if (state == TLookState::Down && !look.FaceDown.empty()) face = &look.FaceDown;
  PaintGradient(dc, r, *face);
  TRect inner = r;
  switch (look.Border) {
    case TSkinBorder::None:
      break;
    case TSkinBorder::Flat:
      Draw3DFrame(dc, r, look.Line, look.Line);
      inner = {r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
      break;
    case TSkinBorder::Raised:
      if (state == TLookState::Down) Draw3DFrame(dc, r, look.Shadow, look.Light);
      else Draw3DFrame(dc, r, look.Light, look.Shadow);
      inner = {r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
      break;
    case TSkinBorder::Lowered:
      Draw3DFrame(dc, r, look.Shadow, look.Light);
      inner = {r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
      break;
    case TSkinBorder::Frame:
      Draw3DFrame(dc, r, look.Line, look.Line);
      Draw3DFrame(dc, {r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1}, look.Light, look.Shadow);
      inner = {r.Left + 2, r.Top + 2, r.Right - 2, r.Bottom - 2};
      break;
  }
  return inner;
}
