/*
 * Runs a watch loop that other threads steer through shared fields and Wake. SetFolder sets a flag
 * under the lock, and the loop takes the new folder at its next turn and reopens the watch.
 * Terminate sets an atomic flag that is tested once per turn.
 */
#include "filemanager/MonDirThread.h"

TMonDirThread::TMonDirThread(std::wstring folder, std::uintptr_t targetWnd, std::unique_ptr<IDirWatcher> watcher)
    : folder_(std::move(folder)), targetWnd_(targetWnd), watcher_(std::move(watcher)) {}

void TMonDirThread::SetFolder(const std::wstring& folder) {
  {
    std::lock_guard<std::mutex> g(lock_);
    folder_ = folder;
    folderChanged_ = true;
  }
  // The new folder is watched at once rather than after the current wait:
  // changes made there meanwhile would be missed.
  watcher_->Wake();
}

void TMonDirThread::SetTargetWnd(std::uintptr_t wnd) {
  std::lock_guard<std::mutex> g(lock_);
  targetWnd_ = wnd;
}

std::uintptr_t TMonDirThread::TargetWnd() const {
  std::lock_guard<std::mutex> g(lock_);
  return targetWnd_;
}

void TMonDirThread::Terminate() {
  terminated_ = true;
  watcher_->Wake();
}

void TMonDirThread::Execute() {
  IDirWatcher& w = *watcher_;
  IDirWatcher::THandle h = IDirWatcher::InvalidHandle;
  try {
    std::wstring folder;
    {
      std::lock_guard<std::mutex> g(lock_);
      folder = folder_;
    }
    h = w.Open(folder);
    while (!terminated_) {
      bool reopen = false;
      {
        std::lock_guard<std::mutex> g(lock_);
        if (folderChanged_) {
          folder = folder_;
          folderChanged_ = false;
          reopen = true;
        }
      }
      if (reopen) {
        w.Close(h);
        // Reset first: if Open throws, the Close after the loop must not get the handle already
        // closed.
        h = IDirWatcher::InvalidHandle;
        h = w.Open(folder);
      }
      switch (w.Wait(h, WaitMs)) {
      case IDirWatcher::TWait::Signalled: w.Post(TargetWnd()); break;
      // Without the pause, waits that fail at once would keep the loop spinning.
      case IDirWatcher::TWait::Failed: w.Pause(WaitMs); break;
      case IDirWatcher::TWait::TimedOut: case IDirWatcher::TWait::Woken: break;
      }
      w.Rearm(h);
    }
  } catch (...) {
    // The loop ends; the handle is closed below all the same.
  }
  w.Close(h);
}
