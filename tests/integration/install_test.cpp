// The installer as a user runs it, silently: every file of the distribution
// lands in the chosen folder with a Start Menu entry for the restore tool, the
// shell starts from there, and the uninstaller first gives the session back
// to the standard shell and then removes what was installed.
#include <gtest/gtest.h>

#include <shlobj.h>

#include <filesystem>

#include "shellintegration/win/ShellUtilsWin.h"
#include "testbench/Bench.h"

namespace {

namespace fs = std::filesystem;

const wchar_t kWinlogon[] = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon";
const wchar_t kUninstallKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Velmora Shell";

// The release folder is the dist folder's sibling in the build.
std::wstring Installer() { return JoinPath(DistDir(), L"..\\release\\velmora-shell-win64-setup.exe"); }

std::wstring MenuEntry() {
  wchar_t path[MAX_PATH] = {};
  SHGetFolderPathW(nullptr, CSIDL_COMMON_PROGRAMS, nullptr, SHGFP_TYPE_CURRENT, path);
  return JoinPath(JoinPath(path, L"Velmora Shell"), L"Set default shell.lnk");
}

// Files of dist relative to it (the build's own dot files left out).
std::vector<std::wstring> DistFiles() {
  std::vector<std::wstring> files;
  const fs::path root(DistDir());
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file() && e.path().filename().wstring()[0] != L'.')
      files.push_back(fs::relative(e.path(), root).wstring());
  return files;
}

// What the uninstaller's restore step changes for the whole session.
class TRegistrationGuard {
public:
  TRegistrationGuard()
      : lm_(RegReadString(HKEY_LOCAL_MACHINE, kWinlogon, L"Shell")),
        cu_(RegReadString(HKEY_CURRENT_USER, kWinlogon, L"Shell")) {}
  ~TRegistrationGuard() {
    for (DWORD pid : StandardExplorers()) TerminatePid(pid);
    Put(HKEY_LOCAL_MACHINE, lm_);
    Put(HKEY_CURRENT_USER, cu_);
  }

private:
  static void Put(HKEY root, const std::optional<std::wstring>& v) {
    if (v) RegWriteString(root, kWinlogon, L"Shell", *v);
    else RegDeleteValueOf(root, kWinlogon, L"Shell");
  }
  std::optional<std::wstring> lm_, cu_;
};

} // namespace

TEST(Install, SilentInstallRunsTheShellAndSilentUninstallGivesTheSessionBack) {
  TRegistrationGuard guard;
  TTestWindow anchor; // keeps Wine from bringing its own explorer back
  const std::wstring dir = L"C:\\vtest\\Install\\Velmora Shell";
  DeleteTree(L"C:\\vtest\\Install");
  ASSERT_TRUE(FileExists(Installer())) << "build the release target first";

  TProcess setup = TProcess::Start(Installer(), L"/S /D=" + dir);
  ASSERT_TRUE(setup.WaitExit(60000));
  EXPECT_EQ(setup.ExitCode(), 0u);
  const std::vector<std::wstring> files = DistFiles();
  ASSERT_GT(files.size(), 10u);
  for (const std::wstring& f : files)
    EXPECT_TRUE(ReadBytes(JoinPath(dir, f)) == ReadBytes(JoinPath(DistDir(), f))) << f << " differs from the build's";
  EXPECT_TRUE(DirExists(JoinPath(dir, L"Links\\Desktop\\En"))) << "empty data folders are made too";
  EXPECT_TRUE(FileExists(JoinPath(dir, L"uninstall.exe")));
  EXPECT_TRUE(FileExists(JoinPath(dir, L"help\\v_shell.chm")));
  TShortcutInfo link = ReadShortcut(MenuEntry());
  EXPECT_TRUE(link.Loaded);
  EXPECT_EQ(link.Target, JoinPath(dir, L"shellback.exe"));
  EXPECT_EQ(RegReadString(HKEY_LOCAL_MACHINE, kUninstallKey, L"InstallLocation"), dir);

  // The shell starts from the installed folder as the session's shell.
  ASSERT_TRUE(EndExplorer());
  TProcess shell = TProcess::Start(JoinPath(dir, L"v_shell.exe"), L"", dir);
  ASSERT_TRUE(WaitForWindow(TWindowFilter{L"TfrmTaskbar", std::nullopt, false, shell.Pid()}, 20000));
  const std::wstring log = JoinPath(dir, L"v_shell.log");
  EXPECT_TRUE(WaitFor([&] {
    auto text = ReadAnsiText(log);
    // "... done" follows once both registry values are written.
    return text && text->find(L"Set default shell: " + JoinPath(dir, L"v_shell.exe") + L"... done") != std::wstring::npos;
  }));
  const std::wstring registered = L"\"" + JoinPath(dir, L"v_shell.exe") + L"\"";
  ASSERT_EQ(RegReadString(HKEY_LOCAL_MACHINE, kWinlogon, L"Shell"), registered);

  // Uninstalling gives the session back first: the shell ends and the
  // standard shell is registered and started.
  TProcess uninstall = TProcess::Start(JoinPath(dir, L"uninstall.exe"), L"/S");
  EXPECT_TRUE(shell.WaitExit(30000)) << "the restore tool ends the running shell";
  EXPECT_TRUE(WaitFor([] { return !StandardExplorers().empty(); }, 10000)) << "explorer.exe is started";
  // Every file goes, but for the hook library while a program still has it
  // loaded (Wine keeps it in every process its hooks entered, this test's
  // own included, until the process ends): that one goes at the next restart.
  const std::wstring hooks = JoinPath(dir, L"trapline.dll");
  EXPECT_TRUE(WaitFor([&] {
    for (const std::wstring& f : files)
      if (FileExists(JoinPath(dir, f)) && !(f == L"trapline.dll" && GetModuleHandleW(hooks.c_str()))) return false;
    return !FileExists(JoinPath(dir, L"uninstall.exe")) && !FileExists(JoinPath(dir, L"v_shell.log")) &&
           !DirExists(JoinPath(dir, L"Links"));
  }, 30000)) << "the installed files are removed";
  // The uninstaller's last step.
  EXPECT_TRUE(WaitFor([] { return !RegReadString(HKEY_LOCAL_MACHINE, kUninstallKey, L"InstallLocation"); }, 10000));
  EXPECT_FALSE(FileExists(MenuEntry()));
  EXPECT_EQ(RegReadString(HKEY_LOCAL_MACHINE, kWinlogon, L"Shell"), L"explorer.exe");
  EXPECT_EQ(RegReadString(HKEY_CURRENT_USER, kWinlogon, L"Shell"), L"explorer.exe");
}
