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

HWND ClockButton(HWND taskbar) {
  struct TSearch {
    RECT Bar;
    HWND Found;
  } s{RectOf(taskbar), nullptr};
  EnumChildWindows(
      taskbar,
      [](HWND w, LPARAM lp) -> BOOL {
        auto* s = reinterpret_cast<TSearch*>(lp);
        const RECT r = RectOf(w);
        if (r.right != s->Bar.right - 4 || r.bottom - r.top != 19) return TRUE;
        s->Found = w;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&s));
  return s.Found;
}

INPUT MouseInputAt(POINT p, DWORD flags) {
  INPUT in{};
  in.type = INPUT_MOUSE;
  in.mi.dx = LONG(p.x * 65535 / (GetSystemMetrics(SM_CXSCREEN) - 1));
  in.mi.dy = LONG(p.y * 65535 / (GetSystemMetrics(SM_CYSCREEN) - 1));
  in.mi.dwFlags = flags | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  return in;
}

namespace {

INPUT MoveInput(const RECT& r, int dx = 0) {
  return MouseInputAt({(r.left + r.right) / 2 + dx, (r.top + r.bottom) / 2});
}

} // namespace

bool ClickAt(const RECT& r) {
  // The button events carry the position too: on a busy machine Wine's X
  // server reports earlier pointer warps late, and a button event without a
  // position would happen wherever that stale report put the cursor.
  INPUT in[3] = {MoveInput(r), MoveInput(r), MoveInput(r)};
  in[1].mi.dwFlags |= MOUSEEVENTF_LEFTDOWN;
  in[2].mi.dwFlags |= MOUSEEVENTF_LEFTUP;
  return SendInput(3, in, sizeof(INPUT)) == 3;
}

bool MoveMouseTo(const RECT& r) {
  // Two steps, so that the window under the mouse sees a move even when the
  // pointer was there already.
  INPUT in[2] = {MoveInput(r, 1), MoveInput(r)};
  return SendInput(2, in, sizeof(INPUT)) == 2;
}

std::wstring HintShownAt(const RECT& r, DWORD pid, DWORD timeoutMs) {
  if (!MoveMouseTo(r)) return {};
  HWND tip = WaitForWindow(TWindowFilter{L"tooltips_class32", std::nullopt, false, pid, true}, timeoutMs);
  if (!tip) return {};
  // The tooltip answers WM_GETTEXT with the tip it shows; the system copies
  // the text across processes.
  wchar_t text[1024] = {};
  DWORD_PTR result = 0;
  if (!SendMessageTimeoutW(tip, WM_GETTEXT, std::size(text), reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG,
                           2000, &result))
    return {};
  return text;
}
