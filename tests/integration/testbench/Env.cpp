/*
 * Reads the runner's settings from the environment afresh on each call, and builds file-name text
 * from GoogleTest's record of the running test.
 */
#include "testbench/Env.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

std::wstring EnvVar(const wchar_t* name) {
  // Without a buffer the call returns the size including the terminator, so 0 means there is
  // nothing to read.
  DWORD n = GetEnvironmentVariableW(name, nullptr, 0);
  if (!n) return {};
  std::vector<wchar_t> buf(n);
  GetEnvironmentVariableW(name, buf.data(), n);
  return buf.data();
}

std::wstring DistDir() { return EnvVar(L"VSHELL_DIST_W"); }
std::wstring ToolsDir() { return EnvVar(L"VSHELL_TOOLS_W"); }
std::wstring ShotsDir() { return EnvVar(L"VSHELL_SHOTS_W"); }
std::wstring ToolPath(const std::wstring& name) { return ToolsDir() + L"\\" + name + L".exe"; }

std::wstring CurrentTestName() {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "no_test";
  std::wstring out;
  // A parameterized test "Sizes/Grid.Fits/2" becomes "Sizes_Grid.Fits_2", so no slash acts as a
  // folder separator.
  for (char c : name) out += (c == '/' || c == '\\' || c == ':' || c == '*' || c == '?') ? L'_' : wchar_t(c);
  return out;
}
