#include <gtest/gtest.h>

#include <vector>

#include "trapline/TrapTranslate.h"

TEST(TrapTranslate, ShellHookNoticesBecomeTheContractsEvents) {
  struct Case {
    unsigned notice;
    int event;
  } cases[] = {
      {1, TrapWindowCreated},       {2, TrapWindowDestroyed},  {4, TrapWindowActivated},
      {0x8004, TrapWindowActivated}, // a full-screen program activated
      {6, TrapWindowRedraw},        {0x8006, TrapWindowRedraw}, // flashing
      {13, TrapWindowDestroyed},    {14, TrapWindowCreated},   // a hung window and its stand-in
      {3, 0},                       {5, 0},                    // activate shell window; minimise rectangle (no window)
      {7, 0},  {8, 0}, {10, 0}, {11, 0}, {12, 0}, {16, 0},      // task manager, language, end task, ..., app command
      {0x8001, 0},                  {0x8002, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ShellEventFromShellHook(c.notice), c.event) << c.notice;
}

TEST(TrapTranslate, KeyFlagsFollowTheKeyboardMessage) {
  EXPECT_EQ(KeyMessageFlags(false, false, 0x1E, false, false), 0x001E0001u);
  EXPECT_EQ(KeyMessageFlags(false, true, 0x1E, false, false), 0x401E0001u) << "auto-repeat";
  EXPECT_EQ(KeyMessageFlags(true, true, 0x1E, false, false), 0xC01E0001u);
  EXPECT_EQ(KeyMessageFlags(true, false, 0x15B, true, true), 0xE15B0001u)
      << "scan code cut to a byte, extended and Alt bits";
  EXPECT_EQ(CommonKey(kVkRControl), kVkControl);
  EXPECT_EQ(CommonKey(kVkLWin), kVkLWin);
}

TEST(TrapTranslate, MissedModifierReleasesAreFoundBeforeTheNextKey) {
  TKeysDown keys;
  for (unsigned vk : {kVkLWin, kVkLControl, kVkRMenu, unsigned('A')}) keys.Set(vk, true, 0xFFFFFF00u);
  const std::uint32_t later = 0xFFFFFF00u + kTrapKeySettleMs; // across the counter's wrap
  std::vector<unsigned> system = {kVkLControl}; // what the system says is still down
  auto isDown = [&](unsigned vk) {
    for (unsigned d : system)
      if (d == vk) return true;
    return false;
  };
  std::vector<unsigned> missed;
  // Just down: the system's state may still trail the hook.
  keys.ForgetMissedReleases('B', later - 1, isDown, [&](unsigned vk) { missed.push_back(vk); });
  EXPECT_TRUE(missed.empty()) << "a modifier that went down a moment ago is not compared";
  // The key being reported now is left alone, whatever the system says of it.
  keys.ForgetMissedReleases(kVkRMenu, later, isDown, [&](unsigned vk) { missed.push_back(vk); });
  EXPECT_EQ(missed, (std::vector<unsigned>{kVkLWin}));
  EXPECT_FALSE(keys.Down(kVkLWin));
  EXPECT_TRUE(keys.Down(kVkLControl));
  EXPECT_TRUE(keys.Down(kVkRMenu));
  EXPECT_TRUE(keys.Down('A')) << "only modifiers are compared";
  missed.clear();
  keys.ForgetMissedReleases('B', later, isDown, [&](unsigned vk) { missed.push_back(vk); });
  EXPECT_EQ(missed, (std::vector<unsigned>{kVkRMenu}));
  missed.clear();
  keys.ForgetMissedReleases('B', later, isDown, [&](unsigned vk) { missed.push_back(vk); });
  EXPECT_TRUE(missed.empty()) << "each missed release is reported once";

  keys.ForgetAllButModifiers();
  EXPECT_FALSE(keys.Down('A')) << "a new hook knows no held letters";
  EXPECT_TRUE(keys.Down(kVkLControl)) << "modifiers stay until the system says otherwise";
}
