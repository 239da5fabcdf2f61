#pragma once
// Nested suspensions of a piece of work (realigning children, redrawing a
// list): while suspended, requests are remembered, and the work runs once
// when the outermost suspension ends.
#include <utility>

class TSuspendCounter {
public:
  void Suspend() { ++depth_; }
  // True when this ended the outermost suspension and the work was asked
  // for meanwhile; the caller runs it then.
  bool Resume() {
    if (depth_ == 0 || --depth_ > 0) return false;
    return std::exchange(pending_, false);
  }
  // True when the work may run now; otherwise it is remembered for the end.
  bool Request() {
    if (depth_ == 0) return true;
    pending_ = true;
    return false;
  }
  bool Suspended() const { return depth_ > 0; }
  int Depth() const { return depth_; }

private:
  int depth_ = 0;
  bool pending_ = false;
};
