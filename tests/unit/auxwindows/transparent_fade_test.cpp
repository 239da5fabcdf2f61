#include <gtest/gtest.h>

#include "auxwindows/TransparentFade.h"

namespace {
// Drives a fade as the window does: a tick that asks for closing makes a
// close request. Counts the ticks of each state and the time they take (each
// tick comes one timer interval after the one before).
struct FadeRun {
  TTransparentFade f;
  int fadeInSteps = 0, holds = 0, fadeOutSteps = 0;
  unsigned fadeInMs = 0, holdMs = 0, fadeOutMs = 0;
  bool closed = false;
  void TickOnce() {
    int state = f.FadeState();
    unsigned waited = f.TimerInterval();
    bool wantsClose = f.Tick();
    if (state == TTransparentFade::FadingIn) ++fadeInSteps, fadeInMs += waited;
    if (state == TTransparentFade::Holding) ++holds, holdMs += waited;
    if (state == TTransparentFade::FadingOut) ++fadeOutSteps, fadeOutMs += waited;
    if (wantsClose) closed = f.CloseQuery();
  }
};
} // namespace

TEST(TransparentFade, UntouchedWindowFadesInHoldsOnceAndFadesOut) {
  FadeRun r;
  r.f.Show();
  while (!r.closed && r.fadeInSteps + r.holds + r.fadeOutSteps < 1000) r.TickOnce();
  EXPECT_TRUE(r.closed);
  EXPECT_EQ(r.fadeInSteps, 25); // 0 -> 125 in steps of 5
  EXPECT_EQ(r.holds, 1);        // one 3-second hold
  EXPECT_EQ(r.fadeOutSteps, 24);
  // 40 ms steps and a hold of 3 seconds.
  EXPECT_EQ(r.fadeInMs, 25u * 40);
  EXPECT_EQ(r.holdMs, 3000u);
  EXPECT_EQ(r.fadeOutMs, 24u * 40);
  EXPECT_EQ(r.f.Opacity(), 0);
  EXPECT_FALSE(r.f.TimerOn());
  EXPECT_EQ(r.f.FadeState(), TTransparentFade::Idle);
}

TEST(TransparentFade, MouseDuringFadeOutHoldsAgainAndLeavingFadesFrom120) {
  FadeRun r;
  r.f.Show();
  while (r.f.FadeState() != TTransparentFade::FadingOut) r.TickOnce();
  r.TickOnce();
  r.f.MouseOver();
  EXPECT_EQ(r.f.Opacity(), 200);
  EXPECT_EQ(r.f.FadeState(), TTransparentFade::Holding);
  EXPECT_EQ(r.f.TimerInterval(), 3000u) << "another 3 seconds";
  r.f.MouseLeave();
  EXPECT_FALSE(r.f.CloseQuery()); // refused: fading out first
  EXPECT_EQ(r.f.Opacity(), 120);
  int steps = 0;
  while (!r.closed && steps < 100) { r.TickOnce(); ++steps; }
  EXPECT_EQ(steps, 23); // 120 -> 5
}

TEST(TransparentFade, CloseBeforeShowIsImmediate) {
  TTransparentFade f;
  EXPECT_TRUE(f.CloseQuery());
}
