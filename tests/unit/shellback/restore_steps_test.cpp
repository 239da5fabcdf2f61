/*
 * Runs RunRestore against fakes and checks which changes it makes and in what order. Each test
 * builds a TFakeShellSystem first and then a TFakeRestore around it. The two write to the same
 * Events vector, so registry writes, system.ini writes, launches and restore calls form a single
 * timeline. A test fills Settings, Metrics and Desktop before the call and compares the timeline
 * afterwards, either as a whole or by position.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "shellback/RestoreSteps.h"
#include "shellintegration/FakeShellSystem.h"

namespace {

// Records the restore steps into the shared event list of the shell fake.
class TFakeRestore : public IRestoreSystem {
public:
  // Binds to the shell's own vector and not to a copy, so the shell must be constructed before
  // this object and outlive it.
  explicit TFakeRestore(TFakeShellSystem& shell) : ev_(shell.Events) {}
  std::map<std::wstring, int> Settings;
  bool HasMetrics = true;
  // The last member is 8 | 2 = 10; with the hiding flag 8 cleared, 2 remains, which is the arrange
  // value the NT test expects to be written.
  TMinimizedMetrics Metrics{160, 2, 2, 8 | 2};
  std::wstring Desktop = L"C:\\U\\Desktop";

  std::optional<int> ReadWinSetting(const std::wstring& key) override {
    // Uses find and not operator[], because a missing setting must come back as nullopt; a default
    // of 0 would read as a saved black.
    auto it = Settings.find(key);
    return it == Settings.end() ? std::nullopt : std::optional<int>(it->second);
  }
  void SetSessionColors(const std::vector<int>& slots, const std::vector<TColor>& colors) override {
    std::wstring e = L"colors";
    for (size_t i = 0; i < slots.size(); ++i) e += L" " + std::to_wstring(slots[i]) + L":" + std::to_wstring(colors[i]);
    ev_.push_back(e);
  }
  // The metrics are copied out whatever HasMetrics says; only the return value tells the caller
  // whether they count.
  bool ReadMinimizedMetrics(TMinimizedMetrics& m) override { m = Metrics; return HasMetrics; }
  void WriteMinimizedMetrics(const TMinimizedMetrics& m) override {
    Metrics = m;
    ev_.push_back(L"metrics arrange=" + std::to_wstring(m.Arrange) + L" width=" + std::to_wstring(m.Width));
  }
  void SetWorkArea(const TWorkArea& a) override {
    ev_.push_back(L"workarea " + std::to_wstring(a.Left) + L"," + std::to_wstring(a.Top) + L"," +
                  std::to_wstring(a.Right) + L"," + std::to_wstring(a.Bottom));
  }
  std::wstring WindowsFolder() override { return L"C:\\Win Dir"; }
  void StartHidden(const std::wstring& cmd) override { ev_.push_back(L"start hidden " + cmd); }
  void RemoveShellHook() override { ev_.push_back(L"remove hook"); }
  void EndRunningShell() override { ev_.push_back(L"end shell"); }
  std::wstring DesktopFolder() override { return Desktop; }
  void RemoveFile(const std::wstring& path) override { ev_.push_back(L"delete file " + path); }

private:
  std::vector<std::wstring>& ev_;
};

const std::wstring kColorsPrefix = L"write HKCU\\Control Panel\\Colors:";

} // namespace

TEST(Restore, NtStepsInOrderWithSavedColours) {
  TFakeShellSystem shell;
  TFakeRestore sys(shell);
  // TitleText and HilightText are missing: left as the session has them,
  // never set to 0 (black).
  sys.Settings = {{L"ActiveTitle", 0x00336699}, {L"GradientActiveTitle", 0x00FFFFFF}, {L"Hilight", 0x000000FF},
                  {L"ScreenRight", 800}};
  // ScreenRight is saved above, yet the exact list below holds no workarea event: on NT the work
  // area is not touched.
  EXPECT_EQ(RunRestore(TPlatformFamily::NT, shell, sys), 0);
  const std::wstring winlogon = L"write HKLM\\" + std::wstring(kWinlogonKey) + L":Shell=explorer.exe";
  // Colours carry red in the low byte: 0x00336699 is 3368601 in decimal and becomes "153 102 51"
  // (0x99, 0x66, 0x33) in the registry. The session gets its colours in one call, the registry one
  // value per colour.
  EXPECT_EQ(shell.Events, (std::vector<std::wstring>{
                              L"colors 2:3368601 27:16777215 13:255",
                              kColorsPrefix + L"ActiveTitle=153 102 51",
                              kColorsPrefix + L"GradientActiveTitle=255 255 255",
                              kColorsPrefix + L"Hilight=255 0 0",
                              L"metrics arrange=2 width=160", // the hiding flag cleared, the rest as read
                              winlogon,
                              L"write HKCU\\" + std::wstring(kWinlogonKey) + L":Shell=explorer.exe",
                              L"start hidden \"C:\\Win Dir\\explorer.exe\"", // by full path, quoted
                              L"remove hook",
                              L"end shell",
                              L"delete file C:\\U\\Desktop\\Set default shell.lnk",
                          }));
  EXPECT_TRUE(shell.SystemIni.empty());
}

TEST(Restore, NineXRestoresTheWorkAreaAndSystemIni) {
  TFakeShellSystem shell;
  TFakeRestore sys(shell);
  sys.Metrics.Arrange = 2; // flag already clear: written back as read
  // Only two edges are saved, so the expected work area 10,0,1024,600 takes 0 and 1024 from
  // elsewhere. HilightText is a saved 0 and so is written as black, unlike a missing colour.
  sys.Settings = {{L"ScreenLeft", 10}, {L"ScreenBottom", 600}, {L"HilightText", 0}};
  RunRestore(TPlatformFamily::Win9x, shell, sys);
  // Gives an event's index, or Events.size() when it is absent. That is past every real index, so
  // EXPECT_LT fails if its left-hand event never happened.
  auto at = [&](const std::wstring& e) { return std::find(shell.Events.begin(), shell.Events.end(), e) - shell.Events.begin(); };
  EXPECT_LT(at(kColorsPrefix + L"HilightText=0 0 0"), at(L"metrics arrange=2 width=160"));
  // The + 1 demands that the work area follows the metrics directly, with nothing in between.
  EXPECT_EQ(at(L"metrics arrange=2 width=160") + 1, at(L"workarea 10,0,1024,600"));
  EXPECT_LT(at(L"workarea 10,0,1024,600"), at(L"system.ini boot/shell=explorer.exe"));
  EXPECT_LT(at(L"system.ini boot/shell=explorer.exe"), at(L"start hidden \"C:\\Win Dir\\explorer.exe\""));
  EXPECT_EQ(shell.Key(TRegRoot::LocalMachine, kWinlogonKey), nullptr);
}

TEST(Restore, NtLeavesMetricsAloneWhenNothingIsHiddenAndSkipsAnUnknownDesktop) {
  TFakeShellSystem shell;
  TFakeRestore sys(shell);
  sys.Metrics.Arrange = 0;
  sys.Desktop.clear();
  RunRestore(TPlatformFamily::NT, shell, sys); // no saved colour at all (no configuration file)
  // A null result shows that the Colors key was not even created, since the fake would keep a key
  // opened for creation although it is empty.
  EXPECT_EQ(shell.Key(TRegRoot::CurrentUser, L"Control Panel\\Colors"), nullptr);
  for (const std::wstring& e : shell.Events) {
    // rfind with position 0 can match only at the start, so this is a prefix test; 0 means that
    // the event begins with the word.
    EXPECT_NE(e.rfind(L"colors", 0), 0u) << "colours set with nothing saved";
    EXPECT_NE(e.rfind(L"metrics", 0), 0u) << "metrics written";
    EXPECT_NE(e.rfind(L"workarea", 0), 0u) << "work area touched on NT";
    EXPECT_NE(e.rfind(L"delete file", 0), 0u) << "deleted from the working folder";
  }
  // With the shortcut deletion skipped, ending the shell becomes the final step.
  EXPECT_EQ(shell.Events.back(), L"end shell");
}
