/*
 * Runs the numbered session actions against a fake system and compares the calls they make, in
 * order. SessionActionClick takes the shutdown privilege in three steps (open token, look up,
 * adjust) before it ends the session or suspends, and gives up at the first step refused. Lock and
 * switch user skip those steps. Failed power calls and unknown numbers reach the caller only
 * through the log callback.
 */
#include <gtest/gtest.h>

#include "startpanel/SessionActions.h"

namespace {

// Records every call as a line; the privilege steps and the power calls
// answer as set.
class TFakeSession : public ISessionSystem {
public:
  std::vector<std::wstring> Calls;
  // Everything succeeds by default, so a test switches off just the step it wants to fail.
  bool TokenOk = true, LookupOk = true, AdjustOk = true, PowerOk = true;
  double Version = 6.1;

  bool OpenToken(unsigned access) override {
    Calls.push_back(L"token " + std::to_wstring(access));
    return TokenOk;
  }
  bool LookupPrivilege(const std::wstring& name) override {
    Calls.push_back(L"lookup " + name);
    return LookupOk;
  }
  bool AdjustPrivilege() override {
    Calls.push_back(L"adjust");
    return AdjustOk;
  }
  void ExitSession(unsigned flags, unsigned long reason) override {
    Calls.push_back(L"exit " + std::to_wstring(flags) + L" " + std::to_wstring(reason));
  }
  void Lock() override { Calls.push_back(L"lock"); }
  // Leaves no line in Calls, and neither does LastError, so the expected lists hold only calls
  // that act.
  double SystemVersion() override { return Version; }
  bool SuspendState(bool hibernate, bool force, bool disableWake) override {
    // A bool prints as 0 or 1, so "110" reads hibernate, force, wake events left enabled.
    Calls.push_back(L"suspendstate " + std::to_wstring(hibernate) + std::to_wstring(force) + std::to_wstring(disableWake));
    return PowerOk;
  }
  bool PowerState(bool suspend, bool force) override {
    Calls.push_back(L"powerstate " + std::to_wstring(suspend) + std::to_wstring(force));
    return PowerOk;
  }
  unsigned long LastError() override { return 1314; }
  void StartProgram(const std::wstring& cmd, int show) override {
    Calls.push_back(L"start " + cmd + L" " + std::to_wstring(show));
  }
};

// 40 is 0x28, TOKEN_ADJUST_PRIVILEGES (0x20) with TOKEN_QUERY (0x08).
const std::vector<std::wstring> kPrivilege{L"token 40", L"lookup SeShutdownPrivilege", L"adjust"};

// Takes a by value, so kPrivilege itself stays as it is for the next case.
std::vector<std::wstring> With(std::vector<std::wstring> a, const std::vector<std::wstring>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

} // namespace

TEST(SessionActions, EachActionMakesItsCalls) {
  struct Case { int action; double version; std::vector<std::wstring> calls; };
  // The number after "exit" is the ExitWindowsEx flag: 1 shuts down, 0 logs off, 2 restarts. At
  // 6.0 and 10.0 actions 5 and 6 go through SuspendState, at 5.1 through PowerState. The first
  // flag turns round between the two: hibernating is 1 in "110" but 0 in "01", because PowerState
  // asks for suspend.
  const Case cases[] = {
      {1, 6.1, With(kPrivilege, {L"exit 1 131072"})},
      {2, 6.1, With(kPrivilege, {L"exit 0 131072"})},
      {3, 6.1, With(kPrivilege, {L"exit 2 131072"})},
      {4, 6.1, {L"lock"}},
      {5, 6.0, With(kPrivilege, {L"suspendstate 010"})},
      {6, 10.0, With(kPrivilege, {L"suspendstate 110"})},
      {5, 5.1, With(kPrivilege, {L"powerstate 11"})},
      {6, 5.1, With(kPrivilege, {L"powerstate 01"})},
      {7, 6.1, {L"start tsdiscon.exe 0"}},
  };
  for (const Case& c : cases) {
    TFakeSession sys;
    sys.Version = c.version;
    std::vector<std::wstring> log;
    SessionActionClick(c.action, sys, [&](const std::wstring& l) { log.push_back(l); });
    EXPECT_EQ(sys.Calls, c.calls) << c.action << " at " << c.version;
    EXPECT_TRUE(log.empty()) << c.action;
  }
}

TEST(SessionActions, WithoutTheShutdownPrivilegeOnlyLockAndSwitchUserAct) {
  for (int failing = 0; failing < 3; ++failing) {
    for (int action = 1; action <= 7; ++action) {
      TFakeSession sys;
      // Just one of the three steps fails in each round: 0 the token, 1 the lookup, 2 the
      // adjustment.
      sys.TokenOk = failing != 0;
      sys.LookupOk = failing != 1;
      sys.AdjustOk = failing != 2;
      std::vector<std::wstring> log;
      SessionActionClick(action, sys, [&](const std::wstring& l) { log.push_back(l); });
      // A refused privilege ends the action silently, unlike a failed power call.
      EXPECT_TRUE(log.empty());
      if (action == 4 || action == 7) {
        EXPECT_EQ(sys.Calls.size(), 1u) << action;
      } else {
        // The steps up to the failing one, then nothing.
        EXPECT_EQ(sys.Calls, std::vector<std::wstring>(kPrivilege.begin(), kPrivilege.begin() + failing + 1))
            << action << " failing step " << failing;
      }
    }
  }
}

TEST(SessionActions, FailuresAndUnknownNumbersAreLogged) {
  TFakeSession sys;
  sys.PowerOk = false;
  std::vector<std::wstring> log;
  auto add = [&](const std::wstring& l) { log.push_back(l); };
  // One fake serves all four clicks, so its calls add up. This click fails in SuspendState at 6.1,
  // the next in PowerState at 5.0, and both log LastError.
  SessionActionClick(6, sys, add);
  sys.Version = 5.0;
  SessionActionClick(5, sys, add);
  // 0 and 8 lie just outside the valid range 1 to 7.
  SessionActionClick(0, sys, add);
  SessionActionClick(8, sys, add);
  EXPECT_EQ(log, (std::vector<std::wstring>{L"Error 1314", L"Error 1314", L"Unknown shutdown index: 0",
                                            L"Unknown shutdown index: 8"}));
  // rfind from position 0 tests for a prefix. No click may have ended the session, neither after a
  // failure nor for an unknown number.
  EXPECT_EQ(std::count_if(sys.Calls.begin(), sys.Calls.end(), [](auto& c) { return c.rfind(L"exit", 0) == 0; }), 0);
}
