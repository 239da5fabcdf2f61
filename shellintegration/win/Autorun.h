#pragma once
// Running the user's start-up programs once the shell is up.
class TLog;

// runUnderExplorer: the shell was started from within a standard-shell
// session, so only the per-user RunOnce values run, and they stay.
void AutorunAll(bool runUnderExplorer, TLog& log);
