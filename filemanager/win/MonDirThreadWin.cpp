/*
 * Watches a folder through Windows change notifications on a background thread and posts a message
 * to a window. StartMonDirThread creates the monitor with a TWinDirWatcher, which supplies its
 * waits and posts, and hands both to a new thread. That thread runs Execute and then deletes the
 * monitor. The wake event is what lets another thread cut a wait short.
 */
#include "filemanager/win/MonDirThreadWin.h"

#include <stdexcept>

#include "base/win/Handles.h"
#include "startup/win/OsServicesWin.h"

namespace {

constexpr DWORD kWatchFilter = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME |
                               FILE_NOTIFY_CHANGE_ATTRIBUTES | FILE_NOTIFY_CHANGE_SIZE |
                               FILE_NOTIFY_CHANGE_LAST_WRITE;

HANDLE AsHandle(IDirWatcher::THandle h) { return reinterpret_cast<HANDLE>(h); }

class TWinDirWatcher : public IDirWatcher {
public:
  // An auto-reset event: a Wake that comes before the wait stays set until one wait takes it, so
  // it is not lost.
  TWinDirWatcher() : wake_(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}

  THandle Open(const std::wstring& folder) override {
    if (folder.empty()) return InvalidHandle;
    // FALSE limits the watch to the folder itself; changes deeper in its subfolders do not signal.
    HANDLE h = FindFirstChangeNotificationW(folder.c_str(), FALSE, kWatchFilter);
    return h == INVALID_HANDLE_VALUE ? InvalidHandle : reinterpret_cast<THandle>(h);
  }

  TWait Wait(THandle h, unsigned ms) override {
    if (h == InvalidHandle) {
      // Nothing to watch: a plain wait that a new folder or the end cuts short.
      switch (WaitForSingleObject(wake_.get(), ms)) {
      case WAIT_OBJECT_0: return TWait::Woken;
      case WAIT_TIMEOUT: return TWait::TimedOut;
      default: return TWait::Failed;
      }
    }
    HANDLE both[2] = {AsHandle(h), wake_.get()};
    // When both are signalled the lower index wins, so the change is reported first and the wake
    // event stays set for the next wait.
    switch (WaitForMultipleObjects(2, both, FALSE, ms)) {
    case WAIT_OBJECT_0: return TWait::Signalled;
    case WAIT_OBJECT_0 + 1: return TWait::Woken;
    case WAIT_TIMEOUT: return TWait::TimedOut;
    default: return TWait::Failed;
    }
  }

  // The handle stays signalled after a change until this call; without it the next Wait would
  // return at once.
  void Rearm(THandle h) override {
    if (h != InvalidHandle) FindNextChangeNotification(AsHandle(h));
  }
  void Close(THandle h) override {
    if (h != InvalidHandle) FindCloseChangeNotification(AsHandle(h));
  }
  // Ends early on a Wake and uses it up, as the waits above do.
  void Pause(unsigned ms) override { WaitForSingleObject(wake_.get(), ms); }
  // Posted, not sent, so the monitor's thread does not wait for the window to handle it.
  void Post(std::uintptr_t wnd) override { PostMessageW(reinterpret_cast<HWND>(wnd), WM_FOLDER_CHANGED, 0, 0); }
  void Wake() override { SetEvent(wake_.get()); }

private:
  TKernelHandle wake_;
};

DWORD WINAPI MonitorThreadProc(LPVOID param) {
  auto* monitor = static_cast<TMonDirThread*>(param);
  monitor->Execute();
  delete monitor;
  return 0;
}

} // namespace

TMonDirThread* StartMonDirThread(const std::wstring& folder, HWND target) {
  auto* monitor = new TMonDirThread(folder, reinterpret_cast<std::uintptr_t>(target), std::make_unique<TWinDirWatcher>());
  // Nobody waits for the thread: its handle goes when this function returns.
  TKernelHandle thread(CreateThread(nullptr, 0, MonitorThreadProc, monitor, CREATE_SUSPENDED, nullptr));
  if (!thread) {
    // Read before the delete, whose own system calls could replace the error code.
    const DWORD code = GetLastError();
    delete monitor;
    throw std::runtime_error("Cannot start the folder monitor: " + Utf8FromWide(SystemErrorMessage(code)));
  }
  // The thread was created suspended so that its priority is set before it runs its first
  // instruction.
  SetThreadPriority(thread.get(), THREAD_PRIORITY_HIGHEST);
  ResumeThread(thread.get());
  return monitor;
}
