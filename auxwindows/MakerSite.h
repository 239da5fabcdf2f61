#pragma once
// The maker's web site: the host of the online help, the skins and plug-ins
// pages, and the About box's links.
#include <string>

inline constexpr wchar_t kMakerSite[] = L"https://velmora.example";
inline constexpr wchar_t kMakerMail[] = L"shell@velmora.example";

// The address of a page of the site: path ("/v_shell_replacement/help.html")
// and query ("refer=start_panel_help").
inline std::wstring MakerPage(const std::wstring& path, const std::wstring& query) {
  return std::wstring(kMakerSite) + path + L"?" + query;
}
