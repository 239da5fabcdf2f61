/*
 * Runs the tray icon table against a fake panel and checks both sides after each request: the
 * entries the table keeps and the images it told the panel to show. Tests send records through
 * Add, Modify and Delete, which pass the table's outcome to Apply; that plays the window's part by
 * updating the width, layout count and log. Entry n and image n must stay in step, since mouse
 * input reaches an owner through the image's index. One test skips Apply and sends raw message
 * bytes instead.
 */
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

#include "tray/TrayBlocks.h"
#include "tray/TrayIcons.h"

namespace {

// The panel as the table drives it: one image per slot with its picture (the
// record's icon handle) and hint.
class TFakePanel : public ITrayPanel {
public:
  struct Image {
    std::uint32_t Picture = 0;
    std::wstring Hint;
  };
  // The owners that count as live windows; any other handle, such as 0x999, is dead.
  std::set<std::uint32_t> Windows{0x100, 0x200, 0x300};
  std::vector<Image> Images;
  bool FailAdd = false, FailIcon = false;

  bool IsWindow(std::uint32_t w) override { return Windows.count(w) > 0; }
  void AddImage(int index) override {
    // Throws before the image list changes, as a failed window creation would, so no half-made
    // image is left behind.
    if (FailAdd) throw std::runtime_error("out of windows");
    // Images are appended one at a time, so a new index must equal the current count.
    EXPECT_EQ(index, int(Images.size()));
    Images.emplace_back();
  }
  void SetImageIcon(int index, const TTrayRecord& r) override {
    if (FailIcon) throw std::runtime_error("bad icon");
    Images.at(index).Picture = r.IconHandle;
  }
  void SetImageHint(int index, const std::wstring& hint) override { Images.at(index).Hint = hint; }
  // Copies and leaves the source in place. Closing a gap therefore takes a move for each later
  // slot, then the removal of the last image.
  void MoveImageContent(int from, int to) override { Images.at(to) = Images.at(from); }
  void RemoveLastImage() override { Images.pop_back(); }
};

// The default flags, 7, are Windows' message, icon and tip bits together, so a plain record sets
// all three.
TTrayRecord Rec(std::uint32_t owner, std::uint32_t id, std::uint32_t icon = 0, std::wstring tip = L"",
                std::uint32_t callback = 0x8000, std::uint32_t flags = 7) {
  TTrayRecord r;
  r.OwnerWnd = owner;
  r.IconID = id;
  r.IconHandle = icon;
  r.Tip = std::move(tip);
  r.CallbackMessage = callback;
  r.Flags = flags;
  return r;
}

// The table with what the window side does with each outcome: the panel's
// width, the task buttons' layouts and the log.
class TrayIcons : public ::testing::Test {
protected:
  TFakePanel panel;
  TTrayIconTable table{panel};
  // The tests see 14 + 20 * n for n icons (14, 34, 54, 74). 18 is none of these, so it shows that
  // no count change has been applied yet.
  int width = 18; // what the taskbar form gives the panel
  int layouts = 0;
  std::vector<std::wstring> lines;

  // The table has already changed when its outcome arrives, so its size here is the new count. Log
  // lines pile up over the whole test, which lets a test compare them in order.
  bool Apply(const TTrayOutcome& o) {
    if (o.CountChanged) {
      width = TrayPanelWidth(int(table.TrayInfo().size()));
      ++layouts;
    }
    lines.insert(lines.end(), o.LogLines.begin(), o.LogLines.end());
    return o.Answer;
  }
  bool Add(const TTrayRecord& r) { return Apply(table.NewTrayIcon(r)); }
  bool Modify(const TTrayRecord& r) { return Apply(table.ModifyTrayIcon(r)); }
  bool Delete(const TTrayRecord& r) { return Apply(table.DeleteTrayIcon(r)); }
};

} // namespace

TEST_F(TrayIcons, AddKeysOnOwnerAndIdAndRefusesDuplicatesAndDeadOwners) {
  EXPECT_TRUE(Add(Rec(0x100, 1, 11, L"A")));
  EXPECT_FALSE(Add(Rec(0x100, 1, 12, L"again")));
  EXPECT_TRUE(Add(Rec(0x100, 2))) << "same owner, other id";
  EXPECT_TRUE(Add(Rec(0x200, 1))) << "same id, other owner";
  EXPECT_FALSE(Add(Rec(0xFFFFFFFF, 5)));
  EXPECT_FALSE(Add(Rec(0x999, 5))) << "not a window";
  ASSERT_EQ(table.TrayInfo().size(), 3u);
  // Still 11, not 12: the refused duplicate did not touch the picture of the first entry.
  EXPECT_EQ(panel.Images[0].Picture, 11u);
  EXPECT_EQ(panel.Images[0].Hint, L"A");
  // Three icons: 14 + 3 * 20. The three refused adds contributed nothing.
  EXPECT_EQ(width, 74);
  // Entries keep the order in which they were added, so the third accepted one is at index 2.
  EXPECT_EQ(table.FindIcon(Rec(0x200, 1)), 2);
  EXPECT_EQ(table.FindIcon(Rec(0x200, 2)), -1);
  EXPECT_TRUE(lines.empty());
}

TEST_F(TrayIcons, ModifyChangesOnlyWhatItsFlagsNameAndAddsWhenAbsent) {
  EXPECT_TRUE(Modify(Rec(0x100, 1, 11, L"first", 0x8001))) << "absent: added";
  EXPECT_FALSE(Modify(Rec(0x999, 1))) << "absent with a dead owner: the add's answer";
  ASSERT_EQ(table.TrayInfo().size(), 1u);

  // With no flags set, the call succeeds but the new picture, hint and callback are all ignored.
  EXPECT_TRUE(Modify(Rec(0x100, 1, 22, L"second", 0x8002, 0)));
  EXPECT_EQ(panel.Images[0].Picture, 11u);
  EXPECT_EQ(panel.Images[0].Hint, L"first");
  EXPECT_EQ(table.TrayInfo()[0].CallbackMessage, 0x8001u);

  struct Step {
    std::uint32_t flags;
    std::uint32_t picture;
    const wchar_t* hint;
    std::uint32_t callback;
  };
  // Each row sends the values it then expects, building on the row before. The last one also sets
  // bit 0x10, which must not stop the other three from taking effect.
  const Step steps[] = {
      {kTrayFlagIcon, 30, L"first", 0x8001},
      {kTrayFlagTip, 30, L"tip 40", 0x8001},
      {kTrayFlagMessage, 30, L"tip 40", 0x8040},
      {kTrayFlagIcon | kTrayFlagTip | kTrayFlagMessage | 0x10, 40, L"all", 0x8050},
  };
  for (const Step& s : steps) {
    EXPECT_TRUE(Modify(Rec(0x100, 1, s.picture, s.hint, s.callback, s.flags)));
    EXPECT_EQ(panel.Images[0].Picture, s.picture);
    EXPECT_EQ(panel.Images[0].Hint, s.hint);
    EXPECT_EQ(table.TrayInfo()[0].CallbackMessage, s.callback);
  }
  EXPECT_EQ(layouts, 1) << "only the modify that added the icon changed the row";
}

TEST_F(TrayIcons, DeleteMovesLaterEntriesDownAndShrinksThePanel) {
  EXPECT_FALSE(Delete(Rec(0x100, 1))) << "absent";
  EXPECT_EQ(layouts, 0) << "a refused delete changes nothing";
  Add(Rec(0x100, 1, 11, L"A", 0x8001));
  Add(Rec(0x200, 1, 22, L"B", 0x8002));
  Add(Rec(0x300, 1, 33, L"C", 0x8003));
  // Three by now, one for each add.
  const int layoutsBefore = layouts;
  // Removing index 0 shifts B to 0 and C to 1, then drops the third image, leaving 14 + 2 * 20 =
  // 54 for the width.
  EXPECT_TRUE(Delete(Rec(0x100, 1)));
  ASSERT_EQ(panel.Images.size(), 2u);
  EXPECT_EQ(panel.Images[0].Picture, 22u);
  EXPECT_EQ(panel.Images[0].Hint, L"B");
  EXPECT_EQ(panel.Images[1].Hint, L"C");
  EXPECT_EQ(width, 54);
  EXPECT_EQ(layouts, layoutsBefore + 1);
  // The first image now reaches B's owner.
  auto c = table.MouseCallback(0, TTrayMouseEvent::Up, TTrayMouseButton::Left);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->OwnerWnd, 0x200u);
  EXPECT_EQ(c->Message, 0x8002u);

  // C is found by its key although its index has changed from 2 to 1.
  EXPECT_TRUE(Delete(Rec(0x300, 1)));
  EXPECT_TRUE(Delete(Rec(0x200, 1)));
  EXPECT_TRUE(panel.Images.empty());
  EXPECT_EQ(width, 14);
}

// Whether the owner is a live window matters when an icon is added. Finding, modifying and
// deleting an existing entry go by its key, so an icon whose program has died can still be
// removed.
TEST_F(TrayIcons, EntriesOfVanishedOwnersStayUntilDeleted) {
  Add(Rec(0x100, 1));
  panel.Windows.clear();
  EXPECT_EQ(table.FindIcon(Rec(0x100, 1)), 0);
  EXPECT_TRUE(Modify(Rec(0x100, 1, 5, L"", 0, kTrayFlagIcon)));
  EXPECT_TRUE(Delete(Rec(0x100, 1)));
}

TEST_F(TrayIcons, PanelErrorsAreLoggedUnderTheOperationsName) {
  // A failed AddImage refuses the icon and leaves the table empty, so entries and images still
  // match in number.
  panel.FailAdd = true;
  EXPECT_FALSE(Add(Rec(0x100, 1))) << "no image, no icon";
  EXPECT_TRUE(table.TrayInfo().empty());
  panel.FailAdd = false;

  panel.FailIcon = true;
  // By the time the icon fails the entry and its image exist, so the add still answers true and
  // the count change is reported.
  EXPECT_TRUE(Add(Rec(0x100, 1, 5, L"hint")));
  EXPECT_EQ(table.TrayInfo().size(), 1u);
  EXPECT_EQ(width, 34) << "the panel still grows";
  // Modify answers true as well, because the entry was found. The picture comes before the
  // callback message, which therefore keeps the 0x8000 given by the add.
  EXPECT_TRUE(Modify(Rec(0x100, 1, 6, L"new", 0x9000, 7)));
  EXPECT_EQ(table.TrayInfo()[0].CallbackMessage, 0x8000u) << "the steps after the failing one are skipped";
  const std::vector<std::wstring> expected = {L"NewTrayIcon: out of windows", L"NewTrayIcon: bad icon",
                                              L"ModifyTrayIcon: bad icon"};
  // Each line is the operation's name, a colon and the exception's text, in the order of the
  // failures.
  EXPECT_EQ(lines, expected);
}

TEST_F(TrayIcons, CopyDataAnswersOneZeroOrTheDefault) {
  TWinBlock add;
  add.Owner = 0x100;
  // Keeps three results apart: 1 for done, 0 for a tray request that was refused, and empty for a
  // message the table does not take as a tray request.
  auto send = [&](std::uint64_t kind, const std::vector<std::uint8_t>& b) {
    auto o = table.HandleCopyData(kind, b.data(), b.size());
    return o ? std::optional<std::uint32_t>(o->Answer ? 1 : 0) : std::nullopt;
  };
  EXPECT_EQ(send(1, add.Bytes()), std::optional<std::uint32_t>(1));
  // The same bytes again are a duplicate: still a tray request, so the answer is 0 and not empty.
  EXPECT_EQ(send(1, add.Bytes()), std::optional<std::uint32_t>(0));
  TWinBlock other = add;
  other.Command = 3;
  EXPECT_EQ(send(1, other.Bytes()), std::nullopt);
  other.Command = 2;
  // The reserved id makes the block unreadable as a tray request, so the result is empty rather
  // than the 0 of a failed delete.
  other.ID = 0xFFFFFFA0;
  EXPECT_EQ(send(1, other.Bytes()), std::nullopt);
  TWineBlock wine;
  wine.Owner = 0x100;
  wine.ID = 1;
  // Here the 2 is the delete command itself. The entry came from the other layout, which does not
  // matter because owner and id alone form the key.
  EXPECT_EQ(send(2, wine.Bytes()), std::optional<std::uint32_t>(1)) << "Wine's delete of the same key";
  EXPECT_TRUE(table.TrayInfo().empty());
}

TEST_F(TrayIcons, MouseInputBecomesTheOwnersCallbackMessage) {
  Add(Rec(0x100, 42, 0, L"", 0x8123));
  struct Case {
    TTrayMouseEvent event;
    TTrayMouseButton button;
    std::uint32_t lParam; // 0: nothing is posted
    bool forward;
  };
  using E = TTrayMouseEvent;
  using B = TTrayMouseButton;
  // The expected lParam values are the Windows mouse messages, such as 0x0201 for WM_LBUTTONDOWN.
  // Only presses ask for the owner to be brought forward, and a double click is passed on for the
  // left button but not the right.
  const Case cases[] = {
      {E::Down, B::Left, 0x0201, true},   {E::Down, B::Right, 0x0204, true}, {E::Down, B::Middle, 0x0207, true},
      {E::Up, B::Left, 0x0202, false},    {E::Up, B::Right, 0x0205, false},  {E::Up, B::Middle, 0x0208, false},
      {E::Move, B::Left, 0x0200, false},  {E::DblClick, B::Left, 0x0203, false},
      {E::DblClick, B::Right, 0, false},
  };
  for (const Case& c : cases) {
    auto cb = table.MouseCallback(0, c.event, c.button);
    if (!c.lParam) {
      EXPECT_FALSE(cb);
      continue;
    }
    ASSERT_TRUE(cb);
    EXPECT_EQ(cb->OwnerWnd, 0x100u);
    EXPECT_EQ(cb->Message, 0x8123u);
    // wParam carries the icon's id, so one owner can tell its icons apart.
    EXPECT_EQ(cb->WParam, 42u);
    EXPECT_EQ(cb->LParam, c.lParam);
    EXPECT_EQ(cb->BringForward, c.forward);
  }
  // With one entry, 1 is the first index past the end; this and a negative index give no callback.
  EXPECT_FALSE(table.MouseCallback(1, E::Down, B::Left)) << "a tag past the table";
  EXPECT_FALSE(table.MouseCallback(-1, E::Down, B::Left));
}
