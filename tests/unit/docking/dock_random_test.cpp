// Random sequences of docking, undocking, hiding, showing, refitting, splitter
// drags and layout round trips; the tree's invariants are checked after every
// step.
#include <gtest/gtest.h>

#include <random>

#include "docking/DockFakes.h"

namespace {

const char* const kOps[] = {"dock", "dock", "undock", "hide", "show", "refit", "save+load", "drag"};

struct Sequence {
  explicit Sequence(unsigned seed) : rng(seed), rig({0, 0, 640, 480}, seed % 3 == 0) {
    for (int i = 0; i < 8; ++i) forms.push_back(&rig.NewForm(L"F" + std::to_wstring(i)));
  }
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
  template <class Pred> FakeForm* PickForm(Pred pred) {
    std::vector<FakeForm*> fit;
    for (FakeForm* f : forms)
      if (pred(*f)) fit.push_back(f);
    return fit.empty() ? nullptr : fit[Pick(static_cast<int>(fit.size()))];
  }
  bool Docked(const FakeForm& f) const { return f.host == &rig.site; }
  void Note(const FakeForm* f) {
    detail.clear();
    if (f)
      for (wchar_t c : f->Name()) detail.push_back(static_cast<char>(c));
  }

  // Runs one operation; false when the round trip changed the tree.
  bool Step(int op) {
    TFlexDockTree& tree = *rig.tree;
    switch (op) {
    case 0:
    case 1:
      if (FakeForm* f = PickForm([&](const FakeForm& f) { return !Docked(f) && f.Visible(); })) {
        // A drop lands on a form the user can point at: shown, with some area.
        FakeForm* drop = Pick(5) ? PickForm([&](const FakeForm& d) {
          return Docked(d) && d.Visible() && d.Bounds().Width() > 0 && d.Bounds().Height() > 0;
        })
                                 : nullptr;
        const TAlign aligns[] = {TAlign::None, TAlign::Top, TAlign::Bottom, TAlign::Left, TAlign::Right, TAlign::Client};
        const TAlign align = aligns[Pick(6)];
        Note(f);
        detail += " align " + std::to_string(static_cast<int>(align)) + " on ";
        if (drop)
          for (wchar_t c : drop->Name()) detail.push_back(static_cast<char>(c));
        f->ManualDock(&rig.site, drop, align);
      }
      break;
    case 2:
      if (FakeForm* f = PickForm([&](const FakeForm& f) { return Docked(f); })) {
        Note(f);
        f->ManualDock(nullptr, nullptr, TAlign::None);
        f->SetVisible(true);
        f->Place(TRect::FromBounds(Pick(500), Pick(400), 200, 150));
      }
      break;
    case 3:
      if (FakeForm* f = PickForm([&](const FakeForm& f) { return Docked(f) && f.Visible(); })) {
        Note(f);
        f->SetVisible(false);
      }
      break;
    case 4:
      if (FakeForm* f = PickForm([&](const FakeForm& f) { return Docked(f) && !f.Visible(); })) {
        Note(f);
        f->SetVisible(true);
      }
      break;
    case 5:
      rig.site.clientRect = TRect::FromBounds(0, 0, 400 + Pick(500), 300 + Pick(400));
      detail = std::to_string(rig.site.clientRect.Width()) + "x" + std::to_string(rig.site.clientRect.Height());
      tree.RefitToSite(Pick(2) == 0);
      break;
    case 6: {
      const std::string before = DumpTree(tree);
      TDockStream s;
      tree.SaveLayout(s);
      s.SetPosition(0);
      tree.LoadLayout(s);
      return DumpTree(tree) == before;
    }
    case 7: {
      // Grab a visible splitter through the hit test and drag it somewhere.
      std::vector<const TFlexDockZone*> zones, pending{tree.Root()};
      while (!pending.empty()) {
        const TFlexDockZone* z = pending.back();
        pending.pop_back();
        if (z->Parent() && z->Parent()->Orientation() != TDockOrientation::None && z->Visible() && z->NextVisible())
          zones.push_back(z);
        for (const TFlexDockZone* c = z->FirstChild(); c; c = c->NextSibling()) pending.push_back(c);
      }
      if (zones.empty()) break;
      const TFlexDockZone* z = zones[Pick(static_cast<int>(zones.size()))];
      const bool rows = z->Parent()->Orientation() == TDockOrientation::Horizontal;
      const int limit = z->EffectiveLimit() - 1;
      const TPoint at = rows ? TPoint{z->Left() + 1, limit} : TPoint{limit, z->Top() + 20};
      tree.LeftButtonDown(at, false);
      if (tree.DragZone() != z) {
        tree.EndSplitterDrag(); // another splitter lies on top of this one
        break;
      }
      for (int i = 0; i < 3; ++i) tree.MoveSplitterDrag({Pick(900), Pick(700)});
      tree.EndSplitterDrag();
      break;
    }
    }
    return true;
  }

  std::mt19937 rng;
  DockRig rig;
  std::string detail; // what the last step did, for failure messages
  std::vector<FakeForm*> forms;
};

} // namespace

TEST(DockRandom, InvariantsHoldAfterEveryOperation) {
  for (unsigned seed = 1; seed <= 100; ++seed) {
    Sequence seq(seed);
    for (int step = 0; step < 300; ++step) {
      const int op = seq.Pick(8);
      seq.detail.clear();
      const std::string before = DumpTree(*seq.rig.tree);
      const bool sameTree = seq.Step(op);
      const std::string broken = CheckDockInvariants(*seq.rig.tree, seq.rig.site, true);
      if (!broken.empty() || !sameTree) {
        ADD_FAILURE() << "seed " << seed << " step " << step << " (" << kOps[op] << " " << seq.detail << "): "
                      << (sameTree ? broken : "round trip changed the tree") << "\nbefore:\n"
                      << before << "after:\n"
                      << DumpTree(*seq.rig.tree);
        return;
      }
    }
  }
}
