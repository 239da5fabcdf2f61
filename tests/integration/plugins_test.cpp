// The plug-in loader against real libraries: the test is the host; and the
// shell loading plug-ins that overflow the stack. The test plug-ins
// (tests/integration/plugins) append every call the host makes to
// "<library>.calls".
#include <gtest/gtest.h>

#include "plugins/PluginMenuTree.h"
#include "plugins/win/PluginLibrariesWin.h"
#include "startup/win/OsServicesWin.h"
#include "testbench/Bench.h"

namespace {

class PluginLoader : public ::testing::Test {
protected:
  void SetUp() override {
    dir_ = JoinPath(L"C:\\vtest", CurrentTestName());
    DeleteTree(dir_);
    ASSERT_TRUE(MakeDirs(Folder()));
    for (const wchar_t* name : {L"recorder", L"noinfo", L"noinit", L"initfail", L"faultinit"})
      ASSERT_TRUE(CopyFileW(JoinPath(ToolsDir(), std::wstring(L"plugins\\") + name + L".plg").c_str(),
                            Path(name).c_str(), FALSE))
          << name;
    ASSERT_TRUE(CopyFileW(JoinPath(DistDir(), L"Plugins\\MenuSample.plg").c_str(), Path(L"MenuSample").c_str(), FALSE));
  }
  std::wstring Folder() const { return JoinPath(dir_, L"Plugins"); }
  std::wstring Path(const std::wstring& name) const { return JoinPath(Folder(), name + L".plg"); }
  std::vector<std::wstring> Calls(const std::wstring& name) const { return ReadAnsiLines(Path(name) + L".calls"); }
  std::wstring ErrorOf(const std::function<void()>& f) {
    try {
      f();
    } catch (const EPluginError& e) {
      return ExceptionMessage(e);
    }
    return L"(no error)";
  }

  TWinPluginLibraries libs_;
  std::wstring dir_;
};

} // namespace

TEST_F(PluginLoader, ErrorsCarryTheSystemTextsAndThePluginsOwn) {
  TPluginManager m(libs_, Folder());
  TPluginDetails info;
  EXPECT_EQ(ErrorOf([&] { m.ReadPluginInfo(Path(L"missing"), info); }), SystemErrorMessage(2));
  EXPECT_EQ(ErrorOf([&] { m.ReadPluginInfo(Path(L"noinfo"), info); }), SystemErrorMessage(127));
  ASSERT_TRUE(WriteBytes(Path(L"text"), "not a library"));
  EXPECT_NE(ErrorOf([&] { m.LoadPlugin(Path(L"text")); }), L"(no error)");

  // Listed, but not loadable.
  ASSERT_TRUE(m.ReadPluginInfo(Path(L"noinit"), info));
  EXPECT_EQ(info.PluginName, L"noinit");
  EXPECT_EQ(ErrorOf([&] { m.LoadPlugin(Path(L"noinit")); }), SystemErrorMessage(127));

  EXPECT_EQ(ErrorOf([&] { m.LoadPlugin(Path(L"initfail")); }), L"Test plug-in: Init refused");
  EXPECT_EQ(Calls(L"initfail"), (std::vector<std::wstring>{L"FreeMemory 1", L"Init", L"FreeMemory 2", L"Done"}));
  EXPECT_TRUE(m.PluginList().empty());

  // A plug-in outside the folder is never loaded, not even by its full path.
  EXPECT_NE(ErrorOf([&] { m.LoadPlugin(JoinPath(ToolsDir(), L"plugins\\recorder.plg")); }).find(L"Plug-ins are loaded from"),
            std::wstring::npos);
}

TEST_F(PluginLoader, AFaultInsideAPluginIsReportedAndThePluginUnloaded) {
  TPluginManager m(libs_, Folder());
  std::wstring text = ErrorOf([&] { m.LoadPlugin(Path(L"faultinit")); });
  EXPECT_EQ(text.rfind(L"Access violation at address ", 0), 0u) << text;
  EXPECT_NE(text.find(L"in module 'faultinit.plg'. Read of address 0000"), std::wstring::npos) << text;
  EXPECT_EQ(Calls(L"faultinit"), (std::vector<std::wstring>{L"FreeMemory 1", L"Init", L"Done"}));
  EXPECT_TRUE(m.PluginList().empty());

  // The host goes on: a good plug-in loads, and a fault in its handler is
  // caught the same way.
  ASSERT_TRUE(m.LoadPlugin(Path(L"recorder")));
  text = ErrorOf([&] { m.PluginMenuClick(L"recorder", 13); });
  EXPECT_NE(text.find(L"Access violation"), std::wstring::npos) << text;
  EXPECT_TRUE(m.PluginList().empty());
  EXPECT_EQ(Calls(L"recorder").back(), L"Done");
  for (int i = 0; i < 3; ++i) EXPECT_NE(ErrorOf([&] { m.LoadPlugin(Path(L"faultinit")); }), L"(no error)");
}

TEST_F(PluginLoader, EveryStackOverflowInsideAPluginIsCaught) {
  // Each overflow uses up the stack's guard page; the next one is caught only
  // when it was put back (without, the process ends at the second).
  ASSERT_TRUE(CopyFileW(JoinPath(ToolsDir(), L"plugins\\overflowinit.plg").c_str(), Path(L"deep").c_str(), FALSE));
  TPluginManager m(libs_, Folder());
  for (int i = 0; i < 3; ++i) {
    const std::wstring text = ErrorOf([&] { m.LoadPlugin(Path(L"deep")); });
    EXPECT_EQ(text.rfind(L"Stack overflow (code C00000FD) at address ", 0), 0u) << text;
    EXPECT_NE(text.find(L"in module 'deep.plg'"), std::wstring::npos) << text;
  }
  EXPECT_TRUE(m.PluginList().empty());
  // The host goes on as before.
  ASSERT_TRUE(m.LoadPlugin(Path(L"recorder")));
  m.PluginMenuClick(L"recorder", 7);
  EXPECT_EQ(Calls(L"recorder").back(), L"Action 7 514");
}

TEST_F(PluginLoader, MenuClicksAndTheCallbackThroughRealLibraries) {
  TPluginManager m(libs_, Folder());
  TPluginDetails info;
  ASSERT_TRUE(m.ReadPluginInfo(Path(L"recorder"), info));
  EXPECT_EQ(info.Description, L"Test plug-in");
  EXPECT_EQ(PluginVersionText(info.Version), L"2.0.1.3");

  ASSERT_TRUE(m.LoadPlugin(Path(L"recorder")));
  ASSERT_TRUE(m.LoadPlugin(Path(L"MenuSample")));
  auto tree = BuildPluginMenuTree(m.GetPluginMenu(L"recorder"));
  ASSERT_EQ(tree.size(), 3u);
  EXPECT_EQ(tree[0].Children[0].Item.Caption, L"B");
  EXPECT_EQ(tree[1].Children[0].Item.ID, 7u);

  m.PluginMenuClick(L"recorder", 7);
  EXPECT_EQ(Calls(L"recorder").back(), L"Action 7 514");
  m.PluginMenuClick(L"recorder", 2); // renames C through the callback
  EXPECT_EQ(m.GetPluginMenu(L"recorder")[2].Caption, L"C changed");

  // The sample counts clicks into a caption and an icon of its own.
  m.PluginMenuClick(L"Sample menu", 3);
  m.PluginMenuClick(L"Sample menu", 3);
  auto sample = m.GetPluginMenu(L"Sample menu");
  EXPECT_EQ(sample[3].Caption, L"Clicked 2 times");
  EXPECT_NE(sample[3].Icon, 0u);

  m.UnloadAllPlugins();
  EXPECT_EQ(Calls(L"recorder").back(), L"Done");
  EXPECT_EQ(GetModuleHandleW(Path(L"recorder").c_str()), nullptr) << "a cleanly unloaded library is released";
}

namespace {

// The shell's message window that reports a plug-in's failure to load with
// a text starting with text.
bool LoadErrorShown(DWORD pid, const std::wstring& plugin, const std::wstring& text) {
  for (HWND w : FindTopWindows(TWindowFilter{L"TfrmShowMessTransp", std::nullopt, false, pid, true}))
    if (FindChildByTextPrefix(w, L"Error plugin '" + plugin + L"' loading ...") && FindChildByTextPrefix(w, text))
      return true;
  return false;
}

} // namespace

TEST(PluginsInTheShell, EveryStackOverflowIsReportedAndTheShellLives) {
  // Two plug-ins whose Init overflows the stack, loaded one after the other
  // at start; the second overflow needs the guard page the first used up.
  TShellRun run;
  for (const wchar_t* name : {L"deep1", L"deep2"}) {
    ASSERT_TRUE(run.SeedCopy(JoinPath(ToolsDir(), L"plugins\\overflowinit.plg"), std::wstring(L"Plugins\\") + name + L".plg"));
    ASSERT_TRUE(run.SeedIni(L"Plugins", std::wstring(name) + L".plg", L"1"));
  }
  ASSERT_TRUE(run.Start());
  const bool made = run.WaitForFormsMade(30000);
  ASSERT_TRUE(run.Process().Running()) << "the shell ended";
  ASSERT_TRUE(made) << "the shell's window thread stopped during its start";
  const DWORD pid = run.Process().Pid();
  for (const wchar_t* name : {L"deep1", L"deep2"}) {
    EXPECT_TRUE(WaitFor([&] { return LoadErrorShown(pid, name, L"Stack overflow"); }, 10000)) << name;
    const auto calls = ReadAnsiLines(run.PathOf(std::wstring(L"Plugins\\") + name + L".plg.calls"));
    EXPECT_EQ(calls, (std::vector<std::wstring>{L"FreeMemory 1", L"FreeMemory 1", L"Init", L"Done"})) << name;
  }
  SaveScreenshot();
  EXPECT_TRUE(SendWithTimeout(run.Taskbar(), WM_NULL).has_value()) << "the shell answers";
  EXPECT_TRUE(run.Stop()) << "the shell ends normally";
}
