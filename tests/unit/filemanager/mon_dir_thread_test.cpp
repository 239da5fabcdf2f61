/*
 * Runs the folder-watching loop on the test's own thread against a scripted watcher, so no real
 * folder, window or delay is involved. Execute asks the watcher to open, wait, post, re-arm and
 * close; the watcher logs each request and takes the outcome of a wait from its script. The tests
 * then compare the whole log, which fixes the order of the calls as well.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "filemanager/MonDirThread.h"

namespace {

using TWait = IDirWatcher::TWait;

// A watcher that plays a script of wait outcomes and records every call.
// Each wait may first run an action, as the window's thread would meanwhile.
struct TScriptedWatcher : IDirWatcher {
  struct TStep {
    TWait Outcome;
    std::function<void()> Meanwhile;
    bool Throws = false;
  };
  std::vector<TStep> Script;
  // Belongs to the test, because the watcher itself is moved into the thread object.
  std::vector<std::string>* Calls;
  size_t next = 0;
  THandle nextHandle = 1;

  explicit TScriptedWatcher(std::vector<std::string>* calls) : Calls(calls) {}
  void Log(const std::string& s) { Calls->push_back(s); }

  THandle Open(const std::wstring& folder) override {
    Log("open " + std::string(folder.begin(), folder.end()));
    // Handles count up from 1, so the log shows which folder's handle a call used; an empty folder
    // takes no number.
    return folder.empty() ? InvalidHandle : nextHandle++;
  }
  TWait Wait(THandle h, unsigned ms) override {
    Log("wait " + std::to_string(h) + " " + std::to_string(ms));
    // A script without Terminate would otherwise loop on; throwing ends Execute, as the second
    // test shows.
    if (next >= Script.size()) throw std::logic_error("script ended without Terminate");
    TStep& s = Script[next++];
    if (s.Meanwhile) s.Meanwhile();
    if (s.Throws) throw std::runtime_error("wait broke");
    return s.Outcome;
  }
  void Rearm(THandle h) override { Log("rearm " + std::to_string(h)); }
  void Close(THandle h) override { Log("close " + std::to_string(h)); }
  void Pause(unsigned ms) override { Log("pause " + std::to_string(ms)); }
  void Post(std::uintptr_t wnd) override { Log("post " + std::to_string(wnd)); }
  void Wake() override { Log("wake"); }
};

} // namespace

TEST(MonDirThread, PostsChangesReArmsAlwaysAndFollowsTheFolderAndWindow) {
  std::vector<std::string> calls;
  auto watcher = std::make_unique<TScriptedWatcher>(&calls);
  // Taken before the move, since the script's actions need m and can only be filled in once m
  // exists.
  TScriptedWatcher& w = *watcher;
  TMonDirThread m(L"C:\\a", 7, std::move(watcher));
  w.Script = {
      {TWait::Signalled},
      {TWait::TimedOut, [&] { m.SetTargetWnd(8); m.SetFolder(L"C:\\b"); }},
      {TWait::Signalled},
      {TWait::Failed, [&] { m.SetFolder(L""); }},
      {TWait::TimedOut, [&] { m.Terminate(); }},
  };
  m.Execute();
  EXPECT_EQ(calls, (std::vector<std::string>{
      "open C:\\a",
      "wait 1 1000", "post 7", "rearm 1",
      "wait 1 1000", "wake", "rearm 1",           // a new folder and window meanwhile
      "close 1", "open C:\\b",
      "wait 2 1000", "post 8", "rearm 2",          // the new window gets the notice
      "wait 2 1000", "wake", "pause 1000", "rearm 2", // a failed wait pauses
      "close 2", "open ",                          // nothing to watch
      "wait -1 1000", "wake", "rearm -1",
      "close -1"}));
  EXPECT_TRUE(m.Terminated());
}

TEST(MonDirThread, AnErrorEndsTheLoopAndStillClosesTheHandle) {
  std::vector<std::string> calls;
  auto watcher = std::make_unique<TScriptedWatcher>(&calls);
  // The second wait throws: no re-arm follows, the exception does not leave Execute, and handle 1
  // is still closed.
  watcher->Script = {{TWait::TimedOut}, {TWait::TimedOut, nullptr, true}};
  TMonDirThread m(L"C:\\a", 7, std::move(watcher));
  m.Execute();
  EXPECT_EQ(calls, (std::vector<std::string>{"open C:\\a", "wait 1 1000", "rearm 1", "wait 1 1000", "close 1"}));
}
