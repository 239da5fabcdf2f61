/*
 * Steps the opacity on each tick and holds back a close request until the fade-out has run.
 */
#include "filemanager/FileManagerFade.h"

namespace {
constexpr int kStep = 9;
}

void TFileManagerFade::Show() {
  opacity_ = 0;
  alphaBlend_ = true;
  direction_ = In;
  timerOn_ = true;
}

bool TFileManagerFade::Tick() {
  if (!timerOn_) return false;
  if (direction_ == In) {
    opacity_ += kStep;
    // Tick 28 reaches 252 and snaps to 255.
    if (opacity_ > 245) {
      timerOn_ = false;
      opacity_ = 255;
      alphaBlend_ = false;
    }
  } else if (direction_ == Out) {
    opacity_ -= kStep;
    if (opacity_ < 10) {
      timerOn_ = false;
      opacity_ = 0;
      return true;
    }
  }
  return false;
}

bool TFileManagerFade::CloseQuery(bool platformHasOpacity, bool docked) {
  // After the fade-out opacity_ is 0, so the repeated close request passes here.
  if (!platformHasOpacity || docked || opacity_ < 5) return true;
  direction_ = Out;
  alphaBlend_ = true;
  timerOn_ = true;
  return false;
}
