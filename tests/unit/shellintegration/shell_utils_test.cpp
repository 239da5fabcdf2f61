/*
 * Checks the helpers for colours, paths, quoting, processes and shortcut headers by their exact
 * results. Most of them are plain functions fed with literals. The process helpers work on
 * TFakeProcesses instead, which offers a fixed list and module paths and notes each termination,
 * so the tests can tell which processes were ended and whether module paths were asked for. The
 * two platform families differ in where the full path of a process comes from: the list itself on
 * 9x, the module query on NT.
 */
#include <gtest/gtest.h>

#include <map>

#include "shellintegration/ShellUtils.h"

namespace {
// Red goes into the low byte and blue into the third: RGB3(1, 2, 3) is 0x030201. The shifts bind
// tighter than the | signs.
constexpr TColor RGB3(int r, int g, int b) { return TColor(r) | TColor(g) << 8 | TColor(b) << 16; }
} // namespace

TEST(ShellUtils, ColourArithmeticRoundsToNearestAndStaysInRange) {
  struct Case { TColor in; int percent; TColor darker, lighter; };
  const Case cases[] = {
      {RGB3(255, 255, 255), 60, RGB3(102, 102, 102), RGB3(255, 255, 255)},
      {RGB3(0, 0, 0), 60, RGB3(0, 0, 0), RGB3(153, 153, 153)},
      {RGB3(0xFF, 0xB9, 0xB9), 60, RGB3(102, 74, 74), RGB3(255, 227, 227)}, // 185*0.6 = 111 -> 74; 70*0.6 = 42
      {RGB3(1, 3, 5), 50, RGB3(0, 1, 2), RGB3(128, 129, 130)},             // halves round away from zero
      {RGB3(10, 20, 30), 0, RGB3(10, 20, 30), RGB3(10, 20, 30)},
      {RGB3(10, 20, 30), 100, RGB3(0, 0, 0), RGB3(255, 255, 255)},
      {RGB3(10, 20, 30), 250, RGB3(0, 0, 0), RGB3(255, 255, 255)},          // clamped, no wrap-around
      {0xFF000000u | RGB3(200, 100, 50), 10, RGB3(180, 90, 45), RGB3(206, 116, 71)},
  };
  // It is the change that is rounded, not the result. For 1 at 50 percent the change 0.5 becomes
  // 1, so darkening gives 0; lightening adds 254 * 0.5 = 127 and gives 128. In the last row 55 *
  // 0.1 = 5.5 becomes 6, so 200 lightens to 206, and the 0xFF in the top byte is gone from both
  // results.
  for (const Case& c : cases) {
    // std::hex would stay in force for the percentage, hence the switch back to std::dec.
    EXPECT_EQ(DarkenColor(c.in, c.percent), c.darker) << std::hex << c.in << " " << std::dec << c.percent;
    EXPECT_EQ(LightenColor(c.in, c.percent), c.lighter) << std::hex << c.in << " " << std::dec << c.percent;
  }
}

TEST(ShellUtils, FixedTextForms) {
  EXPECT_EQ(ColorToRegistryText(0x00336699), L"153 102 51");
  EXPECT_EQ(ColorToRegistryText(0), L"0 0 0");
  EXPECT_EQ(CaptionOrPlaceholder(L""), L"???");
  EXPECT_EQ(CaptionOrPlaceholder(L"Notepad"), L"Notepad");
  EXPECT_EQ(LowerPath(L"C:\\WINDOWS\\Explorer.EXE"), L"c:\\windows\\explorer.exe");
}

TEST(ShellUtils, PathsAndQuoting) {
  // A folder with a trailing backslash must not end up with two of them.
  EXPECT_EQ(AppendPathName(L"C:\\x\\", L"y"), L"C:\\x\\y");
  EXPECT_EQ(AppendPathName(L"C:\\x", L"y"), L"C:\\x\\y");

  EXPECT_EQ(QuoteIfBlank(L"explorer.exe"), L"explorer.exe");
  EXPECT_EQ(QuoteIfBlank(L"C:\\Velmora\\v_shell.exe"), L"C:\\Velmora\\v_shell.exe");
  EXPECT_EQ(QuoteIfBlank(L"C:\\Program Files\\Velmora\\v_shell.exe"), L"\"C:\\Program Files\\Velmora\\v_shell.exe\"");
  // Text already in quotes is left alone, so quoting twice does no harm.
  EXPECT_EQ(QuoteIfBlank(L"\"C:\\Program Files\\v.exe\""), L"\"C:\\Program Files\\v.exe\"");
  EXPECT_EQ(RestoreToolCommand(L"C:\\Program Files\\Velmora"), L"\"C:\\Program Files\\Velmora\\shellback.exe\"");
  // Unlike QuoteIfBlank, this command is quoted even though its path holds no blank.
  EXPECT_EQ(RestoreToolCommand(L"D:\\vs\\"), L"\"D:\\vs\\shellback.exe\"");
}

namespace {

// Ending a process does not take it out of List, so a later call finds it again and the tests can
// repeat a kill on the same data.
class TFakeProcesses : public IProcessTable {
public:
  std::vector<TProcessListEntry> List;
  std::map<std::uint32_t, std::wstring> Modules;
  std::map<std::uint32_t, bool> TerminateResult; // default: success
  std::vector<std::pair<std::uint32_t, unsigned>> Terminated;
  int ModuleQueries = 0;

  std::vector<TProcessListEntry> Snapshot() override { return List; }
  std::wstring MainModulePath(std::uint32_t pid) override {
    ++ModuleQueries;
    auto it = Modules.find(pid);
    return it == Modules.end() ? L"" : it->second;
  }
  bool Terminate(std::uint32_t pid, unsigned code) override {
    // Noted before the result is looked up, so failed attempts count as well.
    Terminated.push_back({pid, code});
    auto it = TerminateResult.find(pid);
    return it == TerminateResult.end() || it->second;
  }
};

} // namespace

TEST(KillProcess, NtEndsEveryMatchCaseBlindAndReportsTheLastTermination) {
  TFakeProcesses p;
  p.List = {{4, L"System"}, {10, L"explorer.exe"}, {11, L"notepad.exe"}, {12, L"EXPLORER.EXE"}};
  EXPECT_TRUE(KillProcess(TPlatformFamily::NT, p, L"EXPLORER.EXE"));
  // Matches are ended in list order, each with exit code 1; the processes with other names are
  // left out.
  EXPECT_EQ(p.Terminated, (std::vector<std::pair<std::uint32_t, unsigned>>{{10, 1}, {12, 1}}));
  EXPECT_EQ(p.ModuleQueries, 0); // a bare name never needs the module paths

  p.Terminated.clear();
  p.TerminateResult[12] = false;
  EXPECT_FALSE(KillProcess(TPlatformFamily::NT, p, L"explorer.exe")); // the last one failed
  // Assigning replaces the whole map, so process 12 is back to the default success and only
  // process 10, the earlier one, fails.
  p.TerminateResult = {{10, false}};
  EXPECT_TRUE(KillProcess(TPlatformFamily::NT, p, L"explorer.exe")); // the last one succeeded

  p.Terminated.clear();
  EXPECT_FALSE(KillProcess(TPlatformFamily::NT, p, L"calc.exe"));
  // An empty name matches nothing, rather than everything.
  EXPECT_FALSE(KillProcess(TPlatformFamily::NT, p, L""));
  EXPECT_TRUE(p.Terminated.empty());
}

TEST(KillProcess, FullPathMatchesOnBothFamilies) {
  TFakeProcesses p;
  // Both entries have the same name, so only the module path can tell them apart on NT.
  p.List = {{10, L"explorer.exe"}, {11, L"explorer.exe"}};
  p.Modules = {{10, L"C:\\Windows\\explorer.exe"}, {11, L"C:\\Other\\explorer.exe"}};
  EXPECT_TRUE(KillProcess(TPlatformFamily::NT, p, L"c:\\windows\\EXPLORER.exe"));
  EXPECT_EQ(p.Terminated.size(), 1u);
  EXPECT_EQ(p.Terminated[0].first, 10u);

  // 9x: the list itself holds full paths; its file name part matches a bare name.
  TFakeProcesses q;
  q.List = {{1, L"C:\\WINDOWS\\EXPLORER.EXE"}, {2, L"C:\\WINDOWS\\KERNEL32.DLL"}};
  EXPECT_TRUE(KillProcess(TPlatformFamily::Win9x, q, L"explorer.exe"));
  EXPECT_TRUE(KillProcess(TPlatformFamily::Win9x, q, L"c:\\windows\\explorer.exe"));
  // One termination from each of the two calls, both for process 1; the bare name and the full
  // path find the same entry.
  EXPECT_EQ(q.Terminated.size(), 2u);
  EXPECT_EQ(q.ModuleQueries, 0);
}

TEST(ModuleName, NineXTakesTheListEntryNtTheFirstModule) {
  TFakeProcesses p;
  // The list and the module table give different paths for process 7, so each result shows which
  // source was used. Both come back in lower case.
  p.List = {{7, L"C:\\WINDOWS\\NOTEPAD.EXE"}};
  p.Modules = {{7, L"C:\\Windows\\System32\\Notepad.exe"}};
  EXPECT_EQ(ModuleNameOfProcess(TPlatformFamily::Win9x, p, 7), L"c:\\windows\\notepad.exe");
  EXPECT_EQ(ModuleNameOfProcess(TPlatformFamily::Win9x, p, 8), L"");
  EXPECT_EQ(ModuleNameOfProcess(TPlatformFamily::NT, p, 7), L"c:\\windows\\system32\\notepad.exe");
  EXPECT_EQ(ModuleNameOfProcess(TPlatformFamily::NT, p, 8), L"");
}

TEST(ShellUtils, ShowCommandFromTheShortcutHeader) {
  std::string head(0x4C, '\0');
  const unsigned char id[] = {0x4C, 0, 0, 0, 0x01, 0x14, 0x02, 0, 0, 0, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0x46};
  // The rest of the 0x4C bytes stays zero; the loop below changes only the byte at 0x3C.
  for (size_t i = 0; i < sizeof id; ++i) head[i] = char(id[i]);
  // Pairs of stored and expected values: 1, 3 and 7 are passed through, while 2 and 0 fall back to
  // 1.
  for (auto [stored, expected] : {std::pair{1, 1}, {3, 3}, {7, 7}, {2, 1}, {0, 1}}) {
    head[0x3C] = char(stored);
    EXPECT_EQ(LinkShowCommand(head), expected) << stored;
  }
  // 0x40 bytes still include the show command at 0x3C, yet a header that is cut short is refused
  // as a whole.
  EXPECT_EQ(LinkShowCommand(head.substr(0, 0x40)), std::nullopt);
  // Changes a single byte of the identification (0x14 before), which is enough for the full-length
  // header to be rejected.
  head[5] = 0x15;
  EXPECT_EQ(LinkShowCommand(head), std::nullopt);
}
