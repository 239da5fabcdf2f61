#include "desktop/win/FolderWatch.h"

#include "ui/win/Application.h"

bool TFolderWatch::Start(const std::wstring& folder) {
  Stop();
  change_.reset(FindFirstChangeNotificationW(folder.c_str(), FALSE,
                                             FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME));
  if (!change_) return false;
  wait_ = Application().AddWait(change_.get(), [this] { Changed(); });
  return true;
}

void TFolderWatch::Stop() {
  if (wait_) Application().RemoveWait(wait_);
  wait_ = 0;
  change_.reset();
  pending_ = false;
}

void TFolderWatch::Changed() {
  if (!pending_) pending_ = PostMessageW(window_, message_, id_, 0);
  // A watch that cannot be re-armed stays signalled: it is given up rather
  // than reported again and again.
  if (!FindNextChangeNotification(change_.get())) Stop();
}
