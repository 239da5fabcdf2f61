#include <gtest/gtest.h>

#include "docking/DockFakes.h"

namespace {

// Layout bytes written by hand: little-endian 32-bit integers, names as a
// length and the bytes.
class Layout {
public:
  explicit Layout(int rootAxisExtent, std::vector<std::string> hidden = {}) {
    Int(0x00040000);
    Int(static_cast<int>(hidden.size()));
    for (const auto& h : hidden) Name(h);
    Int(rootAxisExtent);
  }
  Layout& Zone(int level, int orientation, int limit, const std::string& name = "") {
    return Head(level, orientation, limit).Name(name);
  }
  // A zone record without its name.
  Layout& Head(int level, int orientation, int limit) {
    Int(level);
    bytes_.push_back(static_cast<char>(orientation));
    return Int(limit);
  }
  Layout& Int(int v) {
    for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<char>((static_cast<unsigned>(v) >> (8 * i)) & 0xFF));
    return *this;
  }
  Layout& Name(const std::string& s) {
    Int(static_cast<int>(s.size()));
    bytes_ += s;
    return *this;
  }
  std::string End() { return Int(-1).bytes_; }
  std::string Bytes() const { return bytes_; }

private:
  std::string bytes_;
};

enum { N = 0, H = 1, V = 2 };

// Loads bytes into the rig's tree; returns the error text or "ok".
std::string Load(DockRig& rig, const std::string& bytes) {
  TDockStream s(bytes);
  try {
    rig.tree->LoadLayout(s);
  } catch (const EDockError& e) {
    return e.what();
  }
  return "ok";
}

void AddForms(DockRig& rig, std::initializer_list<const wchar_t*> names) {
  for (const wchar_t* n : names) rig.NewForm(n);
}

} // namespace

TEST(DockLayout, StreamFormatIsExact) {
  DockRig rig({0, 0, 600, 300}, true);
  FakeForm& a = rig.Dock(L"A");
  FakeForm& b = rig.Dock(L"B", TAlign::Right, &a);
  b.SetVisible(false);
  TDockStream s;
  rig.tree->SaveLayout(s);
  const std::string expected("\x00\x00\x04\x00"                                    // version
                             "\x01\x00\x00\x00" "\x01\x00\x00\x00" "B"             // one hidden form
                             "\x58\x02\x00\x00"                                    // root axis extent 600
                             "\x00\x00\x00\x00" "\x02" "\x2c\x01\x00\x00" "\x00\x00\x00\x00" // root V 300
                             "\x01\x00\x00\x00" "\x00" "\x58\x02\x00\x00" "\x01\x00\x00\x00" "A"
                             "\x01\x00\x00\x00" "\x00" "\x58\x02\x00\x00" "\x01\x00\x00\x00" "B"
                             "\xff\xff\xff\xff",
                             4 + 9 + 4 + 13 + 14 + 14 + 4);
  EXPECT_EQ(s.Bytes(), expected);
}

TEST(DockLayout, SaveThenLoadGivesTheSameTreeWithHiddenFormsInPlace) {
  DockRig rig({0, 0, 600, 300});
  FakeForm& a = rig.Dock(L"A");
  FakeForm& b = rig.Dock(L"B", TAlign::Right, &a);
  FakeForm& c = rig.Dock(L"C", TAlign::Bottom, &b);
  rig.Dock(L"D", TAlign::Right, &c);
  c.SetVisible(false);
  rig.tree->RefitToSite(true);
  const std::string tree = DumpTree(*rig.tree);
  const TRect bounds = rig.Find(L"D")->Bounds();
  TDockStream s;
  rig.tree->SaveLayout(s);
  s.SetPosition(0);
  rig.tree->LoadLayout(s);
  EXPECT_EQ(DumpTree(*rig.tree), tree);
  EXPECT_EQ(rig.Find(L"D")->Bounds(), bounds);
  EXPECT_EQ(CheckDockInvariants(*rig.tree, rig.site, true), "");
  // The hidden form kept its zone and comes back into it.
  c.SetVisible(true);
  EXPECT_EQ(rig.tree->FindClientZone(&c)->Parent(), rig.tree->FindClientZone(rig.Find(L"D"))->Parent());
  EXPECT_EQ(CheckDockInvariants(*rig.tree, rig.site, true), "");
}

TEST(DockLayout, SavedFormThatNoLongerExistsIsSkipped) {
  DockRig rig({0, 0, 600, 300}, true);
  FakeForm& a = rig.Dock(L"A");
  FakeForm& b = rig.Dock(L"B", TAlign::Right, &a);
  FakeForm& c = rig.Dock(L"C", TAlign::Right, &b);
  TDockStream s;
  rig.tree->SaveLayout(s);
  c.ManualDock(nullptr, nullptr, TAlign::None);
  rig.site.owned.pop_back(); // C is gone from the owner
  s.SetPosition(0);
  rig.tree->LoadLayout(s);
  EXPECT_EQ(DumpTree(*rig.tree), "V 300\n  - 200 A\n  - 600 B\n");
  EXPECT_EQ(b.Bounds(), (TRect{200, 12, 600, 300}));
  EXPECT_EQ(CheckDockInvariants(*rig.tree, rig.site, true), "");
}

TEST(DockLayout, SavingAFormWithoutANameStopsWithWhatWasWritten) {
  DockRig rig({0, 0, 600, 300}, true);
  FakeForm& a = rig.Dock(L"A");
  rig.Dock(L"B", TAlign::Right, &a);
  a.Rename(L"");
  TDockStream s;
  try {
    rig.tree->SaveLayout(s);
    FAIL() << "no error";
  } catch (const EDockError& e) {
    EXPECT_STREQ(e.what(), "Docked control must have a name");
  }
  EXPECT_EQ(s.Bytes(), Layout(600).Zone(0, V, 300).Bytes());
}

// Streams that are damaged or were never a layout: the load stops with an
// error (or skips what it cannot use), ends the update nesting and leaves a
// tree every operation can work on.
TEST(DockLayout, DamagedStreamsLeaveASoundTree) {
  const std::string good = Layout(600).Zone(0, V, 300).Zone(1, N, 300, "A").Zone(1, N, 600, "B").End();
  struct Case {
    const char* what;
    std::string bytes;
    std::string error;
    std::string tree;
  } cases[] = {
      {"empty", "", "Stream read error", "- 0\n"},
      {"ends inside a record", good.substr(0, good.size() - 10), "Stream read error", "V 300\n  - 300 A\n"},
      {"name longer than the stream", Layout(600).Zone(0, V, 300).Head(1, N, 0).Int(0x7fffffff).Bytes(),
       "Stream read error", "V 300\n"},
      {"negative name length", Layout(600).Zone(0, V, 300).Head(1, N, 0).Int(-5).Bytes(),
       "Stream read error", "V 300\n"},
      {"negative level", Layout(600).Zone(0, V, 300).Zone(-2, N, 0, "A").End(), "Invalid dock layout", "V 300\n"},
      {"first record below the root", Layout(600).Zone(1, N, 0, "A").End(), "Invalid dock layout", "- 0\n"},
      {"second root", Layout(600).Zone(0, V, 300).Zone(1, N, 300, "A").Zone(0, H, 5).End(), "Invalid dock layout",
       "V 300\n  - 300 A\n"},
      {"root holding a form", Layout(600).Zone(0, N, 0, "A").End(), "Invalid dock layout", "- 0\n"},
      {"children under a form", Layout(600).Zone(0, V, 300).Zone(1, N, 300, "A").Zone(2, N, 9, "B").End(),
       "Invalid dock layout", "V 300\n  - 300 A\n"},
      {"unknown orientation", Layout(600).Zone(0, 3, 300).End(), "Invalid dock layout", "- 0\n"},
      {"two children without orientation",
       Layout(600).Zone(0, N, 300).Zone(1, N, 300, "A").Zone(1, N, 600, "B").End(), "Invalid dock layout",
       "- 300\n  - 300 A\n"},
      {"non-control component", Layout(600).Zone(0, V, 300).Zone(1, N, 300, "Timer").End(),
       "Docked control must be a form", "V 300\n"},
      {"non-control hidden name", Layout(600, {"Timer"}).Zone(0, V, 300).End(), "Docked control must be a form",
       "- 0\n"},
      {"form named twice", Layout(600).Zone(0, V, 300).Zone(1, N, 300, "A").Zone(1, N, 600, "a").End(), "ok",
       "V 300\n  - 600 A\n"},
      {"level jump", Layout(600).Zone(0, V, 300).Zone(3, N, 300, "A").Zone(3, N, 600, "B").End(), "ok",
       "V 300\n  - 300 A\n  - 600 B\n"},
      {"inner zones with one child or none",
       Layout(600).Zone(0, V, 300).Zone(1, H, 200).Zone(2, N, 100, "A").Zone(1, H, 400).Zone(1, N, 600, "B").End(),
       "ok", "V 300\n  - 200 A\n  - 600 B\n"},
      {"root with one inner child",
       Layout(600).Zone(0, N, 0).Zone(1, H, 0).Zone(2, N, 150, "A").Zone(2, N, 300, "B").End(), "ok",
       "H 600\n  - 150 A\n  - 300 B\n"},
      {"limits out of order", Layout(600).Zone(0, V, 300).Zone(1, N, 500, "A").Zone(1, N, 100, "B").End(), "ok",
       "V 300\n  - 300 A\n  - 600 B\n"},
      {"skipped last form", Layout(600).Zone(0, V, 300).Zone(1, N, 200, "A").Zone(1, N, 400, "B").Zone(1, N, 600, "X").End(),
       "ok", "V 300\n  - 200 A\n  - 600 B\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DockRig rig;
    AddForms(rig, {L"A", L"B"});
    rig.site.owned.push_back({L"Timer", nullptr});
    EXPECT_EQ(Load(rig, c.bytes), c.error);
    EXPECT_EQ(DumpTree(*rig.tree), c.tree);
    EXPECT_EQ(CheckDockInvariants(*rig.tree, rig.site, false), "");
    // And the tree goes on working.
    FakeForm& z = rig.Dock(L"Z");
    EXPECT_NE(rig.tree->FindClientZone(&z), nullptr);
    EXPECT_EQ(CheckDockInvariants(*rig.tree, rig.site, false), "");
  }
}

// Limits are positions in the site, also for zones nested below a zone that
// does not begin at the site's origin: column Q begins at x = 200.
TEST(DockLayout, NestedZonesAwayFromTheOriginKeepTheirLimitsAsSitePositions) {
  DockRig rig;
    AddForms(rig, {L"A", L"B", L"C", L"D"});
  ASSERT_EQ(Load(rig, Layout(600)
                          .Zone(0, V, 300)
                          .Zone(1, N, 200, "A")
                          .Zone(1, H, 600)
                          .Zone(2, N, 150, "B")
                          .Zone(2, V, 300)
                          .Zone(3, N, 400, "C")
                          .Zone(3, N, 600, "D")
                          .End()),
            "ok");
  FakeForm& c = *rig.Find(L"C");
  FakeForm& d = *rig.Find(L"D");
  EXPECT_EQ(DumpTree(*rig.tree), "V 300\n  - 200 A\n  H 600\n    - 150 B\n    V 300\n      - 400 C\n      - 600 D\n");
  EXPECT_EQ(rig.Find(L"A")->Bounds(), (TRect{0, 12, 196, 300}));
  EXPECT_EQ(rig.Find(L"B")->Bounds(), (TRect{200, 12, 600, 146}));
  EXPECT_EQ(c.Bounds(), (TRect{200, 162, 396, 300}));
  EXPECT_EQ(d.Bounds(), (TRect{400, 162, 600, 300}));

  // Sharing evenly inside the nested column: the last one ends at the column's
  // far edge (600), not at its width (400).
  FakeForm& e = rig.Dock(L"E", TAlign::Right, &c);
  EXPECT_EQ(c.Bounds(), (TRect{200, 162, 329, 300}));
  EXPECT_EQ(e.Bounds(), (TRect{333, 162, 462, 300}));
  EXPECT_EQ(d.Bounds(), (TRect{466, 162, 600, 300}));

  // A new root column in front of P: P moves from 200..600 to 400..600 and
  // the columns nested in it keep their proportions inside it.
  DockRig moved;
  AddForms(moved, {L"A", L"B", L"C", L"D"});
  TDockStream copy(Layout(600)
                       .Zone(0, V, 300)
                       .Zone(1, N, 200, "A")
                       .Zone(1, H, 600)
                       .Zone(2, N, 150, "B")
                       .Zone(2, V, 300)
                       .Zone(3, N, 400, "C")
                       .Zone(3, N, 600, "D")
                       .End());
  moved.tree->LoadLayout(copy);
  moved.Dock(L"E", TAlign::Right, moved.Find(L"A"));
  EXPECT_EQ(DumpTree(*moved.tree),
            "V 300\n  - 200 A\n  - 400 E\n  H 600\n    - 150 B\n    V 300\n      - 500 C\n      - 600 D\n");
  EXPECT_EQ(CheckDockInvariants(*moved.tree, moved.site, true), "");

  // Hidden and shown again in place.
  c.SetVisible(false);
  EXPECT_EQ(e.Bounds(), (TRect{200, 162, 462, 300}));
  c.SetVisible(true);
  EXPECT_EQ(c.Bounds(), (TRect{200, 162, 329, 300}));
  EXPECT_EQ(CheckDockInvariants(*rig.tree, rig.site, true), "");

  // A smaller site: the nested column no longer fits and shares evenly.
  rig.site.clientRect = {0, 0, 300, 200};
  rig.tree->RefitToSite(false);
  EXPECT_EQ(d.Bounds(), (TRect{266, 162, 300, 200}));
  EXPECT_EQ(CheckDockInvariants(*rig.tree, rig.site, true), "");

  // And the layout survives a round trip.
  const std::string tree = DumpTree(*rig.tree);
  TDockStream s;
  rig.tree->SaveLayout(s);
  s.SetPosition(0);
  rig.tree->LoadLayout(s);
  EXPECT_EQ(DumpTree(*rig.tree), tree);
}

// Removing a row whose neighbour holds columns lifts the columns into the
// grandparent; rows nested in them stretch over the freed height.
TEST(DockLayout, LiftedColumnsStretchTheirRowsOverTheFreedSpace) {
  DockRig rig;
    AddForms(rig, {L"A", L"S1", L"S2a", L"S2b", L"Z"});
  ASSERT_EQ(Load(rig, Layout(600)
                          .Zone(0, V, 300)
                          .Zone(1, N, 200, "A")
                          .Zone(1, H, 600)
                          .Zone(2, V, 150)
                          .Zone(3, N, 400, "S1")
                          .Zone(3, H, 600)
                          .Zone(4, N, 75, "S2a")
                          .Zone(4, N, 150, "S2b")
                          .Zone(2, N, 300, "Z")
                          .End()),
            "ok");
  rig.Find(L"Z")->ManualDock(nullptr, nullptr, TAlign::None);
  EXPECT_EQ(DumpTree(*rig.tree), "V 300\n  - 200 A\n  - 400 S1\n  H 600\n    - 75 S2a\n    - 300 S2b\n");
  EXPECT_EQ(rig.Find(L"S2b")->Bounds(), (TRect{400, 87, 600, 300}));
  EXPECT_EQ(rig.Find(L"S1")->Bounds(), (TRect{200, 12, 396, 300}));
  EXPECT_EQ(CheckDockInvariants(*rig.tree, rig.site, true), "");
}

// A form docked beside the whole tree (no drop form) across the root's axis:
// the old tree is halved and, when the form goes first, moved into the second
// half by half of the new root's own axis; sharing then fits it to its half.
TEST(DockLayout, NewRootHalvesAndShiftsTheOldTree) {
  DockRig rig({0, 0, 400, 601});
  FakeForm& a = rig.Dock(L"A");
  FakeForm& b = rig.Dock(L"B", TAlign::Right, &a);
  rig.Dock(L"B2", TAlign::Bottom, &b);
  FakeForm& c = rig.Dock(L"C", TAlign::Top, nullptr);
  EXPECT_EQ(DumpTree(*rig.tree), "H 400\n"
                                 "  - 300 C\n"
                                 "  V 601\n"
                                 "    - 200 A\n"
                                 "    H 400\n"
                                 "      - 450 B\n"
                                 "      - 601 B2\n");
  EXPECT_EQ(c.Bounds(), (TRect{0, 12, 400, 296}));
  EXPECT_EQ(b.Bounds(), (TRect{200, 312, 400, 446}));
  EXPECT_EQ(CheckDockInvariants(*rig.tree, rig.site, true), "");

  // After the form: no shift. The halves round to even (601 -> 300, so the
  // old tree already fits its half and B keeps 300 / 2 = 150).
  DockRig after({0, 0, 400, 601});
  FakeForm& a2 = after.Dock(L"A");
  FakeForm& b2 = after.Dock(L"B", TAlign::Right, &a2);
  after.Dock(L"B2", TAlign::Bottom, &b2);
  after.Dock(L"C", TAlign::Bottom, nullptr);
  EXPECT_EQ(DumpTree(*after.tree), "H 400\n  V 300\n    - 200 A\n    H 400\n      - 150 B\n      - 300 B2\n  - 601 C\n");
  EXPECT_EQ(CheckDockInvariants(*after.tree, after.site, true), "");
}
