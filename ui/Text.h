#pragma once
// Case-blind comparison of names (sections, keys, components, properties).
#include <string_view>

bool SameText(std::wstring_view a, std::wstring_view b);
