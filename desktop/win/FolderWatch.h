#pragma once
// Watches one folder (not its sub-folders) for file and folder name changes
// from the user-interface thread's message loop (no thread of its own) and
// tells a window by a posted message, so that the reaction runs after the
// messages already waiting. While one notice waits to be taken, further
// changes post nothing more: a burst of changes costs one rebuild, not one
// per file.
#include <windows.h>

#include <string>

#include "base/win/Handles.h"

// A change notification's handle, closed with its own call.
struct TChangeNotificationTraits {
  using type = HANDLE;
  static constexpr THandleKind kind = THandleKind::Kernel;
  static type invalid() { return INVALID_HANDLE_VALUE; }
  static void close(type h) { FindCloseChangeNotification(h); }
};

class TFolderWatch {
public:
  // Posts message (wParam id) to window after changes.
  TFolderWatch(HWND window, UINT message, WPARAM id) : window_(window), message_(message), id_(id) {}
  ~TFolderWatch() { Stop(); }
  TFolderWatch(const TFolderWatch&) = delete;
  TFolderWatch& operator=(const TFolderWatch&) = delete;

  // Watches folder from now on; false when it cannot be watched (a folder
  // that does not exist).
  bool Start(const std::wstring& folder);
  void Stop();
  // The window has taken the notice; the next change posts again.
  void Taken() { pending_ = false; }

private:
  void Changed();

  HWND window_;
  UINT message_;
  WPARAM id_;
  TUniqueHandle<TChangeNotificationTraits> change_;
  int wait_ = 0;
  bool pending_ = false;
};
