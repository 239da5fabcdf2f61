#include "desktop/RestackPass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

namespace {

// The z-order above the desktop and what the screen shows, both nearest the
// desktop first, on a platform that maps the shown desktop over everything
// and changes the screen only by raising a window to the top.
struct TStacks {
  static constexpr TWindowKey kDesktop = 0;
  std::vector<TWindowKey> Z;       // the windows above the desktop
  std::vector<TWindowKey> Screen;  // the desktop among them

  explicit TStacks(std::vector<TWindowKey> windows) : Z(windows), Screen(windows) { Screen.push_back(kDesktop); }
  void Raise(TWindowKey w) {
    for (auto* s : {&Z, &Screen}) {
      s->erase(std::remove(s->begin(), s->end(), w), s->end());
      s->push_back(w);
    }
  }
  void Close(TWindowKey w) {
    for (auto* s : {&Z, &Screen}) s->erase(std::remove(s->begin(), s->end(), w), s->end());
  }
  // What the screen shows above the desktop, or nothing if the desktop
  // covers a window.
  std::vector<TWindowKey> Shown() const {
    if (Screen.empty() || Screen.front() != kDesktop) return {};
    return {Screen.begin() + 1, Screen.end()};
  }
};

// Runs a pass to its end; meanwhile(step) may change the stacks before each
// step. Returns the raises the pass made.
std::vector<TWindowKey> RunPass(TStacks& s, const std::function<void(int)>& meanwhile = {},
                                const std::vector<TWindowKey>& hung = {}) {
  TRestackPass pass;
  std::vector<TWindowKey> raises;
  for (int step = 0; step < 100; ++step) {
    if (meanwhile) meanwhile(step);
    const auto w = pass.Next(s.Z);
    if (!w) break;
    if (std::find(hung.begin(), hung.end(), *w) != hung.end()) {
      pass.Skipped(*w);
      continue;
    }
    s.Raise(*w);
    pass.Raised(*w);
    raises.push_back(*w);
  }
  return raises;
}

using TKeys = std::vector<TWindowKey>;

TEST(RestackPass, RaisesEveryWindowOnceNearestTheDesktopFirst) {
  TStacks s({1, 2, 3});
  EXPECT_EQ(RunPass(s), (TKeys{1, 2, 3}));
  EXPECT_EQ(s.Shown(), (TKeys{1, 2, 3}));
  TStacks none({});
  EXPECT_TRUE(RunPass(none).empty());
}

TEST(RestackPass, AWindowRaisedByItsProgramMeanwhileEndsOnTop) {
  const struct {
    const char* what;
    int step;
    TWindowKey raised;
  } cases[] = {
      {"one the pass has not raised yet", 1, 3},
      {"one the pass has raised", 2, 1},
      {"the last one the pass raised", 4, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TStacks s({1, 2, 3, 4});
    RunPass(s, [&](int step) {
      if (step == c.step) s.Raise(c.raised);
    });
    EXPECT_EQ(s.Z.back(), c.raised);
    EXPECT_EQ(s.Shown(), s.Z) << "the screen in the z-order";
  }
}

TEST(RestackPass, ClosedAndHungWindowsAreLeftOut) {
  TStacks s({1, 2, 3});
  const auto raises = RunPass(s, [&](int step) {
    if (step == 1) s.Close(3);
  }, {2});
  EXPECT_EQ(raises, (TKeys{1}));
  EXPECT_EQ(s.Z, (TKeys{2, 1}));
}

TEST(RestackPass, EndsWhenAProgramRaisesItsWindowAtEveryStep) {
  TStacks s({1, 2, 3});
  // The window nearest the desktop, raised each time: never in the order.
  const auto raises = RunPass(s, [&](int) { s.Raise(s.Z.front()); });
  EXPECT_LT(raises.size(), 30u);
}

} // namespace
