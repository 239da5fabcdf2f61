#include "startpanel/PanelSlide.h"

TStartPress StartButtonPress(int left) {
  // A press while the panel is not fully in view, also during a slide out,
  // brings it in from where it stands.
  if (left != 0) return {TSlideDirection::In, true};
  return {TSlideDirection::Out, false};
}

TSlideStep SlideTick(int left, int width, int tag) {
  if (tag == int(TSlideDirection::In)) {
    left += kSlideStep;
    if (left > 0) return {0, true, true};
    return {left, false, false};
  }
  left -= kSlideStep;
  if (left <= -width) return {-width, true, false};
  return {left, false, false};
}

TSlideState SlideState(int left, bool timerOn, int tag) {
  if (timerOn) return tag == int(TSlideDirection::In) ? TSlideState::SlidingIn : TSlideState::SlidingOut;
  if (left == 0) return TSlideState::Shown;
  return TSlideState::Hidden;
}
