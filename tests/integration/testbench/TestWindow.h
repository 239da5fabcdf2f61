#pragma once
// A top-level window of the test's own process, pumped by a worker thread of
// its own so that the test thread can block, wait or send to it freely. It
// records the messages it is asked to record (with WM_COPYDATA blocks copied
// out while they are valid) and can be made to stop pumping: a hung window.
#include <windows.h>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "testbench/Wait.h"

struct TRecordedMessage {
  UINT Msg = 0;
  WPARAM W = 0;
  LPARAM L = 0;
  ULONG_PTR CopyKind = 0;          // WM_COPYDATA: dwData
  std::vector<uint8_t> CopyBytes;  // WM_COPYDATA: the block
};

struct TTestWindowOptions {
  std::wstring Caption = L"Bench window";
  std::wstring ClassName;         // empty: the bench's own class
  DWORD Style = WS_OVERLAPPEDWINDOW;
  DWORD ExStyle = 0;
  HWND Owner = nullptr;
  LONG_PTR UserData = 0;          // GWLP_USERDATA
  int X = 100, Y = 100, Width = 320, Height = 200;
  bool Show = true;
  int ShowCmd = SW_SHOWNOACTIVATE;
};

class TTestWindow {
public:
  explicit TTestWindow(TTestWindowOptions options = {});
  ~TTestWindow();
  TTestWindow(const TTestWindow&) = delete;
  TTestWindow& operator=(const TTestWindow&) = delete;

  HWND Handle() const { return hwnd_; }
  DWORD ThreadId() const { return tid_; }

  // Which messages to keep. Messages not asked for are not recorded.
  void Record(UINT msg);
  void RecordRange(UINT first, UINT last);
  std::vector<TRecordedMessage> Recorded() const;
  void ClearRecorded();
  // Waits until the recorded list satisfies pred (checked under the lock).
  bool WaitForRecorded(const std::function<bool(const std::vector<TRecordedMessage>&)>& pred,
                       DWORD timeoutMs = kDefaultWait) const;
  bool WaitForMessage(UINT msg, DWORD timeoutMs = kDefaultWait) const;

  // What the window answers to WM_COPYDATA (default 1).
  void SetCopyDataReply(LRESULT r) { copyReply_ = r; }

  // Runs f on the window's thread and returns when it has run. Not while hung.
  void Run(const std::function<void()>& f);
  // The thread stops pumping messages until Resume (or destruction). True
  // once it has stopped and a sent message goes unanswered.
  [[nodiscard]] bool Hang();
  void Resume();
  // Destroys the window and ends its thread; the destructor does this too.
  void Destroy();

private:
  static LRESULT CALLBACK Proc(HWND w, UINT msg, WPARAM wp, LPARAM lp);
  void ThreadMain(TTestWindowOptions options);
  bool Wanted(UINT msg) const;

  HWND hwnd_ = nullptr;
  DWORD tid_ = 0;
  HANDLE resume_ = nullptr;
  HANDLE hangs_ = nullptr;
  bool hung_ = false;
  LRESULT copyReply_ = 1;
  mutable std::mutex lock_;
  mutable std::condition_variable changed_;
  std::set<UINT> wanted_;
  std::vector<std::pair<UINT, UINT>> ranges_;
  std::vector<TRecordedMessage> recorded_;
  std::thread thread_;
};
