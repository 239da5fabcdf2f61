#include "desktop/win/FolderWatch.h"

bool TFolderWatch::Start(const std::wstring& folder) {
  Stop();
  change_.reset(FindFirstChangeNotificationW(folder.c_str(), FALSE,
                                             FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME));
  if (!change_) return false;
  stop_.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  if (stop_) thread_.reset(CreateThread(nullptr, 0, &TFolderWatch::Run, this, 0, nullptr));
  if (!thread_) {
    Stop();
    return false;
  }
  return true;
}

void TFolderWatch::Stop() {
  if (thread_) {
    SetEvent(stop_.get());
    WaitForSingleObject(thread_.get(), INFINITE);
    thread_.reset();
  }
  stop_.reset();
  change_.reset();
  pending_ = false;
}

DWORD WINAPI TFolderWatch::Run(void* param) {
  auto* self = static_cast<TFolderWatch*>(param);
  const HANDLE waits[2] = {self->stop_.get(), self->change_.get()};
  for (;;) {
    if (WaitForMultipleObjects(2, waits, FALSE, INFINITE) != WAIT_OBJECT_0 + 1) return 0;
    if (!self->pending_.exchange(true)) PostMessageW(self->window_, self->message_, self->id_, 0);
    if (!FindNextChangeNotification(self->change_.get())) return 0;
  }
}
