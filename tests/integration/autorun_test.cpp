// Start-up programs as the shell runs them: every place in the system's
// order when it is the session's shell, only the per-user RunOnce values
// (which stay) when it was started from a standard shell.
#include <gtest/gtest.h>

#include <shlobj.h>

#include <algorithm>
#include <map>

#include "shellintegration/win/ShellUtilsWin.h"
#include "testbench/Bench.h"

namespace {

const wchar_t kRunOnce[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\RunOnce";
const wchar_t kRun[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
const wchar_t kPolicies[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer";
const wchar_t kValue[] = L"VelmoraTest";

std::wstring SpecialFolder(int csidl) {
  wchar_t path[MAX_PATH] = {};
  SHGetFolderPathW(nullptr, csidl | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, path);
  return path;
}

// Every start-up place holds a marker program (a copy of tools\marker.exe
// under the name it reports); all of it is taken away again at the end.
class TStartupPlaces {
public:
  explicit TStartupPlaces(TShellRun& run) : run_(run) {
    userStartup_ = SpecialFolder(CSIDL_STARTUP);
    commonStartup_ = SpecialFolder(CSIDL_COMMON_STARTUP);
    Clean();
    RegWriteString(HKEY_LOCAL_MACHINE, kRunOnce, kValue, Marker(L"once-lm"));
    RegWriteString(HKEY_LOCAL_MACHINE, kRun, kValue, Marker(L"run-lm"));
    RegWriteString(HKEY_CURRENT_USER, kRun, kValue, Marker(L"run-cu"));
    RegWriteString(HKEY_CURRENT_USER, kRunOnce, kValue, Marker(L"once-cu"));
    RegWriteString(HKEY_LOCAL_MACHINE, kPolicies, L"Run", Marker(L"pol1") + L" " + Marker(L"pol2"));
    RegWriteString(HKEY_CURRENT_USER, kPolicies, L"Run", Marker(L"pol3"));
    CreateShortcut(Marker(L"startup"), UserLink(), L"", L"", L"");
    CreateShortcut(Marker(L"hidden"), HiddenLink(), L"", L"", L"");
    SetFileAttributesW(HiddenLink().c_str(), FILE_ATTRIBUTE_HIDDEN);
    CreateShortcut(Marker(L"common"), CommonLink(), L"", L"", L"");
  }
  ~TStartupPlaces() { Clean(); }

  std::wstring UserLink() const { return JoinPath(userStartup_, L"Velmora test.lnk"); }
  std::wstring HiddenLink() const { return JoinPath(userStartup_, L"Velmora hidden.lnk"); }
  std::wstring CommonLink() const { return JoinPath(commonStartup_, L"Velmora common.lnk"); }

  // Names of the markers that ran, in the order they were started.
  std::vector<std::wstring> Ran() const { return TextsByLeadingNumber(run_.PathOf(L"marks.txt")); }
  bool AnyMarkerRunning() const {
    for (auto& name : names_)
      if (!ProcessesByName(name + L".exe").empty()) return true;
    return false;
  }

private:
  std::wstring Marker(const std::wstring& name) {
    std::wstring path = run_.PathOf(name + L".exe");
    CopyFileW(ToolPath(L"marker").c_str(), path.c_str(), FALSE);
    names_.push_back(name);
    return path;
  }
  void Clean() {
    RegDeleteValueOf(HKEY_LOCAL_MACHINE, kRunOnce, kValue);
    RegDeleteValueOf(HKEY_LOCAL_MACHINE, kRun, kValue);
    RegDeleteValueOf(HKEY_CURRENT_USER, kRun, kValue);
    RegDeleteValueOf(HKEY_CURRENT_USER, kRunOnce, kValue);
    RegDeleteValueOf(HKEY_LOCAL_MACHINE, kPolicies, L"Run");
    RegDeleteValueOf(HKEY_CURRENT_USER, kPolicies, L"Run");
    for (const std::wstring& lnk : {UserLink(), HiddenLink(), CommonLink()}) {
      SetFileAttributesW(lnk.c_str(), FILE_ATTRIBUTE_NORMAL);
      DeleteFileW(lnk.c_str());
    }
  }

  TShellRun& run_;
  std::wstring userStartup_, commonStartup_;
  std::vector<std::wstring> names_;
};

using Names = std::vector<std::wstring>;

} // namespace

TEST(Autorun, AsTheShellEveryPlaceRunsOnceInOrder) {
  TShellRun shell;
  TStartupPlaces places(shell);
  ASSERT_NE(GetFileAttributesW(places.HiddenLink().c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);

  ASSERT_TRUE(shell.Start());
  const Names expected = {L"once-lm", L"run-lm", L"run-cu", L"startup", L"common", L"once-cu", L"pol1", L"pol2", L"pol3"};
  EXPECT_TRUE(WaitFor([&] { return places.Ran().size() >= expected.size(); }, 20000));
  // Launches are one after another: once the last one has been made, a
  // hidden entry would have been started too; let every marker finish.
  EXPECT_TRUE(WaitFor([&] { return !places.AnyMarkerRunning(); }, 10000));
  EXPECT_EQ(places.Ran(), expected);

  EXPECT_FALSE(RegReadString(HKEY_LOCAL_MACHINE, kRunOnce, kValue)) << "RunOnce values go once launched";
  EXPECT_FALSE(RegReadString(HKEY_CURRENT_USER, kRunOnce, kValue));
  EXPECT_TRUE(RegReadString(HKEY_LOCAL_MACHINE, kRun, kValue)) << "Run values stay";
  EXPECT_TRUE(RegReadString(HKEY_CURRENT_USER, kRun, kValue));
  EXPECT_TRUE(shell.LogHas(L"Run on Windows start"));
}

TEST(Autorun, UnderAStandardShellOnlyUserRunOnceRunsAndStays) {
  TShellRun shell;
  TStartupPlaces places(shell);
  TShellOptions o;
  o.Mode = TShellStart::UnderExplorer;
  ASSERT_TRUE(shell.Start(o));
  EXPECT_TRUE(WaitFor([&] { return !places.Ran().empty(); }, 20000));
  // Launches are made one after another within moments, long before the
  // first marker has written its line: once no marker runs, all are in.
  EXPECT_TRUE(WaitFor([&] { return !places.AnyMarkerRunning(); }, 10000));
  EXPECT_EQ(places.Ran(), Names{L"once-cu"});
  EXPECT_TRUE(RegReadString(HKEY_CURRENT_USER, kRunOnce, kValue)) << "kept under a standard shell";
  EXPECT_TRUE(RegReadString(HKEY_LOCAL_MACHINE, kRunOnce, kValue));
  EXPECT_TRUE(shell.LogHas(L"Run under explorer"));
}
