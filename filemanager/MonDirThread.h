#pragma once
// The folder change monitor of one file manager window: a loop on a thread
// of its own that watches the window's current folder and posts the window a
// notice when something in it changes. It never touches the window itself.
// The window writes the folder and its handle under one lock; the loop takes
// them out under the same lock. The Win32 side (win/MonDirThreadWin.h) runs
// the loop on a thread that frees the monitor when it ends.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

// What the loop asks of the system.
class IDirWatcher {
public:
  using THandle = std::intptr_t;
  static constexpr THandle InvalidHandle = -1;
  enum class TWait { Signalled, TimedOut, Woken, Failed };

  virtual ~IDirWatcher() = default;
  // A change notification for the folder itself (sub-folders not watched):
  // names of files and folders, attributes, sizes, last writes. Invalid when
  // the folder cannot be watched (an empty path, for one).
  virtual THandle Open(const std::wstring& folder) = 0;
  // Waits for a change at most ms; returns early, Woken, after Wake.
  virtual TWait Wait(THandle h, unsigned ms) = 0;
  virtual void Rearm(THandle h) = 0;
  virtual void Close(THandle h) = 0;
  // Pauses ms (also ended by Wake).
  virtual void Pause(unsigned ms) = 0;
  // Posts the folder-changed notice to a window; a dead window is no error.
  virtual void Post(std::uintptr_t targetWnd) = 0;
  // Ends a wait or pause in progress (from any thread).
  virtual void Wake() = 0;
};

class TMonDirThread {
public:
  static constexpr unsigned WaitMs = 1000;

  TMonDirThread(std::wstring folder, std::uintptr_t targetWnd, std::unique_ptr<IDirWatcher> watcher);

  // Main thread: watch another folder (empty: nothing). Notices for the old
  // folder may still come until the loop has switched.
  void SetFolder(const std::wstring& folder);
  // Main thread: the window's new handle after docking re-created it.
  void SetTargetWnd(std::uintptr_t wnd);
  std::uintptr_t TargetWnd() const;
  // Main thread: ask the loop to end; nobody waits for it.
  void Terminate();
  bool Terminated() const { return terminated_.load(); }

  // The thread's body; returns when terminated.
  void Execute();

private:
  mutable std::mutex lock_;
  bool folderChanged_ = false;
  std::wstring folder_;
  std::uintptr_t targetWnd_;
  std::atomic<bool> terminated_{false};
  std::unique_ptr<IDirWatcher> watcher_;
};
