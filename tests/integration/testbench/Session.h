#pragma once
// The session-wide colours of captions and selections that skins and the
// restore tool change, as other programs see them, and a guard that puts
// them back so later tests find the session as it was.
#include <windows.h>

#include <array>
#include <optional>
#include <string>

inline constexpr wchar_t kColors[] = L"Control Panel\\Colors";
inline constexpr std::array<const wchar_t*, 5> kNames = {L"ActiveTitle", L"GradientActiveTitle", L"TitleText",
                                                         L"Hilight", L"HilightText"};
inline constexpr std::array<int, 5> kSlots = {COLOR_ACTIVECAPTION, COLOR_GRADIENTACTIVECAPTION, COLOR_CAPTIONTEXT,
                                              COLOR_HIGHLIGHT, COLOR_HIGHLIGHTTEXT};
using TColors = std::array<COLORREF, 5>;

struct TSessionState {
  TColors Colors{};
  int Arrange = -1; // MINIMIZEDMETRICS.iArrange; -1 when it could not be read
};

// As a fresh process sees them: Wine keeps these per process once read, so
// our own GetSysColor would not show what another program changed.
TSessionState SessionState();
void SetSessionColors(const TColors& c);
// "r g b", as "Control Panel\Colors" holds a colour.
std::wstring ColorText(COLORREF c);
// Writes the arrangement of minimised windows for the session (and the
// user's profile), as a program of the session would.
bool SetMinimizedArrangement(int arrange);

// Puts back the session colours and their "Control Panel\Colors" values.
class TSessionColorsGuard {
public:
  TSessionColorsGuard();
  ~TSessionColorsGuard();
  TSessionColorsGuard(const TSessionColorsGuard&) = delete;
  TSessionColorsGuard& operator=(const TSessionColorsGuard&) = delete;
  const TSessionState& Before() const { return before_; }

private:
  TSessionState before_;
  std::array<std::optional<std::wstring>, 5> registry_;
};
