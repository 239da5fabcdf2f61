#include "ui/win/HtmlHelp.h"

namespace {

// Commands of HtmlHelpW.
constexpr UINT kHelpContext = 0x000F;
constexpr UINT kCloseAll = 0x0012;

} // namespace

THtmlHelp::~THtmlHelp() { Close(); }

bool THtmlHelp::Load() {
  if (htmlHelp_) return true;
  module_.reset(LoadLibraryW(ViewerLibrary.c_str()));
  if (!module_) return false;
  htmlHelp_ = reinterpret_cast<THtmlHelpW>(GetProcAddress(module_.get(), "HtmlHelpW"));
  if (!htmlHelp_) module_.reset();
  return htmlHelp_ != nullptr;
}

THtmlHelp::TResult THtmlHelp::ShowContext(HWND caller, const std::wstring& file, int context) {
  const DWORD attributes = file.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(file.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return TResult::NoFile;
  if (!Load()) return TResult::NoViewer;
  HWND viewer = htmlHelp_(caller, file.c_str(), kHelpContext, DWORD_PTR(context));
  if (!viewer) return TResult::NoTopic;
  SetForegroundWindow(viewer);
  return TResult::Shown;
}

void THtmlHelp::Close() {
  if (htmlHelp_) htmlHelp_(nullptr, nullptr, kCloseAll, 0);
  htmlHelp_ = nullptr;
  module_.reset();
}
