#pragma once
// The fade of a file manager window: in when shown, out before it closes,
// 9 opacity steps per timer tick (28 ticks each way). The window feeds it
// its ticks and close requests and applies the opacity, alpha blending and
// timer state it answers with.

class TFileManagerFade {
public:
  enum TDirection { None = 0, In = 1, Out = 2 }; // the timer's tag

  int Opacity() const { return opacity_; }
  bool AlphaBlend() const { return alphaBlend_; }
  bool TimerOn() const { return timerOn_; }
  TDirection Direction() const { return direction_; }

  // Shown: from transparent to opaque.
  void Show();
  // A timer tick; true when the fade-out has ended and the window should
  // close now.
  bool Tick();
  // A close request: true when the window may close at once (no opacity on
  // this platform, already transparent, or docked). Otherwise the fade-out
  // starts and the close waits for its end.
  bool CloseQuery(bool platformHasOpacity, bool docked);

private:
  int opacity_ = 255;
  bool alphaBlend_ = false;
  bool timerOn_ = false;
  TDirection direction_ = None;
};
