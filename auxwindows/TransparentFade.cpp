/*
 * A four-state machine driven by ticks: Show leads to Holding, whose tick asks for a close, and
 * CloseQuery refuses it while starting the fade-out that ends in Idle.
 */
#include "auxwindows/TransparentFade.h"

void TTransparentFade::Show() {
  state_ = FadingIn;
  interval_ = StepMs;
  timerOn_ = true;
}

bool TTransparentFade::Tick() {
  switch (state_) {
    case FadingIn:
      opacity_ += 5;
      // From 0, 25 ticks of 40 ms reach 125, the first value past 120: about a second.
      if (opacity_ > 120) {
        state_ = Holding;
        interval_ = HoldMs;
      }
      return false;
    case Holding:
      return true;
    case FadingOut:
      opacity_ -= 5;
      if (opacity_ < 10) {
        timerOn_ = false;
        opacity_ = 0;
        state_ = Idle;
        return true;
      }
      return false;
    default:
      return false;
  }
}

bool TTransparentFade::CloseQuery() {
  if (state_ == Idle) return true;
  if (state_ != FadingOut) {
    state_ = FadingOut;
    interval_ = StepMs;
    timerOn_ = true;
  }
  return false;
}

void TTransparentFade::MouseOver() {
  opacity_ = 200;
  state_ = Holding;
  interval_ = HoldMs;
  timerOn_ = true;
}

void TTransparentFade::MouseLeave() { opacity_ = 120; }
