/*
 * Checks the menu tree apart from any real menu window: numbering items, finding and running them
 * by number, matching typed letters, and reaching named items through their form. AssignCommands
 * must run before FindCommand can find an item, and again after items change. Dispatch then runs
 * the handler of the item found.
 */
#include <gtest/gtest.h>

#include "ui/MenuItems.h"

namespace {

// File, a separator, a submenu with two items (one disabled), a hidden item, Exit.
struct TMenuFixture {
  TMenuItem root;
  std::vector<std::wstring> clicked;
  TMenuFixture() {
    // The handler holds the fixture's address, so a fixture must not be copied or moved once
    // built.
    auto click = [this](TMenuItem& i) { clicked.push_back(i.Caption); };
    root.Add(L"&Open", click);
    root.AddSeparator();
    TMenuItem& sub = root.Add(L"&Send to");
    sub.Add(L"&Mail", click);
    sub.Add(L"&Printer", click).Enabled = false;
    root.Add(L"Hidden", click).Visible = false;
    root.Add(L"E&xit", click);
  }
};

} // namespace

TEST(MenuItems, CommandsGoToVisibleEnabledLeavesAndFindTheirItems) {
  TMenuFixture f;
  // Three items qualify, Open, Mail and Exit, taking 100 to 102; the return value is the next free
  // number.
  EXPECT_EQ(f.root.AssignCommands(100), 103);
  EXPECT_EQ(f.root[0].Command(), 100);
  EXPECT_EQ(f.root[1].Command(), 0) << "separator";
  EXPECT_EQ(f.root[2].Command(), 0) << "submenu item";
  EXPECT_EQ(f.root[2][0].Command(), 101);
  EXPECT_EQ(f.root[2][1].Command(), 0) << "disabled";
  EXPECT_EQ(f.root[3].Command(), 0) << "hidden";
  EXPECT_EQ(f.root[4].Command(), 102);
  EXPECT_EQ(f.root.FindCommand(101), &f.root[2][0]);
  // 0 marks an item without a command, so looking it up must not return the separator.
  EXPECT_EQ(f.root.FindCommand(0), nullptr);
  EXPECT_EQ(f.root.FindCommand(999), nullptr);
  // A rebuild after a change numbers afresh.
  f.root[2][1].Enabled = true;
  // With Printer enabled the numbers run Open 1, Mail 2, Printer 3, Exit 4, so 5 is next.
  EXPECT_EQ(f.root.AssignCommands(1), 5);
  EXPECT_EQ(f.root.FindCommand(3)->Caption, L"&Printer");
}

// A handler that empties its own menu (the start panel clears its one menu
// before building the next) must not pull the item from under itself.
TEST(MenuItems, HandlerMayClearItsOwnMenu) {
  TMenuItem root;
  TMenuItem& sub = root.Add(L"Sub");
  std::wstring seen;
  sub.Add(L"Rebuild", [&](TMenuItem& self) {
    // This removes the running item from the tree, so Dispatch has to keep it alive until the
    // handler returns. The reference sub is dead from here on.
    root.Clear();
    seen = self.Caption; // still alive here
    root.Add(L"New");
  });
  root.AssignCommands(1);
  root.Dispatch(*root.FindCommand(1));
  EXPECT_EQ(seen, L"Rebuild");
  ASSERT_EQ(root.Count(), 1u);
  EXPECT_EQ(root[0].Caption, L"New");
  // An item of another tree is not run.
  TMenuItem other;
  bool ran = false;
  TMenuItem& stranger = other.Add(L"x", [&](TMenuItem&) { ran = true; });
  // Dispatch checks that the item belongs to this tree before running its handler.
  root.Dispatch(stranger);
  EXPECT_FALSE(ran);
}

TEST(MenuItems, MnemonicsOfOwnerDrawnItems) {
  EXPECT_EQ(MenuMnemonic(L"&Open"), L'O');
  EXPECT_EQ(MenuMnemonic(L"E&xit"), L'X');
  // A doubled ampersand is a literal one and is skipped, so the mnemonic comes from the single one
  // after it. Letters are returned in upper case, and 0 means there is none.
  EXPECT_EQ(MenuMnemonic(L"Save && &quit"), L'Q');
  EXPECT_EQ(MenuMnemonic(L"Tom && Jerry"), 0);
  EXPECT_EQ(MenuMnemonic(L"Trailing&"), 0);

  const std::vector<std::wstring> level = {L"&Copy", L"-", L"&Cut", L"&Paste", L"&Delete"};
  struct Case { wchar_t ch; int current; int index; bool execute; };
  // The search begins after the current item and wraps round. C belongs to both Copy and Cut, so
  // repeated presses move between 0 and 2 without executing. P has a single match and executes at
  // once, as does D even when it is already current.
  for (Case c : {Case{L'p', -1, 3, true}, Case{L'c', -1, 0, false}, Case{L'C', 0, 2, false},
                 Case{L'c', 2, 0, false}, Case{L'z', 1, -1, false}, Case{L'd', 4, 4, true}}) {
    TMenuCharResult r = MenuCharMatch(level, c.ch, c.current);
    EXPECT_EQ(r.Index, c.index) << char(c.ch) << " from " << c.current;
    EXPECT_EQ(r.Execute, c.execute) << char(c.ch) << " from " << c.current;
  }
  EXPECT_EQ(MenuCharMatch({}, L'a', -1).Index, -1);
}

TEST(MenuItems, NamedItemsAreComponentsOfTheirForm) {
  TComponent form(L"frmSettings", TComponentKind::Form, nullptr);
  auto item = std::make_unique<TMenuItem>(L"Add from run processes", L"miAddFromRunProcesses", &form);
  // Constructing the item with an owner registers it there; names are looked up without regard to
  // case.
  ASSERT_EQ(form.FindComponent(L"miaddfromrunprocesses"), item.get());
  const TProperty* caption = item->FindProperty(L"Caption");
  ASSERT_TRUE(caption);
  // Setting the property writes through to the item's own Caption field.
  caption->Set(TPropValue(std::wstring(L"Aus laufenden Prozessen")));
  EXPECT_EQ(item->Caption, L"Aus laufenden Prozessen");
  // A destroyed item must leave its form's list, or a later lookup would return a dangling
  // pointer.
  item.reset();
  EXPECT_EQ(form.FindComponent(L"miAddFromRunProcesses"), nullptr);
}
