/*
 * Cuts strips off one shared remaining rectangle in fixed passes: top, bottom, left, right,
 * client. Every pass walks the items in vector order and rewrites bounds in place, so pass order
 * decides who gets the corners.
 */
#include "ui/AlignLayout.h"

#include <algorithm>

void AlignControls(const TRect& client, std::vector<TAlignItem>& items) {
  TRect rest = client;
  auto place = [&](TAlign kind, auto fit) {
    for (TAlignItem& it : items)
      if (it.Visible && it.Align == kind) fit(it);
  };
  place(TAlign::Top, [&](TAlignItem& it) {
    int h = std::max(0, it.Bounds.Height());
    it.Bounds = {rest.Left, rest.Top, rest.Right, rest.Top + h};
    rest.Top += h;
  });
  place(TAlign::Bottom, [&](TAlignItem& it) {
    int h = std::max(0, it.Bounds.Height());
    it.Bounds = {rest.Left, rest.Bottom - h, rest.Right, rest.Bottom};
    rest.Bottom -= h;
  });
  place(TAlign::Left, [&](TAlignItem& it) {
    int w = std::max(0, it.Bounds.Width());
    it.Bounds = {rest.Left, rest.Top, rest.Left + w, rest.Bottom};
    rest.Left += w;
  });
  place(TAlign::Right, [&](TAlignItem& it) {
    int w = std::max(0, it.Bounds.Width());
    it.Bounds = {rest.Right - w, rest.Top, rest.Right, rest.Bottom};
    rest.Right -= w;
  });
  place(TAlign::Client, [&](TAlignItem& it) {
    // Oversized strips can leave rest inverted: in a client from 0 to 100, left children of 80 and
    // 50 put rest.Left at 130, so the right edge is raised to 130 as well.
    it.Bounds = {rest.Left, rest.Top, std::max(rest.Left, rest.Right), std::max(rest.Top, rest.Bottom)};
  });
}
