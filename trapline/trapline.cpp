// The hook library. Its window hooks run inside every process that has
// windows: they stay small, never block, never allocate and never throw.
//
// Window events come from the shell hook window (RegisterShellHookWindow)
// where the platform has one: nothing is injected into other programs, so
// elevated and packaged programs get buttons too, and no program waits for
// the shell. Where it fails (Wine), they are built from injected hooks:
// WH_CBT (activation, destruction) and WH_CALLWNDPROCRET (show, hide, caption
// and icon changes, seen after the window procedure has handled them).
// Keys come from WH_KEYBOARD_LL on a thread of the library's own: Windows
// silently removes a low-level hook whose thread answers too slowly, and the
// shell's own thread is often busy.
#define TRAPLINE_BUILD
#include "trapline/trapline.h"
#include "trapline/TrapTranslate.h"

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
HWND g_shellWindow = nullptr;   // the shell hook window, on the thread that called SetShellHook
UINT g_shellHookMessage = 0;
HHOOK g_keyboardHook = nullptr; // set on the key thread
bool g_keyboardLowLevel = false;
TKeysDown g_keysDown;           // keys seen down by the low-level hook (the key thread only)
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

LRESULT CALLBACK LowLevelKeyboardProc(int code, WPARAM wp, LPARAM lp) {
  const auto* k = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lp);
  LONG64 t = LoadTarget();
  // Only the process that owns the target posts keys: should another process
  // also hold a keyboard hook, each key still arrives once.
  if (code == HC_ACTION && k && TargetWindow(t) && TargetProcess(t) == GetCurrentProcessId()) {
    const HWND target = TargetWindow(t);
    const unsigned vk = k->vkCode & 0xFF;
    // The system's key state does not include this event yet: what it says
    // of the other modifiers is how they are now.
    g_keysDown.ForgetMissedReleases(
        vk, k->time, [](unsigned m) { return (GetAsyncKeyState(int(m)) & 0x8000) != 0; },
        [target](unsigned m) {
          PostMessageW(target, WM_TRAP_KEY, WPARAM(CommonKey(m)), LPARAM(ULONG_PTR(KeyMessageFlags(true, true, 0, false, false))));
        });
    const bool up = (k->flags & LLKHF_UP) != 0;
    const bool wasDown = g_keysDown.Down(vk);
    g_keysDown.Set(vk, !up, k->time);
    const std::uint32_t flags = KeyMessageFlags(up, wasDown, k->scanCode, (k->flags & LLKHF_EXTENDED) != 0,
                                                (k->flags & LLKHF_ALTDOWN) != 0);
    PostMessageW(target, WM_TRAP_KEY, WPARAM(CommonKey(vk)), LPARAM(ULONG_PTR(flags)));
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

// --- The shell hook window -------------------------------------------------
const wchar_t kShellWindowClass[] = L"VelmoraTraplineShellHook";

LRESULT CALLBACK ShellWindowProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  if (g_shellHookMessage && msg == g_shellHookMessage) {
    if (int event = ShellEventFromShellHook(unsigned(wp)); event && lp) PostShellEvent(HWND(lp), event);
    return 0;
  }
  return DefWindowProcW(w, msg, wp, lp);
}

// A hidden window on the calling thread, registered for the shell's notices;
// false (and no window) where the platform does not deliver them.
bool OpenShellWindow() {
  WNDCLASSW wc{};
  wc.lpfnWndProc = ShellWindowProc;
  wc.hInstance = g_module;
  wc.lpszClassName = kShellWindowClass;
  RegisterClassW(&wc); // fails harmlessly when the class is there already
  g_shellHookMessage = RegisterWindowMessageW(L"SHELLHOOK");
  g_shellWindow = CreateWindowExW(WS_EX_TOOLWINDOW, kShellWindowClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                  g_module, nullptr);
  if (g_shellWindow && g_shellHookMessage && RegisterShellHookWindow(g_shellWindow)) return true;
  if (g_shellWindow) DestroyWindow(g_shellWindow);
  g_shellWindow = nullptr;
  return false;
}

bool CloseShellWindow() {
  if (!g_shellWindow) return false;
  DeregisterShellHookWindow(g_shellWindow);
  DestroyWindow(g_shellWindow);
  g_shellWindow = nullptr;
  return true;
}

// --- The key thread ----------------------------------------------------------
// Owns the keyboard hook and does nothing but service it. It holds a
// reference to the library, so the code it runs stays loaded until it ends.
constexpr UINT kKeyThreadHook = WM_APP + 1;   // set the hook; lParam: a TKeyRequest
constexpr UINT kKeyThreadUnhook = WM_APP + 2; // remove it, then end; lParam: a TKeyRequest

struct TKeyRequest {
  HANDLE Done;
  int Result;
};

HANDLE g_keyThread = nullptr;
DWORD g_keyThreadId = 0;

DWORD WINAPI KeyThreadMain(LPVOID ready) {
  MSG m;
  PeekMessageW(&m, nullptr, 0, 0, PM_NOREMOVE); // the queue exists before anyone posts to it
  SetEvent(HANDLE(ready));
  while (GetMessageW(&m, nullptr, 0, 0) > 0) {
    auto* request = reinterpret_cast<TKeyRequest*>(m.lParam);
    if (m.hwnd || !request) {
      DispatchMessageW(&m);
      continue;
    }
    if (m.message == kKeyThreadHook) {
      if (!g_keyboardHook) {
        g_keysDown.ForgetAllButModifiers();
        g_keyboardHook = SetWindowsHookExW(WH_KEYBOARD_LL, LowLevelKeyboardProc, g_module, 0);
        g_keyboardLowLevel = g_keyboardHook != nullptr;
        if (!g_keyboardHook) g_keyboardHook = SetWindowsHookExW(WH_KEYBOARD, KeyboardProc, g_module, 0);
      }
      request->Result = !g_keyboardHook ? 0 : g_keyboardLowLevel ? 1 : 2;
      SetEvent(request->Done);
    } else if (m.message == kKeyThreadUnhook) {
      request->Result = Unhook(g_keyboardHook) ? 1 : 0;
      SetEvent(request->Done);
      break;
    }
  }
  // Wine keeps a global hook after its thread has ended; take it along.
  Unhook(g_keyboardHook);
  FreeLibraryAndExitThread(g_module, 0);
}

int AskKeyThread(UINT what) {
  TKeyRequest request{CreateEventW(nullptr, TRUE, FALSE, nullptr), 0};
  if (!request.Done) return 0;
  // The thread does nothing else and answers at once; the request lives on
  // this stack, so the answer is waited for however long it takes.
  if (PostThreadMessageW(g_keyThreadId, what, 0, LPARAM(&request))) WaitForSingleObject(request.Done, INFINITE);
  CloseHandle(request.Done);
  return request.Result;
}

bool StartKeyThread() {
  if (g_keyThread) return true;
  HMODULE self = nullptr;
  if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCWSTR>(&KeyThreadMain), &self))
    return false;
  HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  g_keyThread = ready ? CreateThread(nullptr, 0, KeyThreadMain, ready, 0, &g_keyThreadId) : nullptr;
  if (g_keyThread) {
    WaitForSingleObject(ready, INFINITE);
  } else {
    FreeLibrary(self);
  }
  if (ready) CloseHandle(ready);
  return g_keyThread != nullptr;
}

} // namespace

TRAPLINE_API int WINAPI SetShellHook(HWND target) {
  if (!target || !IsWindow(target)) return 0;
  DWORD pid = 0;
  GetWindowThreadProcessId(target, &pid);
  InterlockedExchange64(&g_target, PackTarget(target, pid));
  if (g_shellWindow || (!g_cbtHook && !g_callRetHook && OpenShellWindow())) return 1;
  if (!g_cbtHook) g_cbtHook = SetWindowsHookExW(WH_CBT, CbtProc, g_module, 0);
  if (!g_callRetHook) g_callRetHook = SetWindowsHookExW(WH_CALLWNDPROCRET, CallWndRetProc, g_module, 0);
  return g_cbtHook && g_callRetHook ? 1 : 0;
}

TRAPLINE_API int WINAPI RemoveShellHook() {
  InterlockedExchange64(&g_target, 0);
  bool had = CloseShellWindow();
  had = Unhook(g_cbtHook) || had;
  had = Unhook(g_callRetHook) || had;
  return had ? 1 : 0;
}

TRAPLINE_API int WINAPI ShellEventSource() {
  if (g_shellWindow) return TrapSourceShellHookWindow;
  return g_cbtHook && g_callRetHook ? TrapSourceInjectedHooks : TrapSourceNone;
}

TRAPLINE_API int WINAPI SetKeyBoardHook() {
  if (!StartKeyThread()) return 0;
  return AskKeyThread(kKeyThreadHook);
}

TRAPLINE_API int WINAPI RemoveKeyBoardHook() {
  if (!g_keyThread) return 0;
  const int had = AskKeyThread(kKeyThreadUnhook);
  WaitForSingleObject(g_keyThread, 10000);
  CloseHandle(g_keyThread);
  g_keyThread = nullptr;
  g_keyThreadId = 0;
  return had;
}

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
    // without removing its hooks would leave them running everywhere. (The
    // key thread keeps the library loaded: here it has ended already.)
    Unhook(g_cbtHook);
    Unhook(g_callRetHook);
    Unhook(g_keyboardHook);
    if (reserved) break; // the process is ending: leave the rest to the system
    CloseShellWindow();
    UnregisterClassW(kShellWindowClass, g_module);
    if (g_tls != TLS_OUT_OF_INDEXES) TlsFree(g_tls);
    if (g_stateAtom) GlobalDeleteAtom(g_stateAtom);
    if (g_captionAtom) GlobalDeleteAtom(g_captionAtom);
    break;
  }
  }
  return TRUE;
}
