/*
 * Checks how a dock site divides its area when forms are docked, removed, hidden, shown or
 * resized. A zone's limit is its far edge along its parent's axis in site coordinates, and a zone
 * begins where the one before it ends. Out of its zone a form gives up 12 pixels for the grabber
 * and, when another zone follows, 4 for the splitter. The tests drive the tree through a rig of
 * fakes, then compare limits, form bounds or a text dump of the tree, and many end with a check of
 * the tree's invariants.
 */
#include <gtest/gtest.h>

#include "docking/DockFakes.h"

namespace {

using O = TDockOrientation;

// Names of the root's children in order (hidden ones too).
std::string RootOrder(const TFlexDockTree& tree) {
  std::string out;
  for (const TFlexDockZone* z = tree.Root()->FirstChild(); z; z = z->NextSibling()) {
    // A zone without a client, such as a nested pair or a slot kept for a replacement, shows as
    // one "*". The narrowing cast loses nothing because the form names here are plain ASCII.
    if (z->Client())
      for (wchar_t c : z->Client()->Name()) out.push_back(static_cast<char>(c));
    else
      out.push_back('*');
  }
  return out;
}

void ExpectSound(DockRig& rig) { EXPECT_EQ(CheckDockInvariants(*rig.tree, rig.site, true), ""); }

} // namespace

// A client height of 0 leaves nothing to divide, so the form's undock height supplies the extent.
// The grabber comes out of that height and is not added to it: 180 puts the form at 12..180, 168
// pixels tall.
TEST(DockTree, FirstFormInSiteWithoutHeightTakesItsUndockHeightBelowTheGrabber) {
  DockRig rig({0, 0, 600, 0});
  FakeForm& a = rig.NewForm(L"A");
  a.undockHeight = 180;
  rig.tree->DockClient(&a, TAlign::Right, nullptr);
  EXPECT_EQ(a.Bounds(), (TRect{0, 12, 600, 180}));
  ASSERT_NE(rig.tree->Root()->FirstChild(), nullptr);
  EXPECT_EQ(rig.tree->Root()->FirstChild()->Client(), &a);
  EXPECT_EQ(rig.tree->Root()->Orientation(), O::None);
}

TEST(DockTree, GrabberGoesLeftOnSitesAlignedTopOrBottom) {
  DockRig rig({0, 0, 600, 300}, false, TAlign::Bottom);
  EXPECT_FALSE(rig.tree->GrabberAtTop());
  FakeForm& a = rig.Dock(L"A");
  EXPECT_EQ(a.Bounds(), (TRect{12, 0, 600, 300}));
}

// The first drop onto a lone form picks the root's axis: top and bottom make rows, the other
// alignments columns. In side-by-side mode top and bottom make columns too.
TEST(DockTree, SecondAndThirdFormsShareEvenlyAlongTheAlignmentsAxis) {
  struct Case {
    bool sideBySide;
    TAlign align;
    O rootOrientation;
  } cases[] = {
      {false, TAlign::Right, O::Vertical}, {false, TAlign::Left, O::Vertical},
      {false, TAlign::Bottom, O::Horizontal}, {false, TAlign::Top, O::Horizontal},
      {false, TAlign::None, O::Vertical}, {false, TAlign::Client, O::Vertical},
      {false, TAlign::Custom, O::Vertical}, {true, TAlign::Top, O::Vertical},
      {true, TAlign::Bottom, O::Vertical},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.align) + 10 * c.sideBySide);
    DockRig rig({0, 0, 600, 300}, c.sideBySide);
    FakeForm& a = rig.Dock(L"A");
    FakeForm& b = rig.Dock(L"B", c.align, &a);
    ASSERT_EQ(rig.tree->Root()->Orientation(), c.rootOrientation);
    const bool columns = c.rootOrientation == O::Vertical;
    // Two equal shares; the first one leaves room for its splitter.
    const TFlexDockZone* first = rig.tree->Root()->FirstChild();
    EXPECT_EQ(first->Limit(), columns ? 300 : 150);
    EXPECT_EQ(first->NextSibling()->Limit(), columns ? 600 : 300);
    // The first form stops 4 pixels short of its limit, at 300 - 4 = 296 or 150 - 4 = 146. The
    // second row starts below its own grabber, at 150 + 12 = 162.
    const TRect firstBounds = columns ? TRect{0, 12, 296, 300} : TRect{0, 12, 600, 146};
    const TRect secondBounds = columns ? TRect{300, 12, 600, 300} : TRect{0, 162, 600, 300};
    EXPECT_EQ(first->Client()->Bounds(), firstBounds);
    EXPECT_EQ(first->NextSibling()->Client()->Bounds(), secondBounds);
    EXPECT_EQ(a.ZoneOrientation(), c.rootOrientation);
    // A third one dropped on the second: three equal shares.
    rig.Dock(L"C", c.align, &b);
    // A drop along the axis already in use adds a sibling, not a nested pair, and the whole extent
    // is divided again: 600 / 3 = 200 or 300 / 3 = 100.
    std::vector<int> limits;
    for (const TFlexDockZone* z = rig.tree->Root()->FirstChild(); z; z = z->NextSibling()) limits.push_back(z->Limit());
    EXPECT_EQ(limits, columns ? std::vector<int>({200, 400, 600}) : std::vector<int>({100, 200, 300}));
    ExpectSound(rig);
  }
}

// C is dropped on A, the first of two, so "ACB" shows that it lands right behind its drop form and
// not at the end.
TEST(DockTree, SideBySidePutsLeftAndTopDropsInFrontAndTheRestBehind) {
  struct Case {
    TAlign align;
    const char* order;
  } cases[] = {{TAlign::Left, "CAB"},  {TAlign::Top, "CAB"},    {TAlign::Right, "ACB"},
               {TAlign::Bottom, "ACB"}, {TAlign::None, "ACB"}, {TAlign::Client, "ACB"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.order);
    DockRig rig({0, 0, 600, 300}, true);
    FakeForm& a = rig.Dock(L"A");
    rig.Dock(L"B", TAlign::Right, &a);
    rig.Dock(L"C", c.align, &a);
    EXPECT_EQ(RootOrder(*rig.tree), c.order);
    ExpectSound(rig);
  }
}

TEST(DockTree, BottomDropOnAColumnMakesARowPairInItsPlace) {
  DockRig rig({0, 0, 600, 300});
  FakeForm& a = rig.Dock(L"A");
  FakeForm& b = rig.Dock(L"B", TAlign::Right, &a);
  rig.Dock(L"C", TAlign::Right, &b);
  rig.Dock(L"D", TAlign::Bottom, &b);
  // Each line gives orientation ("-" for none), limit and form name. A bottom drop runs across the
  // root's axis, so a row pair takes B's place and its limit of 400, and halves the height of 300
  // inside it. The root's own 300 is the site's height, measured across its columns.
  EXPECT_EQ(DumpTree(*rig.tree), "V 300\n"
                                 "  - 200 A\n"
                                 "  H 400\n"
                                 "    - 150 B\n"
                                 "    - 300 D\n"
                                 "  - 600 C\n");
  EXPECT_EQ(b.Bounds(), (TRect{200, 12, 396, 146}));
  EXPECT_EQ(rig.Find(L"D")->Bounds(), (TRect{200, 162, 396, 300}));
  EXPECT_EQ(b.ZoneOrientation(), O::Horizontal);
  ExpectSound(rig);
}

TEST(DockTree, RemovedFormsGiveTheirSpaceToTheirNeighbours) {
  struct Case {
    const wchar_t* removed;
    const char* order;
    std::vector<int> limits;
  } cases[] = {
      {L"B", "AC", {400, 600}}, // the middle one: to the previous
      {L"A", "BC", {400, 600}}, // the first: to the next (which now begins at 0)
      {L"C", "AB", {200, 600}}, // the last: to the previous
  };
  for (const Case& c : cases) {
    DockRig rig({0, 0, 600, 300}, true);
    FakeForm& a = rig.Dock(L"A");
    FakeForm& b = rig.Dock(L"B", TAlign::Right, &a);
    rig.Dock(L"C", TAlign::Right, &b);
    rig.Find(c.removed)->ManualDock(nullptr, nullptr, TAlign::None);
    EXPECT_EQ(RootOrder(*rig.tree), c.order);
    // One limit at most moves. Without B, A grows from 200 to 400; without A, B keeps its 400 and
    // simply begins at 0; without C, B grows from 400 to 600.
    std::vector<int> limits;
    for (const TFlexDockZone* z = rig.tree->Root()->FirstChild(); z; z = z->NextSibling()) limits.push_back(z->Limit());
    EXPECT_EQ(limits, c.limits);
    EXPECT_EQ(rig.Find(c.removed)->ZoneOrientation(), O::None);
    ExpectSound(rig);
  }
  DockRig rig({0, 0, 600, 300}, true);
  FakeForm& a = rig.Dock(L"A");
  FakeForm& b = rig.Dock(L"B", TAlign::Right, &a);
  rig.Dock(L"C", TAlign::Right, &b);
  b.ManualDock(nullptr, nullptr, TAlign::None);
  EXPECT_EQ(a.Bounds(), (TRect{0, 12, 396, 300}));
}

TEST(DockTree, RemovingOneOfTwoFillsTheSiteAndRemovingTheLastEmptiesTheRoot) {
  DockRig rig({0, 0, 600, 300}, true);
  FakeForm& a = rig.Dock(L"A");
  FakeForm& b = rig.Dock(L"B", TAlign::Right, &a);
  a.ManualDock(nullptr, nullptr, TAlign::None);
  EXPECT_EQ(b.Bounds(), (TRect{0, 12, 600, 300}));
  EXPECT_EQ(RootOrder(*rig.tree), "B");
  b.ManualDock(nullptr, nullptr, TAlign::None);
  EXPECT_EQ(rig.tree->Root()->FirstChild(), nullptr);
  EXPECT_EQ(rig.tree->Root()->Orientation(), O::None);
  // Only the root is left. It survives an empty site and loses its axis, so the next form can
  // start afresh.
  EXPECT_EQ(rig.tree->ZoneCount(), 1);
  // And the site takes forms again.
  FakeForm& c = rig.Dock(L"C");
  EXPECT_EQ(c.Bounds(), (TRect{0, 12, 600, 300}));
}

TEST(DockTree, RemovingFromARowPairLeavesTheOtherAsTheColumn) {
  DockRig rig({0, 0, 600, 300});
  FakeForm& a = rig.Dock(L"A");
  FakeForm& b = rig.Dock(L"B", TAlign::Right, &a);
  FakeForm& c = rig.Dock(L"C", TAlign::Bottom, &b);
  b.ManualDock(nullptr, nullptr, TAlign::None);
  // A pair with one child left is dissolved: C moves up into the root, takes the pair's limit of
  // 600 and gets the full height back.
  EXPECT_EQ(DumpTree(*rig.tree), "V 300\n  - 300 A\n  - 600 C\n");
  EXPECT_EQ(c.Bounds(), (TRect{300, 12, 600, 300}));
  EXPECT_EQ(c.ZoneOrientation(), O::Vertical);
  // Removing the single column next to the pair hands the root to the pair.
  FakeForm& d = rig.Dock(L"D", TAlign::Bottom, &c);
  a.ManualDock(nullptr, nullptr, TAlign::None);
  // The pair would be the root's only child, so its rows become the root's own. With the axis
  // turned, the root's limit is now the width of 600 and its axis extent the height of 300.
  EXPECT_EQ(DumpTree(*rig.tree), "H 600\n  - 150 C\n  - 300 D\n");
  EXPECT_EQ(rig.tree->RootAxisExtent(), 300);
  EXPECT_EQ(d.Bounds(), (TRect{0, 162, 600, 300}));
  ExpectSound(rig);
}

TEST(DockTree, DockingADockedFormAgainMovesIt) {
  DockRig rig({0, 0, 600, 300}, true);
  FakeForm& a = rig.Dock(L"A");
  FakeForm& b = rig.Dock(L"B", TAlign::Right, &a);
  rig.tree->DockClient(&a, TAlign::Right, &b);
  EXPECT_EQ(RootOrder(*rig.tree), "BA");
  // The only docked form docked again stays the only one.
  DockRig single({0, 0, 600, 300});
  FakeForm& s = single.Dock(L"S");
  single.tree->DockClient(&s, TAlign::Left, nullptr);
  EXPECT_EQ(DumpTree(*single.tree), "- 0\n  - 0 S\n");
  ExpectSound(rig);
}

TEST(DockTree, HiddenFormGivesItsSpaceToThePreviousAndTakesItBack) {
  DockRig rig({0, 0, 600, 300}, true);
  FakeForm& a = rig.Dock(L"A");
  FakeForm& b = rig.Dock(L"B", TAlign::Right, &a);
  FakeForm& c = rig.Dock(L"C", TAlign::Right, &b);
  b.SetVisible(false);
  const TFlexDockZone* zb = rig.tree->FindClientZone(&b);
  // B covered 200..400. Its size is remembered for the way back, and A's limit moves up to 400 to
  // close the gap.
  EXPECT_EQ(zb->SavedSize(), 200);
  EXPECT_EQ(rig.tree->FindClientZone(&a)->Limit(), 400);
  EXPECT_EQ(zb->EffectiveLimit(), 400); // reads as empty
  EXPECT_EQ(a.Bounds(), (TRect{0, 12, 396, 300}));
  b.SetVisible(true);
  EXPECT_EQ(rig.tree->FindClientZone(&a)->Limit(), 200);
  EXPECT_EQ(zb->Limit(), 400);
  EXPECT_EQ(b.Bounds(), (TRect{200, 12, 396, 300}));
  ExpectSound(rig);

  // The first form hidden: its space goes to the next one, which gives it back.
  a.SetVisible(false);
  // No zone comes before A, so B takes the space by beginning at 0, with its own limit still at
  // 400.
  EXPECT_EQ(b.Bounds(), (TRect{0, 12, 396, 300}));
  a.SetVisible(true);
  EXPECT_EQ(rig.tree->FindClientZone(&a)->Limit(), 200);
  EXPECT_EQ(a.Bounds(), (TRect{0, 12, 196, 300}));

  // Previous form left with less than 30 pixels: all share evenly instead.
  c.SetVisible(false);
  // a's splitter pulled to 392: b covers 392..600, and c's saved 200 would leave it 8.
  rig.tree->LeftButtonDown({199, 100}, false);
  // The drag position is the middle of the 4 pixel bar and the stored limit is its far edge, so
  // 390 becomes 392.
  rig.tree->MoveSplitterDrag({390, 100});
  rig.tree->EndSplitterDrag();
  ASSERT_EQ(rig.tree->FindClientZone(&a)->Limit(), 392);
  c.SetVisible(true);
  std::vector<int> limits;
  for (const TFlexDockZone* z = rig.tree->Root()->FirstChild(); z; z = z->NextSibling()) limits.push_back(z->Limit());
  EXPECT_EQ(limits, (std::vector<int>{200, 400, 600}));
  ExpectSound(rig);
}

TEST(DockTree, HidingTheLastFormOfARowPairCollapsesThePair) {
  DockRig rig({0, 0, 600, 300});
  FakeForm& a = rig.Dock(L"A");
  FakeForm& b = rig.Dock(L"B", TAlign::Right, &a);
  FakeForm& c = rig.Dock(L"C", TAlign::Bottom, &b);
  b.SetVisible(false);
  c.SetVisible(false);
  EXPECT_EQ(a.Bounds(), (TRect{0, 12, 600, 300}));
  c.SetVisible(true);
  // B is still hidden, so C gets the pair's whole height, while the pair takes its column back
  // from A.
  EXPECT_EQ(c.Bounds(), (TRect{300, 12, 600, 300}));
  EXPECT_EQ(a.Bounds(), (TRect{0, 12, 296, 300}));
  ExpectSound(rig);
}

TEST(DockTree, AFormShownWithoutAZoneIsDockedBesideTheFormAtItsCorner) {
  DockRig rig({0, 0, 600, 300}, true);
  FakeForm& a = rig.Dock(L"A");
  rig.Dock(L"B", TAlign::Right, &a);
  FakeForm& c = rig.NewForm(L"C");
  c.SetVisible(false);
  c.ManualDock(&rig.site, nullptr, TAlign::None); // hidden: no zone
  EXPECT_EQ(rig.tree->FindClientZone(&c), nullptr);
  c.Place(TRect::FromBounds(10, 2, 100, 100)); // corner on A's grabber
  c.SetVisible(true);
  EXPECT_EQ(RootOrder(*rig.tree), "ACB");
  ExpectSound(rig);
}

TEST(DockTree, GuessInsertAlignFromTheTwoRectangles) {
  DockRig rig;
  FakeForm& f = rig.NewForm(L"F");
  FakeForm& d = rig.NewForm(L"D");
  d.Place({100, 100, 300, 300});
  // D covers 100..300 both ways. The first two rectangles reach past it, one spanning its whole
  // width and the other its whole height. The last two lie inside it: the one in the lower half
  // gives Bottom, the one in the upper half Right.
  struct Case {
    TRect a;
    TAlign expected;
  } cases[] = {
      {{50, 50, 350, 200}, TAlign::Top},    {{50, 50, 200, 350}, TAlign::Left},
      {{150, 200, 250, 250}, TAlign::Bottom}, {{150, 150, 250, 180}, TAlign::Right},
  };
  for (const Case& c : cases) {
    f.Place(c.a);
    EXPECT_EQ(rig.tree->GuessInsertAlign(&f, &d), c.expected);
  }
  EXPECT_EQ(rig.tree->GuessInsertAlign(&f, nullptr), TAlign::Right);
}

TEST(DockTree, RefitStretchesTheLastZonesAndOnlyWhenTheSiteChanged) {
  DockRig rig({0, 0, 600, 300}, true);
  FakeForm& a = rig.Dock(L"A");
  FakeForm& b = rig.Dock(L"B", TAlign::Right, &a);
  rig.tree->RefitToSite(false);
  // boundsSet counts placements, so an equal count means the second refit left the form alone.
  const int placed = b.boundsSet;
  rig.tree->RefitToSite(false);
  EXPECT_EQ(b.boundsSet, placed);
  rig.site.clientRect = {0, 0, 800, 400};
  rig.tree->RefitToSite(false);
  // The root's limit runs across its columns and takes the new height, while the axis extent takes
  // the width. Of the columns only the last one grows; A's limit stays at 300.
  EXPECT_EQ(rig.tree->Root()->Limit(), 400);
  EXPECT_EQ(rig.tree->RootAxisExtent(), 800);
  EXPECT_EQ(b.Bounds(), (TRect{300, 12, 800, 400}));
  EXPECT_EQ(a.Bounds(), (TRect{0, 12, 296, 400}));
  // A site that shrinks past the inner limits shares evenly again.
  rig.site.clientRect = {0, 0, 200, 100};
  // A's limit of 300 lies beyond the new width of 200, so adjusting the last zone alone cannot
  // work and each column gets 100.
  rig.tree->RefitToSite(false);
  EXPECT_EQ(a.Bounds(), (TRect{0, 12, 96, 100}));
  EXPECT_EQ(b.Bounds(), (TRect{100, 12, 200, 100}));
  ExpectSound(rig);
  // Nothing while loading or without a visible client.
  rig.site.clientRect = {0, 0, 900, 400};
  rig.site.loading = true;
  rig.tree->RefitToSite(true);
  EXPECT_EQ(rig.tree->RootAxisExtent(), 200);
}

TEST(DockTree, UpdateNestingPlacesEachFormOnceAtTheEnd) {
  DockRig rig({0, 0, 600, 300}, true);
  FakeForm& a = rig.Dock(L"A");
  rig.tree->BeginLayoutUpdate();
  rig.tree->BeginLayoutUpdate();
  const int before = a.boundsSet;
  FakeForm& b = rig.Dock(L"B", TAlign::Right, &a);
  rig.Dock(L"C", TAlign::Right, &b);
  rig.tree->EndLayoutUpdate();
  // The inner end only lowers the depth from 2 to 1, so A has not been placed yet although two
  // forms joined it.
  EXPECT_EQ(a.boundsSet, before);
  rig.tree->EndLayoutUpdate();
  EXPECT_EQ(a.boundsSet, before + 1);
  EXPECT_EQ(a.Bounds(), (TRect{0, 12, 196, 300}));
  rig.tree->EndLayoutUpdate(); // unbalanced: stays at zero
  // A depth below zero would let the next BeginLayoutUpdate reach only zero, and forms would be
  // placed in the middle of that update.
  EXPECT_EQ(rig.tree->UpdateDepth(), 0);
}

TEST(DockTree, ConstructionDocksTheFormsTheSiteHoldsAndSkipsOtherControls) {
  FakeCodePage cp;
  FakeSite site;
  FakeForm a(L"A"), b(L"B"), panel(L"Panel", false);
  for (FakeForm* f : {&a, &panel, &b}) {
    f->host = &site;
    site.controls.push_back(f);
  }
  site.clients = {&a, &b};
  TFlexDockTree tree(site, cp);
  // Each is docked alLeft beside the whole tree, so the later one goes first.
  EXPECT_EQ(RootOrder(tree), "BA");
  EXPECT_EQ(b.Bounds(), (TRect{0, 12, 296, 300}));
  EXPECT_EQ(tree.FindClientZone(&panel), nullptr);
}

TEST(DockTree, ReplacingZoneKeepsItsPlaceForTheFormDockedNext) {
  DockRig rig({0, 0, 600, 300}, true);
  FakeForm& a = rig.Dock(L"A");
  FakeForm& b = rig.Dock(L"B", TAlign::Right, &a);
  rig.Dock(L"C", TAlign::Right, &b);
  rig.tree->SetReplacingClient(&b);
  rig.tree->UndockClient(&b);
  // B was marked before it was undocked, so its zone stays as an empty slot and A and C do not
  // grow into it.
  EXPECT_EQ(RootOrder(*rig.tree), "A*C");
  FakeForm& d = rig.NewForm(L"D");
  rig.tree->DockClient(&d, TAlign::Left, &a);
  // Left of A would normally put D first. The free slot wins over both drop form and alignment,
  // and D gets B's old 200..400.
  EXPECT_EQ(RootOrder(*rig.tree), "ADC");
  EXPECT_EQ(d.Bounds(), (TRect{200, 12, 396, 300}));
  rig.tree->SetReplacingClient(nullptr);
  rig.Dock(L"E", TAlign::Right, &d);
  EXPECT_EQ(RootOrder(*rig.tree), "ADEC") << "no zone is marked any more: E gets one of its own";
}

TEST(DockTree, RejectionsAndErrorsLeaveTheTreeAsItWas) {
  DockRig rig({0, 0, 600, 300}, true);
  FakeForm& a = rig.Dock(L"A");
  rig.Dock(L"B", TAlign::Right, &a);
  const std::string before = DumpTree(*rig.tree);
  auto message = [](auto&& f) {
    try {
      f();
    } catch (const EDockError& e) {
      return std::string(e.what());
    }
    // Differs from the empty message expected below, so a call that throws nothing cannot pass for
    // one that throws with no text.
    return std::string("no error");
  };
  FakeForm& panel = rig.NewForm(L"Panel", false);
  EXPECT_EQ(message([&] { rig.tree->DockClient(&panel, TAlign::Right, &a); }), "Docked control must be a form");
  // Begin and extent of a zone without an axis: an empty message.
  DockRig single;
  single.Dock(L"S");
  EXPECT_EQ(message([&] { single.tree->Root()->Begin(); }), "");
  EXPECT_EQ(message([&] { single.tree->Root()->Extent(); }), "");
  EXPECT_EQ(DumpTree(*rig.tree), before);
  // A hidden form gets no zone.
  FakeForm& h = rig.NewForm(L"H");
  h.SetVisible(false);
  rig.tree->DockClient(&h, TAlign::Right, &a);
  EXPECT_EQ(DumpTree(*rig.tree), before);
}

TEST(DockTree, GetClientBoundsIsTheZoneRectangle) {
  DockRig rig({0, 0, 600, 300}, true);
  FakeForm& a = rig.Dock(L"A");
  FakeForm& b = rig.Dock(L"B", TAlign::Right, &a);
  // The zone rectangle includes the grabber strip, so it starts at y 0 where the form itself
  // starts at 12.
  EXPECT_EQ(rig.tree->GetClientBounds(&b), (TRect{300, 0, 600, 300}));
  EXPECT_EQ(rig.tree->GetClientBounds(rig.Find(L"nobody")), (TRect{}));
}
