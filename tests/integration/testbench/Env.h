#pragma once
// Where things are, as the test runner (scripts/wine-test.sh) tells us:
// VSHELL_DIST_W (the dist folder), VSHELL_TOOLS_W (stand-in programs),
// VSHELL_SHOTS_W (screenshots), all as Windows paths.
#include <string>

std::wstring EnvVar(const wchar_t* name); // empty when unset
std::wstring DistDir();
std::wstring ToolsDir();
std::wstring ShotsDir();
// Full path of a stand-in program: ToolPath(L"explorer") is ...\explorer.exe.
std::wstring ToolPath(const std::wstring& name);
// The running GoogleTest test as "Suite.Name", usable in file names.
std::wstring CurrentTestName();
