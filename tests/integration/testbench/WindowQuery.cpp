/*
 * Finds windows by walking the system's top-level list and testing each against a filter, then
 * reads or messages the ones found. The finders share Matches, and the waiting variants repeat a
 * finder through WaitFor, which keeps the test's own windows responsive. Class, caption and
 * rectangle are read without sending a message, and sends carry a timeout, so a hung target cannot
 * block the test for good.
 */
#include "testbench/WindowQuery.h"

#include "ui/Component.h"

std::vector<HWND> TopLevelWindows() {
  std::vector<HWND> all;
  EnumWindows(
      [](HWND w, LPARAM lp) -> BOOL {
        reinterpret_cast<std::vector<HWND>*>(lp)->push_back(w);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&all));
  return all;
}

std::wstring ClassOf(HWND w) {
  wchar_t buf[256];
  int n = GetClassNameW(w, buf, 256);
  // The buffer is not initialised, so the length decides: a failed call gives an empty string.
  return std::wstring(buf, n > 0 ? n : 0);
}

std::wstring CaptionOf(HWND w) {
  // InternalGetWindowText reads the stored text and never sends WM_GETTEXT.
  wchar_t buf[1024];
  int n = InternalGetWindowText(w, buf, 1024);
  return std::wstring(buf, n > 0 ? n : 0);
}

// A window that is gone gives an all-zero rectangle, which callers see as height 0.
RECT RectOf(HWND w) {
  RECT r{};
  GetWindowRect(w, &r);
  return r;
}

TWindowInfo DescribeWindow(HWND w) {
  TWindowInfo i;
  i.Handle = w;
  i.ClassName = ClassOf(w);
  i.Caption = CaptionOf(w);
  i.Rect = RectOf(w);
  i.Style = DWORD(GetWindowLongPtrW(w, GWL_STYLE));
  i.ExStyle = DWORD(GetWindowLongPtrW(w, GWL_EXSTYLE));
  i.Visible = IsWindowVisible(w) != FALSE;
  i.Owner = GetWindow(w, GW_OWNER);
  // For a top-level window GA_PARENT gives the desktop, reported here as null. GetParent would not
  // do, as it can return the owner.
  i.Parent = GetAncestor(w, GA_PARENT) == GetDesktopWindow() ? nullptr : GetAncestor(w, GA_PARENT);
  i.UserData = GetWindowLongPtrW(w, GWLP_USERDATA);
  i.Tid = GetWindowThreadProcessId(w, &i.Pid);
  return i;
}

// Conditions left at their defaults are skipped and the rest must all hold. A Caption that is set
// but empty is still a condition: it matches only windows without a caption.
static bool Matches(HWND w, const TWindowFilter& f) {
  if (!f.ClassName.empty() && !SameText(ClassOf(w), f.ClassName)) return false;
  if (f.Caption) {
    std::wstring c = CaptionOf(w);
    if (f.CaseBlindCaption ? !SameText(c, *f.Caption) : c != *f.Caption) return false;
  }
  if (f.Pid) {
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    if (pid != f.Pid) return false;
  }
  if (f.VisibleOnly && !IsWindowVisible(w)) return false;
  return true;
}

std::vector<HWND> FindTopWindows(const TWindowFilter& f) {
  std::vector<HWND> found;
  for (HWND w : TopLevelWindows())
    if (Matches(w, f)) found.push_back(w);
  return found;
}

// The first match in z-order wins, so the topmost of several similar windows is returned.
HWND FindTopWindow(const TWindowFilter& f) {
  for (HWND w : TopLevelWindows())
    if (Matches(w, f)) return w;
  return nullptr;
}

HWND FindTopWindow(const std::wstring& className, const std::wstring& caption, bool caseBlind) {
  return FindTopWindow(TWindowFilter{className, caption, caseBlind});
}

HWND WaitForWindow(const TWindowFilter& f, DWORD timeoutMs) {
  HWND found = nullptr;
  WaitFor([&] { return (found = FindTopWindow(f)) != nullptr; }, timeoutMs);
  return found;
}

bool WaitForWindowGone(HWND w, DWORD timeoutMs) {
  return WaitFor([&] { return !IsWindow(w); }, timeoutMs);
}

// An answer of 0 is a value, distinct from nullopt, so callers must test the optional before the
// result.
std::optional<LRESULT> SendWithTimeout(HWND w, UINT msg, WPARAM wp, LPARAM lp, DWORD timeoutMs, UINT flags) {
  DWORD_PTR result = 0;
  if (!SendMessageTimeoutW(w, msg, wp, lp, flags, timeoutMs, &result)) return std::nullopt;
  return LRESULT(result);
}

bool Post(HWND w, UINT msg, WPARAM wp, LPARAM lp) { return PostMessageW(w, msg, wp, lp) != FALSE; }

std::optional<LRESULT> SendCopyData(HWND to, ULONG_PTR dwData, const void* data, DWORD size, HWND from,
                                    DWORD timeoutMs) {
  COPYDATASTRUCT cds{dwData, size, const_cast<void*>(data)};
  // SMTO_NORMAL gives a receiver that looks hung the full timeout, where the default flag would
  // give up early.
  return SendWithTimeout(to, WM_COPYDATA, WPARAM(from), LPARAM(&cds), timeoutMs, SMTO_NORMAL);
}

bool BringToFront(HWND w, DWORD timeoutMs) {
  // Asked again now and then: a program started just before can take the
  // foreground back when its thread gets round to its own activation.
  DWORD asked = 0;
  return WaitFor([&] {
    if (GetForegroundWindow() == w) return true;
    // Polls come every few milliseconds but requests at most every 250. Unsigned subtraction
    // survives the counter's wrap: asked at 0xFFFFFFF0 and now 0x10 gives 32.
    if (GetTickCount() - asked >= 250) {
      SetForegroundWindow(w);
      asked = GetTickCount();
    }
    return false;
  }, timeoutMs);
}
