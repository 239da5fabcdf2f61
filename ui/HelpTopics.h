#pragma once
// Which page of the help file belongs to a help context. The help file is
// compiled without a context-number map; its list of topics (one line each:
// context, page, title; '#' starts a comment) is kept beside the executable
// instead, and a context is shown by opening its page.
#include <map>
#include <string>
#include <string_view>

using THelpTopics = std::map<int, std::wstring>;

// Lines that do not start with a context number and a page are skipped; the
// first line for a context holds.
THelpTopics ParseHelpTopics(std::wstring_view text);
