#include "testbench/TaskbarView.h"

#include <algorithm>

#include "testbench/WindowQuery.h"

std::vector<TChildView> ChildControlsOf(HWND parent) {
  std::vector<TChildView> list;
  for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    TChildView v;
    v.Handle = c;
    v.Text = CaptionOf(c);
    GetWindowRect(c, &v.Rect);
    list.push_back(v);
  }
  std::stable_sort(list.begin(), list.end(), [](auto& a, auto& b) { return a.Rect.left < b.Rect.left; });
  return list;
}

namespace {

struct TPrefixSearch {
  const std::wstring* Prefix;
  HWND Found;
};

BOOL CALLBACK MatchPrefix(HWND w, LPARAM lp) {
  auto* s = reinterpret_cast<TPrefixSearch*>(lp);
  if (CaptionOf(w).rfind(*s->Prefix, 0) != 0) return TRUE;
  s->Found = w;
  return FALSE;
}

} // namespace

HWND FindChildByTextPrefix(HWND root, const std::wstring& prefix) {
  TPrefixSearch s{&prefix, nullptr};
  EnumChildWindows(root, MatchPrefix, reinterpret_cast<LPARAM>(&s));
  return s.Found;
}

HWND WaitForChildByTextPrefix(HWND root, const std::wstring& prefix, DWORD timeoutMs) {
  HWND found = nullptr;
  WaitFor([&] { return (found = FindChildByTextPrefix(root, prefix)) != nullptr; }, timeoutMs);
  return found;
}

bool ClickAt(const RECT& r) {
  const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
  const int sw = GetSystemMetrics(SM_CXSCREEN) - 1, sh = GetSystemMetrics(SM_CYSCREEN) - 1;
  INPUT in[3] = {};
  for (INPUT& i : in) i.type = INPUT_MOUSE;
  in[0].mi.dx = x * 65535 / sw;
  in[0].mi.dy = y * 65535 / sh;
  in[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  in[1].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  in[2].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  return SendInput(3, in, sizeof(INPUT)) == 3;
}
