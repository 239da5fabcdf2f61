#pragma once
// Window class names that belong to the system and its common controls. Our
// own controls register classes of their own; registering one of these names
// would hijack every window of that class in the process, so it is refused.
#include <string_view>

// Case-blind, as the platform compares class names.
bool IsSystemClassName(std::wstring_view name);
