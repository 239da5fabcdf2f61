/*
 * Runs a window on a worker thread while the test thread controls it from outside. The constructor
 * starts the thread and blocks until the window exists or has failed; from then on Proc handles
 * whatever arrives, and Run and Hang reach the thread through two private messages. The recorded
 * messages and the filters that select them are shared between the threads under lock_. Destroy
 * resumes a hung thread before it ends the window and joins.
 */
#include "testbench/TestWindow.h"

#include <stdexcept>

namespace {
constexpr wchar_t kBenchClass[] = L"VTestBenchWindow";
constexpr UINT WM_BENCH_RUN = WM_APP + 0x3A0;  // lParam: the function to run
constexpr UINT WM_BENCH_HANG = WM_APP + 0x3A1; // stop pumping until the resume event

// Registers a class once per process; the object pointer rides in the
// window's extra bytes, so GWLP_USERDATA stays free for the tests.
void RegisterBenchClass(const std::wstring& name, WNDPROC proc) {
  // Each bench window registers from its own thread, so the check and the registration must be one
  // step under the lock.
  static std::mutex m;
  static std::set<std::wstring> done;
  std::lock_guard<std::mutex> g(m);
  if (done.count(name)) return;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = proc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = name.c_str();
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
  // Room for one pointer at index 0, where Proc stores its object. The system zeroes it, so
  // messages before WM_NCCREATE find null and get default handling.
  wc.cbWndExtra = sizeof(void*);
  if (!RegisterClassExW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
    throw std::runtime_error("RegisterClassEx failed");
  done.insert(name);
}
} // namespace

TTestWindow::TTestWindow(TTestWindowOptions options) {
  // Both events are manual-reset. resume_ starts signalled and hangs_ unsignalled, which is the
  // state of a window that pumps.
  resume_ = CreateEventW(nullptr, TRUE, TRUE, nullptr);
  hangs_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  thread_ = std::thread([this, options] { ThreadMain(options); });
  // ThreadMain reports through hwnd_ and tid_ once the window exists (or not).
  std::unique_lock<std::mutex> g(lock_);
  // tid_ is the sign of completion because hwnd_ stays null on failure, while a thread id is never
  // 0.
  changed_.wait(g, [&] { return tid_ != 0; });
  if (!hwnd_) {
    // No destructor runs after a throwing constructor, so the thread is joined and the events are
    // closed here.
    g.unlock();
    thread_.join();
    CloseHandle(resume_);
    CloseHandle(hangs_);
    throw std::runtime_error("TTestWindow: CreateWindowEx failed");
  }
}

void TTestWindow::ThreadMain(TTestWindowOptions o) {
  std::wstring cls = o.ClassName.empty() ? kBenchClass : o.ClassName;
  RegisterBenchClass(cls, &TTestWindow::Proc);
  HWND w = CreateWindowExW(o.ExStyle, cls.c_str(), o.Caption.c_str(), o.Style, o.X, o.Y, o.Width, o.Height, o.Owner,
                           nullptr, GetModuleHandleW(nullptr), this);
  // Set before the handle is published, so the test never sees the window without its user data.
  if (w && o.UserData) SetWindowLongPtrW(w, GWLP_USERDATA, o.UserData);
  {
    std::lock_guard<std::mutex> g(lock_);
    hwnd_ = w;
    tid_ = GetCurrentThreadId();
  }
  changed_.notify_all();
  if (!w) return;
  // The constructor may already have returned by now: a test that needs the window on screen has
  // to wait for it.
  if (o.Show && !(o.Style & WS_VISIBLE)) ShowWindow(w, o.ShowCmd);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

TTestWindow::~TTestWindow() {
  Destroy();
  CloseHandle(resume_);
  CloseHandle(hangs_);
}

// Resume must come first, as Run would otherwise wait forever on a hung thread. DestroyWindow
// works only on the thread that owns the window, hence Run. If the window is already gone, WM_QUIT
// ends the loop instead. A second call finds nothing to join and returns.
void TTestWindow::Destroy() {
  if (!thread_.joinable()) return;
  Resume();
  HWND w = hwnd_;
  if (IsWindow(w)) Run([w] { DestroyWindow(w); });
  else PostThreadMessageW(tid_, WM_QUIT, 0, 0);
  thread_.join();
}

LRESULT CALLBACK TTestWindow::Proc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NCCREATE) {
    auto* cs = reinterpret_cast<CREATESTRUCTW*>(lp);
    SetWindowLongPtrW(w, 0, LONG_PTR(cs->lpCreateParams));
  }
  auto* self = reinterpret_cast<TTestWindow*>(GetWindowLongPtrW(w, 0));
  if (!self) return DefWindowProcW(w, msg, wp, lp);

  // Recording precedes the answer, so once a sender has its reply the message is already in the
  // list. Wanted releases lock_ before it is taken again below; the mutex is not recursive.
  if (self->Wanted(msg)) {
    TRecordedMessage r{msg, wp, lp, 0, {}};
    if (msg == WM_COPYDATA && lp) {
      auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(lp);
      r.CopyKind = cds->dwData;
      if (cds->lpData && cds->cbData) {
        auto* p = static_cast<const uint8_t*>(cds->lpData);
        r.CopyBytes.assign(p, p + cds->cbData);
      }
    }
    {
      std::lock_guard<std::mutex> g(self->lock_);
      self->recorded_.push_back(std::move(r));
    }
    self->changed_.notify_all();
  }

  switch (msg) {
  case WM_BENCH_RUN:
    (*reinterpret_cast<const std::function<void()>*>(lp))();
    return 0;
  case WM_BENCH_HANG:
    SetEvent(self->hangs_);
    // This wait serves no sent messages either, so other programs see a window that is truly hung.
    WaitForSingleObject(self->resume_, INFINITE);
    return 0;
  case WM_COPYDATA:
    return self->copyReply_;
  case WM_DESTROY:
    PostQuitMessage(0);
    return 0;
  case WM_NCDESTROY:
    // Cuts the link to the object; anything later gets default handling.
    SetWindowLongPtrW(w, 0, 0);
    break;
  }
  return DefWindowProcW(w, msg, wp, lp);
}

bool TTestWindow::Wanted(UINT msg) const {
  std::lock_guard<std::mutex> g(lock_);
  if (wanted_.count(msg)) return true;
  for (auto [a, b] : ranges_)
    if (msg >= a && msg <= b) return true;
  return false;
}

void TTestWindow::Record(UINT msg) {
  std::lock_guard<std::mutex> g(lock_);
  wanted_.insert(msg);
}

void TTestWindow::RecordRange(UINT first, UINT last) {
  std::lock_guard<std::mutex> g(lock_);
  ranges_.emplace_back(first, last);
}

std::vector<TRecordedMessage> TTestWindow::Recorded() const {
  std::lock_guard<std::mutex> g(lock_);
  return recorded_;
}

void TTestWindow::ClearRecorded() {
  std::lock_guard<std::mutex> g(lock_);
  recorded_.clear();
}

// pred runs with lock_ held, so it must not call Recorded, Record or ClearRecorded on this window.
// Polling through WaitFor keeps the calling thread's own windows pumped meanwhile.
bool TTestWindow::WaitForRecorded(const std::function<bool(const std::vector<TRecordedMessage>&)>& pred,
                                  DWORD timeoutMs) const {
  return WaitFor(
      [&] {
        std::lock_guard<std::mutex> g(lock_);
        return pred(recorded_);
      },
      timeoutMs);
}

// Satisfied by a message recorded earlier too: call ClearRecorded first to wait for a new one. The
// message must have been asked for with Record or RecordRange.
bool TTestWindow::WaitForMessage(UINT msg, DWORD timeoutMs) const {
  return WaitForRecorded(
      [msg](const std::vector<TRecordedMessage>& all) {
        for (auto& r : all)
          if (r.Msg == msg) return true;
        return false;
      },
      timeoutMs);
}

void TTestWindow::Run(const std::function<void()>& f) {
  if (GetCurrentThreadId() == tid_) {
    f();
    return;
  }
  // The send blocks until Proc has run f, so passing its address is enough and f may capture the
  // caller's locals.
  SendMessageW(hwnd_, WM_BENCH_RUN, 0, LPARAM(&f));
}

bool TTestWindow::Hang() {
  if (!hung_) {
    hung_ = true;
    // Both events are reset before the post: a leftover resume signal would let the thread run
    // straight on. Later calls while hung skip this and only probe again.
    ResetEvent(resume_);
    ResetEvent(hangs_);
    // Sent messages overtake posted ones: wait until the thread stopped.
    if (!PostMessageW(hwnd_, WM_BENCH_HANG, 0, 0) || WaitForSingleObject(hangs_, kDefaultWait) != WAIT_OBJECT_0)
      return false;
  }
  DWORD_PTR result = 0;
  return !SendMessageTimeoutW(hwnd_, WM_NULL, 0, 0, SMTO_NORMAL, 200, &result);
}

void TTestWindow::Resume() {
  hung_ = false;
  SetEvent(resume_);
}
