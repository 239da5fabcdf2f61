#include <gtest/gtest.h>

#include "docking/DockFakes.h"

namespace {

// Two columns side by side in a 600 x 300 site: A (0, 12, 296, 300) with its
// splitter at x 296..300, B (300, 12, 600, 300).
struct Columns : DockRig {
  explicit Columns(TAlign siteAlign = TAlign::None) : DockRig({0, 0, 600, 300}, true, siteAlign) {
    a = &Dock(L"A");
    b = &Dock(L"B", TAlign::Right, a);
    a->caption = L"Left pane";
  }
  FakeForm* a;
  FakeForm* b;
};

} // namespace

TEST(DockSite, HitTestFindsFormsSplittersGrabbersAndCloseBoxes) {
  Columns rig;
  FakeForm panel(L"Panel", false); // a control of the site that is not docked
  panel.Place({400, 100, 500, 200});
  rig.site.controls.push_back(&panel);
  struct Case {
    TPoint p;
    TDockHit hit;
    const wchar_t* form;
  } cases[] = {
      {{100, 100}, TDockHit::Client, L"A"},   {{298, 100}, TDockHit::Border, L"A"},
      {{296, 5}, TDockHit::Border, L"A"},     {{100, 5}, TDockHit::Caption, L"A"},
      {{281, 11}, TDockHit::Caption, L"A"},   {{282, 5}, TDockHit::Close, L"A"},
      {{590, 5}, TDockHit::Close, L"B"},      {{450, 12}, TDockHit::Client, L"B"},
      {{450, 150}, TDockHit::Nowhere, nullptr}, {{450, 250}, TDockHit::Client, L"B"},
      {{700, 400}, TDockHit::Nowhere, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.p.X << ',' << c.p.Y);
    TDockHit hit;
    IDockControl* form = rig.tree->HitTestClient(c.p, hit);
    EXPECT_EQ(hit, c.hit);
    EXPECT_EQ(form, c.form ? rig.Find(c.form) : nullptr);
  }
}

TEST(DockSite, GrabbersOnTheLeftForSitesAlignedTopOrBottom) {
  Columns rig(TAlign::Top);
  EXPECT_EQ(rig.a->Bounds(), (TRect{12, 0, 296, 300}));
  struct Case {
    TPoint p;
    TDockHit hit;
  } cases[] = {{{5, 100}, TDockHit::Caption}, {{5, 14}, TDockHit::Close}, {{12, 15}, TDockHit::Client},
               {{305, 10}, TDockHit::Close}};
  for (const Case& c : cases) {
    TDockHit hit;
    rig.tree->HitTestClient(c.p, hit);
    EXPECT_EQ(hit, c.hit) << c.p.X << ',' << c.p.Y;
  }
  const TRect frame = rig.tree->FrameRect(rig.a);
  EXPECT_EQ(frame, (TRect{0, 0, 320, 300}));
  const auto g = rig.tree->GrabberLayout(frame);
  EXPECT_EQ(g.CloseBox, (TRect{1, 1, 11, 11}));
  EXPECT_EQ(g.Bars[0], (TRect{3, 13, 5, 298}));
  EXPECT_EQ(g.Bars[1], (TRect{6, 13, 8, 298}));
}

TEST(DockSite, FramesAndGrabbersOnTop) {
  Columns rig;
  FakeForm panel(L"Panel", false);
  rig.site.controls.push_back(&panel);
  const auto frames = rig.tree->GrabberFrames();
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0].Form, rig.a);
  EXPECT_EQ(frames[0].Frame, (TRect{0, 0, 296, 324}));
  const auto g = rig.tree->GrabberLayout(frames[0].Frame);
  EXPECT_EQ(g.CloseBox, (TRect{285, 1, 295, 11}));
  EXPECT_EQ(g.Bars[0], (TRect{2, 3, 282, 5}));
  EXPECT_EQ(g.Bars[1], (TRect{2, 6, 282, 8}));
  rig.b->SetVisible(false);
  EXPECT_EQ(rig.tree->GrabberFrames().size(), 1u);
}

TEST(DockSite, SplitterCursorAndHints) {
  Columns rig;
  EXPECT_EQ(rig.tree->SplitterCursorAt({298, 100}), TDockCursor::HSplit);
  EXPECT_EQ(rig.tree->SplitterCursorAt({100, 5}), std::nullopt); // a grabber keeps the site's cursor
  EXPECT_EQ(rig.tree->SplitterCursorAt({100, 100}), std::nullopt);
  DockRig rows;
  FakeForm& top = rows.Dock(L"T");
  rows.Dock(L"U", TAlign::Bottom, &top);
  EXPECT_EQ(rows.tree->SplitterCursorAt({300, 148}), TDockCursor::VSplit);

  std::wstring text = L"unchanged";
  TRect rect;
  EXPECT_TRUE(rig.tree->HintAt({100, 5}, text, rect));
  EXPECT_EQ(text, L"Left pane");
  EXPECT_EQ(rect, (TRect{0, 0, 296, 324}));
  EXPECT_TRUE(rig.tree->HintAt({298, 100}, text, rect));
  EXPECT_EQ(text, L"");
  text = L"unchanged";
  EXPECT_FALSE(rig.tree->HintAt({100, 100}, text, rect));
  EXPECT_EQ(text, L"unchanged");
}

TEST(DockSite, SplitterDragIsClampedAndStoresTheBarsFarEdge) {
  Columns rig;
  int raised = 0;
  rig.tree->OnSplitterDragged = [&](TFlexDockTree&) { ++raised; };
  EXPECT_FALSE(rig.tree->LeftButtonDown({298, 100}, false));
  ASSERT_EQ(rig.tree->DragZone(), rig.tree->FindClientZone(rig.a));
  EXPECT_EQ(rig.tree->SplitterBarRect(), (TRect{296, 0, 300, 300}));
  rig.tree->MoveSplitterDrag({5, 40});
  EXPECT_EQ(rig.tree->DragPos().X, 12); // the zone's begin + the grabber depth
  rig.tree->MoveSplitterDrag({590, 40});
  EXPECT_EQ(rig.tree->DragPos().X, 588); // the next limit - the grabber depth
  EXPECT_EQ(rig.tree->SplitterBarRect(), (TRect{586, 0, 590, 300}));
  rig.tree->MoveSplitterDrag({400, 40});
  EXPECT_EQ(raised, 0);
  EXPECT_EQ(rig.a->Bounds(), (TRect{0, 12, 296, 300})); // nothing moves before the release
  rig.tree->EndSplitterDrag();
  EXPECT_EQ(rig.tree->FindClientZone(rig.a)->Limit(), 402);
  EXPECT_EQ(rig.a->Bounds(), (TRect{0, 12, 398, 300}));
  EXPECT_EQ(rig.b->Bounds(), (TRect{402, 12, 600, 300}));
  EXPECT_EQ(rig.tree->DragZone(), nullptr);
  EXPECT_EQ(raised, 1);

}

namespace {

// A layout stream: version, no hidden forms, the root axis extent, then zone
// records (level, orientation, limit, form name) and the end marker.
struct TLayoutBytes {
  TDockStream s;
  explicit TLayoutBytes(int rootAxisExtent) {
    for (int v : {0x40000, 0, rootAxisExtent}) s.WriteInt32(v);
  }
  TLayoutBytes& Zone(int level, int orientation, int limit, const std::string& name = "") {
    s.WriteInt32(level);
    s.WriteByte(static_cast<std::uint8_t>(orientation));
    s.WriteInt32(limit);
    s.WriteInt32(static_cast<int>(name.size()));
    s.WriteBytes(name);
    return *this;
  }
  TDockStream& End() {
    s.WriteInt32(-1);
    return s;
  }
};

// Grabs the splitter at p, pulls it as far as it goes towards to, and says
// where the bar stopped (or -1 when p is no splitter).
int DragStop(TFlexDockTree& t, TPoint p, TPoint to, bool rows = false) {
  t.LeftButtonDown(p, false);
  if (!t.DragZone()) return -1;
  t.MoveSplitterDrag(to);
  const int stop = rows ? t.DragPos().Y : t.DragPos().X;
  t.EndSplitterDrag();
  return stop;
}

} // namespace

TEST(DockSite, ZonesTooSmallForBothMarginsLetTheNextLimitsMarginWin) {
  DockRig rig;
  for (const wchar_t* n : {L"A", L"B"}) rig.NewForm(n);
  rig.tree->LoadLayout(TLayoutBytes(600).Zone(0, 2, 300).Zone(1, 0, 10, "A").Zone(1, 0, 20, "B").End());
  EXPECT_EQ(DragStop(*rig.tree, {8, 100}, {0, 0}), 8);
}

TEST(DockSite, SplitterStopsAtTheNextLimitAlongTheSameAxisAnywhereInTheTree) {
  DockRig rig;
  for (const wchar_t* n : {L"A", L"B", L"C", L"D"}) rig.NewForm(n);
  // Root columns A | P, P rows B / Q, Q columns C | D.
  TLayoutBytes layout(600);
  layout.Zone(0, 2, 300).Zone(1, 0, 200, "A").Zone(1, 1, 600).Zone(2, 0, 150, "B").Zone(2, 2, 300);
  layout.Zone(3, 0, 400, "C").Zone(3, 0, 600, "D");
  const std::string bytes = layout.End().Bytes();
  struct Case {
    TPoint grab;
    bool rows;
    int stop; // the next limit less the grabber depth
  } cases[] = {
      {{199, 100}, false, 388}, // A's splitter stops before C's, although A's neighbour reaches 600
      {{399, 250}, false, 588}, // C's: before D's far edge
      {{400, 149}, true, 288},  // B's (rows): before Q's limit
  };
  for (const Case& c : cases) {
    TDockStream s(bytes);
    rig.tree->LoadLayout(s);
    EXPECT_EQ(DragStop(*rig.tree, c.grab, {5000, 5000}, c.rows), c.stop) << c.grab.X << "," << c.grab.Y;
  }
}

TEST(DockSite, DropPreviewHalvesTheDropFormOrTheSite) {
  Columns rig;
  FakeForm floating(L"F");
  struct Case {
    IDockControl* drop;
    TAlign align;
    TRect screen;
  } cases[] = {
      {rig.b, TAlign::Bottom, {400, 206, 700, 350}}, {rig.b, TAlign::Right, {550, 62, 700, 350}},
      {rig.b, TAlign::Left, {400, 62, 550, 350}},    {rig.b, TAlign::Top, {400, 62, 700, 206}},
      {rig.b, TAlign::Client, {400, 62, 700, 350}},  {&floating, TAlign::Top, {100, 50, 700, 200}},
      {nullptr, TAlign::Right, {400, 50, 700, 350}}, {nullptr, TAlign::Bottom, {100, 200, 700, 350}},
  };
  for (const Case& c : cases) EXPECT_EQ(rig.tree->ComputeDropRect(nullptr, c.drop, c.align), c.screen);
  // One visible form: the left half of the site, whatever the drop form.
  rig.b->SetVisible(false);
  EXPECT_EQ(rig.tree->ComputeDropRect(nullptr, rig.a, TAlign::Left), (TRect{100, 50, 400, 350}));
  rig.a->SetVisible(false);
  EXPECT_EQ(rig.tree->ComputeDropRect(nullptr, nullptr, TAlign::Left), (TRect{100, 50, 700, 350}));
}

TEST(DockSite, GrabberClicksFocusDragCloseAndFloat) {
  Columns rig;
  FakeForm& a = *rig.a;
  EXPECT_TRUE(rig.tree->LeftButtonDown({100, 5}, false));
  EXPECT_EQ(a.focused, 1);
  EXPECT_EQ(a.dragsBegun, 1);
  // Its double click already queued: no focus, but the drag still starts.
  EXPECT_TRUE(rig.tree->LeftButtonDown({100, 5}, true));
  EXPECT_EQ(a.focused, 1);
  EXPECT_EQ(a.dragsBegun, 2);
  a.dockDrag = false;
  rig.tree->LeftButtonDown({100, 5}, false);
  EXPECT_EQ(a.dragsBegun, 2);
  EXPECT_FALSE(rig.tree->LeftButtonDown({100, 100}, false)); // over the form: the site's own handling

  rig.tree->LeftButtonUp({100, 5});
  EXPECT_EQ(a.closed, 0);
  rig.tree->LeftButtonUp({282, 5});
  EXPECT_EQ(a.closed, 1);
  rig.tree->LeftButtonDoubleClick({282, 5}); // the close box does not float
  EXPECT_EQ(a.floated, 0);
  rig.tree->LeftButtonDoubleClick({100, 5});
  EXPECT_EQ(a.dragsCancelled, 1);
  EXPECT_EQ(a.floated, 1);
  EXPECT_EQ(rig.tree->FindClientZone(&a), nullptr);
  EXPECT_EQ(rig.b->Bounds(), (TRect{0, 12, 600, 300}));
}
