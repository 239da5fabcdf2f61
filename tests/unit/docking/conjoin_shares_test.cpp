#include <gtest/gtest.h>

#include "docking/ConjoinShares.h"
#include "docking/DockFakes.h"

TEST(ConjoinShares, SharesAreEachWidthOverTheSum) {
  EXPECT_EQ(DockShares({100, 200, 100}), (std::vector<float>{0.25f, 0.5f, 0.25f}));
  EXPECT_EQ(DockShares({0, 0}), (std::vector<float>{0.0f, 0.0f}));
  EXPECT_TRUE(DockShares({}).empty());
  // Two columns and a splitter in a host 606 wide: 606 - 4 - 0 - 8.
  EXPECT_EQ(SharedColumnWidth(606, 2, 4, 0), 594);
}

TEST(ConjoinShares, DragStartsOutsideTheThresholdRectangle) {
  struct Case {
    TPoint p;
    bool drag;
  } cases[] = {{{100, 100}, false}, {{102, 98}, false}, {{103, 100}, true}, {{100, 97}, true}, {{90, 110}, true}};
  for (const Case& c : cases) EXPECT_EQ(BeyondDragThreshold({100, 100}, c.p, 4, 4), c.drag) << c.p.X << ',' << c.p.Y;
}

// Three columns of a host that doubled its width keep 1/4, 1/2, 1/4 of the
// shared width; the last one reaches the edge whatever rounding left.
TEST(ConjoinShares, KeepSharesPlacesColumnsByShareLeftToRight) {
  DockRig rig({0, 0, 600, 300}, true);
  FakeForm& a = rig.Dock(L"A");
  FakeForm& b = rig.Dock(L"B", TAlign::Right, &a);
  FakeForm& c = rig.Dock(L"C", TAlign::Right, &b);
  rig.site.clientRect = {0, 0, 1200, 300};
  rig.tree->RefitToSite(false);
  // Handed over in another order than left to right: the sort puts them back.
  rig.tree->KeepShares({{&c, 0.25f}, {&a, 0.25f}, {&b, 0.5f}}, 1000);
  EXPECT_EQ(rig.tree->FindClientZone(&a)->Limit(), 254);
  EXPECT_EQ(rig.tree->FindClientZone(&b)->Limit(), 758);
  EXPECT_EQ(rig.tree->FindClientZone(&c)->Limit(), 1200);
  EXPECT_EQ(b.Bounds().Left, 254);
  EXPECT_EQ(b.Bounds().Right, 754);
  EXPECT_EQ(c.Bounds().Right, 1200);
  EXPECT_EQ(CheckDockInvariants(*rig.tree, rig.site, true), "");
}

TEST(ConjoinShares, KeepSharesRoundsHalvesToEvenAndSkipsFormsWithoutZone) {
  DockRig rig({0, 0, 600, 300}, true);
  FakeForm& a = rig.Dock(L"A");
  FakeForm& b = rig.Dock(L"B", TAlign::Right, &a);
  FakeForm stranger(L"S");
  rig.tree->KeepShares({{&a, 0.5f}, {&stranger, 0.5f}, {&b, 0.5f}}, 501);
  // 250.5 rounds to 250, and the splitter after A adds 4.
  EXPECT_EQ(rig.tree->FindClientZone(&a)->Limit(), 254);
  EXPECT_EQ(rig.tree->FindClientZone(&b)->Limit(), 600);
}
