#pragma once
// Looking at top-level windows of any process the way another program would,
// and talking to them by messages.
#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "testbench/Wait.h"

struct TWindowInfo {
  HWND Handle = nullptr;
  std::wstring ClassName;
  std::wstring Caption;
  RECT Rect{};        // screen coordinates, right and bottom exclusive
  DWORD Style = 0;
  DWORD ExStyle = 0;
  bool Visible = false; // IsWindowVisible: the window and all its ancestors
  HWND Owner = nullptr;
  HWND Parent = nullptr;
  LONG_PTR UserData = 0;
  DWORD Pid = 0;
  DWORD Tid = 0;
};

// Empty ClassName matches any class; no Caption matches any caption.
struct TWindowFilter {
  TWindowFilter() = default;
  TWindowFilter(std::wstring className, std::optional<std::wstring> caption = std::nullopt, bool caseBlind = false,
                DWORD pid = 0, bool visibleOnly = false)
      : ClassName(std::move(className)), Caption(std::move(caption)), CaseBlindCaption(caseBlind), Pid(pid),
        VisibleOnly(visibleOnly) {}
  std::wstring ClassName;
  std::optional<std::wstring> Caption;
  bool CaseBlindCaption = false;
  DWORD Pid = 0;          // 0: any process
  bool VisibleOnly = false;
};

std::vector<HWND> TopLevelWindows(); // in the system's z-order, as EnumWindows gives them
TWindowInfo DescribeWindow(HWND w);
std::wstring ClassOf(HWND w);
// The caption without sending the window a message, so a hung window cannot
// stall the test.
std::wstring CaptionOf(HWND w);
RECT RectOf(HWND w);

std::vector<HWND> FindTopWindows(const TWindowFilter& f);
HWND FindTopWindow(const TWindowFilter& f);
HWND FindTopWindow(const std::wstring& className, const std::wstring& caption, bool caseBlind = false);
HWND WaitForWindow(const TWindowFilter& f, DWORD timeoutMs = kDefaultWait);
bool WaitForWindowGone(HWND w, DWORD timeoutMs = kDefaultWait);

// SendMessageTimeout; nullopt when the window did not answer in time (hung,
// gone or too slow).
std::optional<LRESULT> SendWithTimeout(HWND w, UINT msg, WPARAM wp = 0, LPARAM lp = 0, DWORD timeoutMs = 2000,
                                       UINT flags = SMTO_ABORTIFHUNG);
bool Post(HWND w, UINT msg, WPARAM wp = 0, LPARAM lp = 0);

// WM_COPYDATA with an arbitrary block of bytes; the answer, or nullopt on timeout.
std::optional<LRESULT> SendCopyData(HWND to, ULONG_PTR dwData, const void* data, DWORD size, HWND from = nullptr,
                                    DWORD timeoutMs = 5000);
inline std::optional<LRESULT> SendCopyData(HWND to, ULONG_PTR dwData, const std::vector<uint8_t>& bytes,
                                           HWND from = nullptr, DWORD timeoutMs = 5000) {
  return SendCopyData(to, dwData, bytes.data(), DWORD(bytes.size()), from, timeoutMs);
}

// SetForegroundWindow is asynchronous across processes under Wine: this asks
// and then polls until the window is in front.
bool BringToFront(HWND w, DWORD timeoutMs = kDefaultWait);
