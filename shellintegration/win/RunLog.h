#pragma once
// The run log behind the portable routines' IRunLog.
#include "shellintegration/DefaultShell.h"
#include "startup/uLog.h"

class TRunLogAdapter : public IRunLog {
public:
  explicit TRunLogAdapter(TLog& log) : log_(log) {}
  void Add(const std::wstring& line) override { log_.Add(line); }
  void AppendToLast(const std::wstring& text) override { log_.AppendToLast(text); }

private:
  TLog& log_;
};
