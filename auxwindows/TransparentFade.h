#pragma once
// The life of one transparent message: fade in, hold, fade out, close. The
// window feeds it its timer ticks, close requests and mouse contact, and
// applies the opacity and timer settings it answers with.

class TTransparentFade {
public:
  enum TState { Idle = 0, FadingIn = 1, Holding = 2, FadingOut = 3 };
  static constexpr unsigned StepMs = 40;
  static constexpr unsigned HoldMs = 3000;

  int Opacity() const { return opacity_; }
  int FadeState() const { return state_; }
  bool TimerOn() const { return timerOn_; }
  unsigned TimerInterval() const { return interval_; }

  // Shown: start fading in.
  void Show();
  // A timer tick; true when the window should request closing.
  bool Tick();
  // A close request; true when the window may close now. Otherwise the
  // fade-out has started.
  bool CloseQuery();
  // The mouse is over the window: fully readable and held again.
  void MouseOver();
  // The mouse left: dimmed; the caller then requests closing.
  void MouseLeave();

private:
  int opacity_ = 0;
  int state_ = Idle;
  bool timerOn_ = false;
  unsigned interval_ = StepMs;
};
