// The portable rules of forms: how a modal loop ends, nested suspensions,
// virtual list search, refused class names.
#include <gtest/gtest.h>

#include <deque>

#include "ui/ListModel.h"
#include "ui/Modal.h"
#include "ui/Suspend.h"
#include "ui/SystemClasses.h"

// The rules apply in order. An ending application wins at once and yields Cancel. Without a result
// the loop goes on and the form is not asked. Otherwise the close query and then the close action
// must agree; if either refuses, the result is reset to None so that the loop keeps running until
// the user chooses again.
TEST(Modal, LoopEndsOnceTheFormAgreesToClose) {
  struct Case {
    const char* what;
    TModalResult result;
    bool terminated, query;
    TCloseAction action;
    bool ends;
    TModalResult after;
  };
  const Case cases[] = {
      {"no result yet", TModalResult::None, false, true, TCloseAction::Hide, false, TModalResult::None},
      {"OK accepted", TModalResult::Ok, false, true, TCloseAction::Hide, true, TModalResult::Ok},
      {"close query refuses", TModalResult::Ok, false, false, TCloseAction::Hide, false, TModalResult::None},
      {"close action None keeps it", TModalResult::Cancel, false, true, TCloseAction::None, false, TModalResult::None},
      {"freed on close", TModalResult::Yes, false, true, TCloseAction::Free, true, TModalResult::Yes},
      {"application ends", TModalResult::None, true, false, TCloseAction::None, true, TModalResult::Cancel},
  };
  for (const Case& c : cases) {
    int queries = 0;
    TModalClose form{[&] { ++queries; return c.query; }, [&](TCloseAction& a) { a = c.action; }};
    TModalResult r = c.result;
    // Starts without a value, so it is read below only when the form itself agreed to close.
    TCloseAction action;
    EXPECT_EQ(ModalLoopEnds(r, c.terminated, form, action), c.ends) << c.what;
    EXPECT_EQ(r, c.after) << c.what;
    if (c.ends && !c.terminated) {
      EXPECT_EQ(action, c.action) << c.what;
    }
    // The query may have side effects such as a prompt, so it must run exactly once for a pending
    // result and not at all otherwise.
    EXPECT_EQ(queries, c.result != TModalResult::None && !c.terminated ? 1 : 0) << c.what;
  }
  // 1 and 2 are Windows' IDOK and IDCANCEL; the other command numbers tried leave the form open.
  EXPECT_EQ(ModalResultForCommand(1), TModalResult::Ok);
  EXPECT_EQ(ModalResultForCommand(2), TModalResult::Cancel);
  EXPECT_EQ(ModalResultForCommand(0), TModalResult::None);
  EXPECT_EQ(ModalResultForCommand(1000), TModalResult::None);
}

// Request answers whether to do the work now; while suspended it just notes that work is due.
// Resume answers true when the depth returns to 0 with work noted, and clears the note. Here two
// requests at depth 2 lead to a single true.
TEST(Suspend, WorkAskedForDuringNestedSuspensionsRunsOnceAtTheOutermostEnd) {
  TSuspendCounter c;
  EXPECT_TRUE(c.Request()) << "runs at once when not suspended";
  c.Suspend();
  c.Suspend();
  EXPECT_FALSE(c.Request());
  EXPECT_FALSE(c.Request());
  EXPECT_FALSE(c.Resume()) << "inner end";
  EXPECT_TRUE(c.Resume()) << "outer end runs it once";
  EXPECT_FALSE(c.Suspended());
  c.Suspend();
  EXPECT_FALSE(c.Resume()) << "nothing asked for";
  // The depth must stop at 0. At -1, the next Suspend would merely bring it back to 0 and suspend
  // nothing.
  EXPECT_FALSE(c.Resume()) << "an unpaired end changes nothing";
  EXPECT_EQ(c.Depth(), 0);
}

namespace {

// Rows "alpha", "Beta", "beta two", "gamma"; counts what is asked.
class TWords : public IListModel {
public:
  std::deque<std::wstring> Rows{L"alpha", L"Beta", L"beta two", L"gamma", L"\u00e9t\u00e9"};
  // Counts the texts fetched, to show that a search does not visit a row twice.
  int Asked = 0;
  int RowCount() const override { return int(Rows.size()); }
  std::wstring CellText(int row, int) override {
    ++Asked;
    return Rows.at(std::size_t(row));
  }
};

} // namespace

TEST(ListModel, DefaultFindIsACaseBlindPrefixSearchFromStart) {
  TWords m;
  struct Case { const wchar_t* text; int start; bool wrap; int row; };
  // The start row itself is included: "BE" from 2 finds row 2. With wrapping, "be" from 3 tries
  // rows 3, 4, 0 and 1. Empty text matches the start row, and a start of 99 searches from the top.
  // The accented capital does not match its small form in the last row, so case is not folded
  // there.
  for (Case c : {Case{L"be", 0, false, 1}, Case{L"BE", 2, false, 2}, Case{L"be", 3, true, 1},
                 Case{L"be", 3, false, -1}, Case{L"zeta", 0, true, -1}, Case{L"", 2, false, 2},
                 Case{L"alpha!", 0, true, -1}, Case{L"b", 99, false, 1}, Case{L"\u00c9", 0, true, -1}}) {
    EXPECT_EQ(m.FindItem(c.text, c.start, c.wrap), c.row) << c.text << " from " << c.start;
  }
  m.Asked = 0;
  EXPECT_EQ(m.FindItem(L"nothing", 0, true), -1);
  EXPECT_EQ(m.Asked, 5) << "each row once, even when wrapping";
  m.Rows.clear();
  EXPECT_EQ(m.FindItem(L"a", 0, true), -1);
}

// The whole name is compared without regard to case: "listbox" is refused, while "ButtonX", which
// merely begins like a system class, is allowed. An empty name is not a system class either.
TEST(SystemClasses, SystemAndCommonControlNamesAreRefusedOursAreNot) {
  for (const wchar_t* n : {L"BUTTON", L"listbox", L"SysListView32", L"systabcontrol32", L"tooltips_class32", L"#32770"})
    EXPECT_TRUE(IsSystemClassName(n)) << n;
  for (const wchar_t* n : {L"TVelmoraControl", L"TfrmTaskbar", L"Shell_TrayWnd", L"ButtonX", L""})
    EXPECT_FALSE(IsSystemClassName(n)) << n;
}
