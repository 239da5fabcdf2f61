// One clock tick's formatting: the compiled default pattern into a reused
// buffer, against swprintf of the same fields and against compiling the
// pattern on every tick. Prints each cost as a ratio to swprintf.
#include <chrono>
#include <cstdio>
#include <cwchar>
#include <string>

#include "taskbar/DateTimeFormat.h"

namespace {

template <class F>
double NanosPerCall(F&& call, int rounds) {
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < rounds; ++i) call(i);
  std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
  return elapsed.count() / rounds;
}

volatile size_t g_sink;

} // namespace

int main() {
  const int rounds = 2'000'000;
  TFormatSettings settings = EnglishFormatSettings();
  settings.LongTimeFormat = PictureToPattern(L"HH:mm:ss");
  const std::wstring format = DefaultTimeFormat(settings);
  TDateTimePattern pattern(format, settings);
  std::wstring buffer;
  TDateTime t{2024, 1, 3, 3, 14, 5, 9, 0};

  auto tick = [&](int i) {
    t.Second = i % 60;
    pattern.Format(t, buffer);
    g_sink = buffer.size();
  };
  auto printfTick = [&](int i) {
    wchar_t text[64];
    g_sink = static_cast<size_t>(std::swprintf(text, 64, L"%d| %02d:%02d:%02d", t.Day, t.Hour, t.Minute, i % 60));
  };
  auto compileTick = [&](int i) {
    t.Second = i % 60;
    g_sink = FormatDateTime(format, t, settings).size();
  };

  // Warm up, then measure side by side.
  NanosPerCall(tick, rounds / 10);
  NanosPerCall(printfTick, rounds / 10);
  double base = NanosPerCall(printfTick, rounds);
  double compiled = NanosPerCall(tick, rounds);
  double recompiled = NanosPerCall(compileTick, rounds / 10);
  std::printf("clock tick, pattern \"%ls\"\n", format.c_str());
  std::printf("  swprintf of the same fields      1.00  (%.0f ns)\n", base);
  std::printf("  compiled pattern, reused buffer  %.2f\n", compiled / base);
  std::printf("  compiling on every tick          %.2f\n", recompiled / base);
  return 0;
}
