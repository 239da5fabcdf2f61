/*
 * Shows topics of a compiled help file through a viewer library that is loaded on demand.
 * ShowContext and ShowTopic both go through Show, which checks the file, then loads the library,
 * then opens the topic, and reports the first step that failed. The loaded state lasts until
 * Close, after which the next request loads it again.
 */
#include "ui/win/HtmlHelp.h"

#include "base/Text.h"

namespace {

// Commands of HtmlHelpW.
constexpr UINT kDisplayTopic = 0x0000;
constexpr UINT kHelpContext = 0x000F;
constexpr UINT kCloseAll = 0x0012;

} // namespace

THtmlHelp::~THtmlHelp() { Close(); }

bool THtmlHelp::Load() {
  if (htmlHelp_) return true;
  module_.reset(LoadLibraryW(ViewerLibrary.c_str()));
  if (!module_) return false;
  htmlHelp_ = reinterpret_cast<THtmlHelpW>(GetProcAddress(module_.get(), "HtmlHelpW"));
  // No half-loaded state is kept: without the entry point the library is released, and a later
  // call tries afresh.
  if (!htmlHelp_) module_.reset();
  return htmlHelp_ != nullptr;
}

THtmlHelp::TResult THtmlHelp::ShowContext(HWND caller, const std::wstring& file, int context) {
  return Show(caller, file, kHelpContext, file, DWORD_PTR(context));
}

THtmlHelp::TResult THtmlHelp::ShowTopic(HWND caller, const std::wstring& file, const std::wstring& page) {
  // A page inside a compiled file is named "file::/page".
  return Show(caller, file, kDisplayTopic, file + L"::/" + page, 0);
}

THtmlHelp::TResult THtmlHelp::Show(HWND caller, const std::wstring& file, UINT command, const std::wstring& path,
                                   DWORD_PTR data) {
  const DWORD attributes = file.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(file.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return TResult::NoFile;
  if (!Load()) return TResult::NoViewer;
  HWND viewer = htmlHelp_(caller, path.c_str(), command, data);
  if (!viewer) return TResult::NoTopic;
  SetForegroundWindow(viewer);
  return TResult::Shown;
}

void THtmlHelp::Close() {
  // The viewer's windows run code from the library, so they are closed before it is unloaded.
  // Calling Close twice does no harm.
  if (htmlHelp_) htmlHelp_(nullptr, nullptr, kCloseAll, 0);
  htmlHelp_ = nullptr;
  module_.reset();
}

THelpTopics HelpTopicsFromResource(const wchar_t* name) {
  HRSRC found = FindResourceW(nullptr, name, MAKEINTRESOURCEW(10)); // RT_RCDATA
  HGLOBAL loaded = found ? LoadResource(nullptr, found) : nullptr;
  const char* bytes = loaded ? static_cast<const char*>(LockResource(loaded)) : nullptr;
  if (!bytes) return {};
  // Resource data has no terminating zero, so the length comes from SizeofResource.
  return ParseHelpTopics(WideFromUtf8(std::string_view(bytes, SizeofResource(nullptr, found))));
}
