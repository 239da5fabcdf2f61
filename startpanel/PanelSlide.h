#pragma once
// The start panel's slide: parked at -width beyond the left screen edge, it
// moves 14 pixels every 40 ms until it stands at 0 (in) or at -width (out).
// The taskbar's Start button picks the direction; the timer moves it.

inline constexpr unsigned kSlideInterval = 40; // ms between two steps
inline constexpr int kSlideStep = 14;          // pixels per step
inline constexpr int kPanelDesignWidth = 145;

// The timer's tag: which way the panel is moving.
enum class TSlideDirection { In = 1, Out = 2 };

enum class TSlideState { Hidden, SlidingIn, Shown, SlidingOut };

// What the Start button does to the panel standing at left.
struct TStartPress {
  TSlideDirection Direction;
  bool ShowWindow; // make the window visible before it moves in
};
TStartPress StartButtonPress(int left);

// One timer step from left; tag is the timer's integer tag (1 in, anything
// else out, as the timer reads it).
struct TSlideStep {
  int Left;
  bool StopTimer;
  bool ArrivedIn; // the slide in ended: the panel has been shown
};
TSlideStep SlideTick(int left, int width, int tag);

TSlideState SlideState(int left, bool timerOn, int tag);
