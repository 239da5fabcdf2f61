/*
 * Feeds keystrokes to HandleKeystroke one at a time and records what each of them asks to open.
 * The modifier bits and the pending mark of the Windows key live in Keyboard and pass from one
 * keystroke to the next, so the order of keys and of Type calls matters. The last test fills the
 * hot key table itself with CollectHotKeys, from pretend shortcut folders instead of the disk.
 */
#include <gtest/gtest.h>

#include <map>

#include "taskbar/HotKeys.h"

namespace {

// A first press has neither flag, an auto-repeat has only the was-down flag, and a release is
// marked by the released flag.
constexpr std::uint32_t kUp = TrapKeyReleased, kRepeat = TrapKeyWasDown;

struct Key {
  unsigned vk;
  std::uint32_t flags;
};

// Runs keystrokes and tells what they opened, as "start", "sysdm", "run" and
// "hot N" in order.
struct Keyboard {
  // This state outlives a Type call: a key left down in one call is still held in the next, until
  // its release is typed.
  std::uint8_t ModifierState = 0;
  bool WinKeyPending = false;
  std::vector<THotKeys> Table;
  std::vector<std::string> Opened;

  void Type(std::initializer_list<Key> keys) {
    for (const Key& k : keys) {
      TKeyActions a = HandleKeystroke(ModifierState, WinKeyPending, k.vk, k.flags, Table);
      if (a.OpenStartPanel) Opened.push_back("start");
      if (a.SystemProperties) Opened.push_back("sysdm");
      if (a.RunDialog) Opened.push_back("run");
      // Zero is a valid table index, so "no hot key" has to be a negative number.
      if (a.HotKey >= 0) Opened.push_back("hot " + std::to_string(a.HotKey));
    }
  }
};

TEST(HotKeys, ModifiersAreTrackedAndTheWindowsKeyOpensOncePerPress) {
  Keyboard kb;
  kb.Type({{kVkShift, 0}});
  EXPECT_EQ(kb.ModifierState, kModShift);
  kb.Type({{kVkShift, kUp}});
  EXPECT_EQ(kb.ModifierState, 0);
  EXPECT_TRUE(kb.Opened.empty());
  kb.Type({{kVkShift, 0}, {kVkControl, 0}, {kVkMenu, 0}, {kVkRWin, 0}});
  EXPECT_EQ(kb.ModifierState, kModShift | kModCtrl | kModAlt | kModWin);
  // Releasing the left key clears the shared bit although the right one is still held. This
  // release also gives the single "start", and the later release of the right key adds none.
  kb.Type({{kVkLWin, 0}, {kVkLWin, kUp}}); // both Windows keys share one bit
  EXPECT_EQ(kb.ModifierState, kModShift | kModCtrl | kModAlt);
  kb.Type({{kVkControl, kUp}, {kVkMenu, kUp}, {kVkShift, kUp}, {kVkRWin, kUp}});
  EXPECT_EQ(kb.ModifierState, 0);
  // The Windows key was the last one pressed: one opening for that press,
  // not one more for every key released after it.
  EXPECT_EQ(kb.Opened, (std::vector<std::string>{"start"}));
}

TEST(HotKeys, WindowsKeyAloneOpensTheStartPanelAtReleaseOnly) {
  // Each case starts with a fresh Keyboard and ends with every key released, so the modifier state
  // must be back at 0. Any other key pressed while the Windows key is held cancels the start
  // panel, even when that combination opens nothing, as with Windows + Shift + R.
  const struct {
    const char* what;
    std::initializer_list<Key> keys;
    std::vector<std::string> opened;
  } cases[] = {
      {"tap", {{kVkLWin, 0}, {kVkLWin, kUp}}, {"start"}},
      {"held with auto-repeat", {{kVkLWin, 0}, {kVkLWin, kRepeat}, {kVkLWin, kRepeat}, {kVkLWin, kUp}}, {"start"}},
      {"right Windows key", {{kVkRWin, 0}, {kVkRWin, kUp}}, {"start"}},
      {"Windows + R", {{kVkLWin, 0}, {'R', 0}, {'R', kUp}, {kVkLWin, kUp}}, {"run"}},
      {"Windows + Pause repeating", {{kVkLWin, 0}, {kVkPause, 0}, {kVkPause, kRepeat}, {kVkPause, kUp}, {kVkLWin, kUp}},
       {"sysdm"}},
      {"Windows + Shift + R is no Run dialog", {{kVkLWin, 0}, {kVkShift, 0}, {'R', 0}, {'R', kUp}, {kVkShift, kUp},
                                                 {kVkLWin, kUp}}, {}},
      {"R alone", {{'R', 0}, {'R', kUp}}, {}},
  };
  for (const auto& c : cases) {
    Keyboard kb;
    kb.Type(c.keys);
    EXPECT_EQ(kb.Opened, c.opened) << c.what;
    EXPECT_EQ(kb.ModifierState, 0) << c.what;
  }
}

TEST(HotKeys, ShortcutHotKeysMatchTheExactCombinationAndTheFirstEntryWins) {
  Keyboard kb;
  // The low byte of a key is the virtual key and the high byte holds the modifiers. 0x064E is
  // 0x4E, the letter N, with 0x06 for Ctrl and Alt; 0x0170 is key 0x70 with 0x01 for Shift.
  kb.Table = {{0x064E, L"first.lnk"}, {0x064E, L"second.lnk"}, {0x0170, L"f1.lnk"}, {0x0852, L"ext.lnk"}};
  kb.Type({{kVkControl, 0}, {kVkMenu, 0}, {'N', 0}, {'N', kRepeat}, {'N', kUp}});
  EXPECT_EQ(kb.Opened, (std::vector<std::string>{"hot 0"}));
  // Ctrl and Alt are still down from the call before, so adding Shift makes three modifiers, which
  // 0x064E must not match.
  kb.Type({{kVkShift, 0}, {'N', 0}, {'N', kUp}, {kVkShift, kUp}, {kVkMenu, kUp}, {kVkControl, kUp}});
  EXPECT_EQ(kb.Opened.size(), 1u) << "Ctrl+Alt+Shift+N is another combination";
  kb.Type({{kVkShift, 0}, {0x70, 0}, {0x70, kUp}, {kVkShift, kUp}});
  EXPECT_EQ(kb.Opened.back(), "hot 2");
  // Shift and 0x70 alone would match entry 2 again; the held Windows key is the only difference.
  kb.Type({{kVkLWin, 0}, {kVkShift, 0}, {0x70, 0}});
  EXPECT_EQ(kb.Opened.size(), 2u) << "a combination with Windows never matches a shortcut";
}

class FakeFolders : public IShortcutFolders {
public:
  // Keyed by allUsers: false is the user's own folder, true the one for all users. A missing entry
  // makes ProgramsFolder fail.
  std::map<bool, std::wstring> Paths;
  std::map<std::wstring, std::vector<TLinkEntry>> Links;
  std::map<std::wstring, std::uint16_t> Keys;

  bool ProgramsFolder(bool allUsers, std::wstring& path) override {
    auto it = Paths.find(allUsers);
    if (it == Paths.end()) return false;
    path = it->second;
    return true;
  }
  std::vector<TLinkEntry> ListLinks(const std::wstring& folder) override { return Links[folder]; }
  std::uint16_t ReadHotKey(const std::wstring& lnk) override { return Keys.count(lnk) ? Keys[lnk] : 0; }
};

TEST(HotKeys, CollectedFromTheUsersProgramsFolderThenAllUsers) {
  FakeFolders f;
  f.Paths[false] = L"C:\\u\\Programs";
  // One path ends in a backslash and the other does not; the full link paths expected below need
  // exactly one separator in both cases.
  f.Paths[true] = L"C:\\all\\Programs\\";
  f.Links[L"C:\\u\\Programs"] = {{L"a.lnk"}, {L"hidden.lnk", true}, {L"nokey.lnk"}, {L"b.lnk"}};
  f.Links[L"C:\\all\\Programs\\"] = {{L"c.lnk"}};
  // The hidden link has a key of its own, so its absence from the table can only come from the
  // hidden mark. The link nokey.lnk has no entry here, reads as 0 and is left out for that reason.
  f.Keys = {{L"C:\\u\\Programs\\a.lnk", 0x064E}, {L"C:\\u\\Programs\\hidden.lnk", 0x0641},
            {L"C:\\u\\Programs\\b.lnk", 0x0642}, {L"C:\\all\\Programs\\c.lnk", 0x0643}};
  // Collecting appends and keeps what the table already holds: 1 entry plus a, b and c gives 4.
  std::vector<THotKeys> table{{0x0350, L"from the desktop.lnk"}};
  CollectHotKeys(f, table);
  ASSERT_EQ(table.size(), 4u);
  EXPECT_EQ(table[1].Key, 0x064E);
  EXPECT_EQ(table[1].LinkPath, L"C:\\u\\Programs\\a.lnk");
  EXPECT_EQ(table[2].LinkPath, L"C:\\u\\Programs\\b.lnk");
  EXPECT_EQ(table[3].LinkPath, L"C:\\all\\Programs\\c.lnk");

  // An empty or unnamed user folder does not stop the all-users one.
  for (bool unnamed : {false, true}) {
    FakeFolders g = f;
    if (unnamed) g.Paths.erase(false);
    else g.Links[L"C:\\u\\Programs"].clear();
    std::vector<THotKeys> t;
    CollectHotKeys(g, t);
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].Key, 0x0643);
  }
}

} // namespace
