// The hook library. Its window hooks run inside every process that has
// windows: they stay small, never block, never allocate and never throw.
//
// Which hooks: WH_SHELL would be the natural source, but under Wine it only
// reports creation and destruction (and creation before the window is ready).
// WH_CBT (activation, destruction) and WH_CALLWNDPROCRET (show, hide, caption
// and icon changes, seen after the window procedure has handled them) work on
// Windows and under Wine alike, so the events are built from those two.
// Keys come from WH_KEYBOARD_LL, which sees every key of the session.
#define TRAPLINE_BUILD
#include "trapline/trapline.h"

// --- Shared by every process that maps this library ------------------------
// One 64-bit word, so readers never see half of an update: the target window
// in the low half and its process id in the high half. Nothing writes it at
// load time, so a process loading the library cannot disturb a running shell.
__attribute__((section(".shr"), shared, aligned(8))) volatile LONG64 g_target = 0;

namespace {

// --- Per process -----------------------------------------------------------
HINSTANCE g_module = nullptr;
HHOOK g_cbtHook = nullptr;      // set in the process that called SetShellHook
HHOOK g_callRetHook = nullptr;
HHOOK g_keyboardHook = nullptr; // set in the process that called SetKeyBoardHook
bool g_keyboardLowLevel = false;
BYTE g_keyDown[256 / 8] = {};   // keys seen down by the low-level hook (its thread only)
DWORD g_tls = TLS_OUT_OF_INDEXES;
ATOM g_stateAtom = 0;           // window property: show state (see below)
ATOM g_captionAtom = 0;         // window property: hash of the last caption reported

LONG64 LoadTarget() {
#ifdef _WIN64
  return g_target; // an aligned 64-bit load is atomic here
#else
  return InterlockedCompareExchange64(&g_target, 0, 0);
#endif
}

// Window handles are 32-bit values in every process, also on 64-bit Windows.
HWND TargetWindow(LONG64 t) { return HWND(LONG_PTR(LONG(t & 0xFFFFFFFF))); }
DWORD TargetProcess(LONG64 t) { return DWORD(ULONG64(t) >> 32); }
LONG64 PackTarget(HWND w, DWORD pid) { return LONG64((ULONG64(pid) << 32) | ULONG(ULONG_PTR(w) & 0xFFFFFFFF)); }

void PostShellEvent(HWND w, int code) {
  HWND target = TargetWindow(LoadTarget());
  if (target) PostMessageW(target, WM_TRAP_SHELLEVENT, WPARAM(w), LPARAM(code));
}

// A top-level window's show state, kept as a property of the window itself,
// so that each event is reported once whichever hook sees it first.
enum TShowState : ULONG_PTR {
  ShowNone = 0,
  ShowPending = 1,  // becoming visible, "created" not yet reported
  ShowReported = 2, // becoming visible, "created" already reported
  ShowGone = 3,     // destruction reported; nothing more for this window
};

TShowState StateOf(HWND w) { return g_stateAtom ? TShowState(ULONG_PTR(GetPropW(w, MAKEINTATOM(g_stateAtom)))) : ShowNone; }

void SetState(HWND w, TShowState s) {
  if (!g_stateAtom) return;
  if (s == ShowNone) RemovePropW(w, MAKEINTATOM(g_stateAtom));
  else SetPropW(w, MAKEINTATOM(g_stateAtom), HANDLE(ULONG_PTR(s)));
}

bool IsTopLevel(HWND w) { return GetAncestor(w, GA_PARENT) == GetDesktopWindow(); }

// Tool windows without the application-window flag (menus, tooltips, drop-down
// lists) never get a task button, and they come and go all the time: their
// showing, hiding and renaming are not reported. Their destruction and
// activation still are; those are rare and cost the shell only a re-layout.
bool MayGetButton(HWND w) {
  LONG_PTR ex = GetWindowLongPtrW(w, GWL_EXSTYLE);
  return !(ex & WS_EX_TOOLWINDOW) || (ex & WS_EX_APPWINDOW);
}

ULONG_PTR CaptionHash(HWND w) {
  // InternalGetWindowText reads the stored text without sending a message.
  wchar_t text[256];
  int n = InternalGetWindowText(w, text, 256);
  ULONG h = 2166136261u; // FNV-1a
  for (int i = 0; i < n; ++i) h = (h ^ text[i]) * 16777619u;
  return ULONG_PTR(h | 1); // never 0, which means "no property"
}

// The caption the shell reads along with "created", so that setting the same
// text again later is no change.
void RememberCaption(HWND w) {
  if (g_captionAtom) SetPropW(w, MAKEINTATOM(g_captionAtom), HANDLE(CaptionHash(w)));
}

// A show is starting (the window is not visible yet).
void OnShowStarting(HWND w) {
  if (!IsWindowVisible(w) && StateOf(w) != ShowGone) SetState(w, ShowPending);
}

// The window system activates a window while showing it, after it has become
// visible but before WM_WINDOWPOSCHANGED: report "created" first, so that the
// activation that follows finds the window known.
void ReportPendingShow(HWND w) {
  if (StateOf(w) == ShowPending && IsWindowVisible(w) && MayGetButton(w)) {
    RememberCaption(w);
    PostShellEvent(w, TrapWindowCreated);
    SetState(w, ShowReported);
  }
}

void OnShown(HWND w) {
  TShowState s = StateOf(w);
  if (s == ShowGone) return;
  if (s != ShowReported && IsWindowVisible(w) && MayGetButton(w)) {
    RememberCaption(w);
    PostShellEvent(w, TrapWindowCreated);
  }
  SetState(w, ShowNone);
}

void OnHidden(HWND w) {
  if (StateOf(w) == ShowGone) return;
  if (MayGetButton(w)) PostShellEvent(w, TrapWindowDestroyed);
  SetState(w, ShowNone);
}

// Called before the window is hidden on its way out; the hide that follows is
// then not reported again.
void OnDestroying(HWND w) {
  TShowState s = StateOf(w);
  if (s == ShowGone) return;
  if (IsWindowVisible(w)) PostShellEvent(w, TrapWindowDestroyed);
  SetState(w, ShowGone);
}

void OnCaptionSet(HWND w) {
  if (!IsWindowVisible(w) || !MayGetButton(w) || StateOf(w) == ShowGone) return;
  ULONG_PTR h = CaptionHash(w);
  // Programs that set the same caption again and again (a clock in the title)
  // change nothing: report only a text that differs from the last one.
  if (g_captionAtom && ULONG_PTR(GetPropW(w, MAKEINTATOM(g_captionAtom))) == h) return;
  if (g_captionAtom) SetPropW(w, MAKEINTATOM(g_captionAtom), HANDLE(h));
  PostShellEvent(w, TrapWindowRedraw);
}

void OnIconSet(HWND w, LPARAM newIcon, LRESULT oldIcon) {
  if (LRESULT(newIcon) == oldIcon || !IsWindowVisible(w) || !MayGetButton(w) || StateOf(w) == ShowGone) return;
  PostShellEvent(w, TrapWindowRedraw);
}

void Forget(HWND w) {
  if (g_stateAtom) RemovePropW(w, MAKEINTATOM(g_stateAtom));
  if (g_captionAtom) RemovePropW(w, MAKEINTATOM(g_captionAtom));
}

// When two processes have set the hooks, our procedure is in the chain twice
// and the second call runs inside the first one's CallNextHookEx. The calls
// under way on this thread are chained through a TLS slot, and a call that
// repeats one of them only passes the event on.
struct TInvocation {
  int Kind;
  UINT What;
  HWND Window;
  TInvocation* Outer;
};

class TInvocationScope {
public:
  TInvocationScope(int kind, UINT what, HWND w) : self_{kind, what, w, nullptr} {
    if (g_tls == TLS_OUT_OF_INDEXES) return;
    self_.Outer = static_cast<TInvocation*>(TlsGetValue(g_tls));
    for (TInvocation* i = self_.Outer; i; i = i->Outer)
      if (i->Kind == kind && i->What == what && i->Window == w) repeated_ = true;
    TlsSetValue(g_tls, &self_);
  }
  ~TInvocationScope() {
    if (g_tls != TLS_OUT_OF_INDEXES) TlsSetValue(g_tls, self_.Outer);
  }
  TInvocationScope(const TInvocationScope&) = delete;
  TInvocationScope& operator=(const TInvocationScope&) = delete;
  bool Repeated() const { return repeated_; }

private:
  TInvocation self_;
  bool repeated_ = false;
};

LRESULT CALLBACK CbtProc(int code, WPARAM wp, LPARAM lp) {
  if ((code != HCBT_ACTIVATE && code != HCBT_DESTROYWND) || !TargetWindow(LoadTarget()))
    return CallNextHookEx(g_cbtHook, code, wp, lp);
  HWND w = HWND(wp);
  // The scope lasts over CallNextHookEx: a repeat of this call comes from there.
  TInvocationScope scope(WH_CBT, UINT(code), w);
  if (!scope.Repeated()) {
    if (code == HCBT_ACTIVATE) {
      // Activation going nowhere names no window: nothing to mark.
      if (w) {
        ReportPendingShow(w);
        PostShellEvent(w, TrapWindowActivated);
      }
    } else if (IsTopLevel(w)) {
      OnDestroying(w);
    }
  }
  return CallNextHookEx(g_cbtHook, code, wp, lp);
}

LRESULT CALLBACK CallWndRetProc(int code, WPARAM wp, LPARAM lp) {
  const auto* m = reinterpret_cast<const CWPRETSTRUCT*>(lp);
  if (code != HC_ACTION || !m) return CallNextHookEx(g_callRetHook, code, wp, lp);
  UINT flags = 0;
  switch (m->message) {
  case WM_WINDOWPOSCHANGING:
  case WM_WINDOWPOSCHANGED:
    flags = m->lParam ? reinterpret_cast<const WINDOWPOS*>(m->lParam)->flags : 0;
    if (!(flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW))) return CallNextHookEx(g_callRetHook, code, wp, lp);
    break;
  case WM_SETTEXT:
  case WM_SETICON:
  case WM_NCDESTROY:
    break;
  default:
    return CallNextHookEx(g_callRetHook, code, wp, lp);
  }
  if (!IsTopLevel(m->hwnd)) return CallNextHookEx(g_callRetHook, code, wp, lp);
  if (m->message == WM_NCDESTROY) {
    Forget(m->hwnd);
    return CallNextHookEx(g_callRetHook, code, wp, lp);
  }
  if (!TargetWindow(LoadTarget())) return CallNextHookEx(g_callRetHook, code, wp, lp);
  TInvocationScope scope(WH_CALLWNDPROCRET, m->message, m->hwnd);
  if (!scope.Repeated()) {
    switch (m->message) {
    case WM_WINDOWPOSCHANGING:
      if (flags & SWP_SHOWWINDOW) OnShowStarting(m->hwnd);
      break;
    case WM_WINDOWPOSCHANGED:
      if (flags & SWP_SHOWWINDOW) OnShown(m->hwnd);
      else OnHidden(m->hwnd);
      break;
    case WM_SETTEXT:
      OnCaptionSet(m->hwnd);
      break;
    case WM_SETICON:
      OnIconSet(m->hwnd, m->lParam, m->lResult);
      break;
    }
  }
  return CallNextHookEx(g_callRetHook, code, wp, lp);
}

// Keys as keyboard messages name them: the shell tracks Shift, Ctrl and Alt
// under their common codes, while the low-level hook reports left and right.
DWORD CommonKey(DWORD vk) {
  switch (vk) {
  case VK_LSHIFT: case VK_RSHIFT: return VK_SHIFT;
  case VK_LCONTROL: case VK_RCONTROL: return VK_CONTROL;
  case VK_LMENU: case VK_RMENU: return VK_MENU;
  default: return vk;
  }
}

LRESULT CALLBACK LowLevelKeyboardProc(int code, WPARAM wp, LPARAM lp) {
  const auto* k = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lp);
  LONG64 t = LoadTarget();
  // Only the process that owns the target posts keys: should another process
  // also hold a keyboard hook, each key still arrives once.
  if (code == HC_ACTION && k && TargetWindow(t) && TargetProcess(t) == GetCurrentProcessId()) {
    BYTE raw = BYTE(k->vkCode);
    BYTE bit = BYTE(1u << (raw & 7));
    bool up = (k->flags & LLKHF_UP) != 0;
    bool wasDown = (g_keyDown[raw >> 3] & bit) != 0;
    if (up) g_keyDown[raw >> 3] &= BYTE(~bit);
    else g_keyDown[raw >> 3] |= bit;
    ULONG flags = 1 | ((k->scanCode & 0xFF) << 16);
    if (k->flags & LLKHF_EXTENDED) flags |= 1u << 24;
    if (k->flags & LLKHF_ALTDOWN) flags |= 1u << 29;
    if (up || wasDown) flags |= ULONG(TrapKeyWasDown); // a key going up was down, as in WM_KEYUP
    if (up) flags |= ULONG(TrapKeyReleased);
    PostMessageW(TargetWindow(t), WM_TRAP_KEY, WPARAM(CommonKey(k->vkCode)), LPARAM(ULONG_PTR(flags)));
  }
  return CallNextHookEx(g_keyboardHook, code, wp, lp);
}

// Where the low-level hook is missing: runs in the thread with the keyboard
// focus, with the key and flags already as keyboard messages carry them.
LRESULT CALLBACK KeyboardProc(int code, WPARAM wp, LPARAM lp) {
  if (code == HC_ACTION) {
    HWND target = TargetWindow(LoadTarget());
    if (target) PostMessageW(target, WM_TRAP_KEY, wp, lp);
  }
  return CallNextHookEx(g_keyboardHook, code, wp, lp);
}

bool Unhook(HHOOK& h) {
  if (!h) return false;
  UnhookWindowsHookEx(h);
  h = nullptr;
  return true;
}

} // namespace

TRAPLINE_API int WINAPI SetShellHook(HWND target) {
  if (!target || !IsWindow(target)) return 0;
  DWORD pid = 0;
  GetWindowThreadProcessId(target, &pid);
  InterlockedExchange64(&g_target, PackTarget(target, pid));
  if (!g_cbtHook) g_cbtHook = SetWindowsHookExW(WH_CBT, CbtProc, g_module, 0);
  if (!g_callRetHook) g_callRetHook = SetWindowsHookExW(WH_CALLWNDPROCRET, CallWndRetProc, g_module, 0);
  return g_cbtHook && g_callRetHook ? 1 : 0;
}

TRAPLINE_API int WINAPI RemoveShellHook() {
  InterlockedExchange64(&g_target, 0);
  bool had = Unhook(g_cbtHook);
  had = Unhook(g_callRetHook) || had;
  return had ? 1 : 0;
}

TRAPLINE_API int WINAPI SetKeyBoardHook() {
  if (!g_keyboardHook) {
    ZeroMemory(g_keyDown, sizeof(g_keyDown));
    g_keyboardHook = SetWindowsHookExW(WH_KEYBOARD_LL, LowLevelKeyboardProc, g_module, 0);
    g_keyboardLowLevel = g_keyboardHook != nullptr;
    if (!g_keyboardHook) g_keyboardHook = SetWindowsHookExW(WH_KEYBOARD, KeyboardProc, g_module, 0);
  }
  if (!g_keyboardHook) return 0;
  return g_keyboardLowLevel ? 1 : 2;
}

TRAPLINE_API int WINAPI RemoveKeyBoardHook() { return Unhook(g_keyboardHook) ? 1 : 0; }

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID reserved) {
  switch (reason) {
  case DLL_PROCESS_ATTACH:
    g_module = module;
    DisableThreadLibraryCalls(module);
    g_tls = TlsAlloc();
    // Properties named by atoms we hold for the life of the process: a string
    // name would add and drop an atom reference at every SetProp/RemoveProp.
    g_stateAtom = GlobalAddAtomW(L"Velmora.Trapline.Show");
    g_captionAtom = GlobalAddAtomW(L"Velmora.Trapline.Caption");
    break;
  case DLL_PROCESS_DETACH: {
    // The process that owns the target is ending: its window goes with it,
    // so stop every other process from posting to a handle that may be reused.
    LONG64 t = LoadTarget();
    if (t && TargetProcess(t) == GetCurrentProcessId()) InterlockedCompareExchange64(&g_target, 0, t);
    // Wine keeps a global window hook after the thread that set it has ended
    // (only low-level hooks go with their thread); a process that ends
    // without removing its hooks would leave them running everywhere.
    Unhook(g_cbtHook);
    Unhook(g_callRetHook);
    Unhook(g_keyboardHook);
    if (reserved) break; // the process is ending: leave the rest to the system
    if (g_tls != TLS_OUT_OF_INDEXES) TlsFree(g_tls);
    if (g_stateAtom) GlobalDeleteAtom(g_stateAtom);
    if (g_captionAtom) GlobalDeleteAtom(g_captionAtom);
    break;
  }
  }
  return TRUE;
}
