/*
 * Runs TLog against a fake file store, code page and clock, and compares the stored bytes exactly.
 * Make builds a log on the fixture's shared fakes, and Bytes reads back what that log wrote. A
 * successful construction rewrites the file with the banner, so a test makes its log first and
 * then expects banner plus lines. The stamp 14:05:07 in the expected text is the fake clock's
 * starting time.
 */
#include <gtest/gtest.h>

#include "fakes/OsFakes.h"
#include "startup/uLog.h"

namespace {

const std::wstring kPath = L"C:\\Shell\\v_shell.log";
const std::string kBanner = "   *** Velmora Shell Replacement log - 9.3.2024 ***\r\n\r\n";

class LogTest : public ::testing::Test {
protected:
  TFakeFileStore files;
  TLatin1CodePage codePage;
  TFakeClock clock;

  TLog Make(bool debug = false) { return TLog(kPath, files, codePage, clock, debug); }
  const std::string& Bytes() { return files.Files[kPath]; }
};

TEST_F(LogTest, CreationReplacesTheOldFileByTheBanner) {
  files.Files[kPath] = "old run\r\n07:00:00 Work end\r\n";
  TLog log = Make();
  EXPECT_EQ(Bytes(), kBanner);
  EXPECT_EQ(log.FileName(), kPath);
}

TEST_F(LogTest, LinesAreTimeSpaceTextInTheCodePage) {
  TLog log = Make();
  log.Add(L"Run under explorer");
  // Moving the clock from second 7 to 9 between two calls shows that the stamp is taken at each
  // Add, not when the log is made.
  clock.Time.Second = 9;
  log.Add(L"FormCreate: Caf\u00e9 failed.\r\nsecond line\r\n");
  // The line break inside the text becomes one space and the one at its end is dropped, so one Add
  // gives exactly one line. The accented letter is the single code page byte E9.
  EXPECT_EQ(Bytes(), kBanner + "14:05:07 Run under explorer\r\n14:05:09 FormCreate: Caf\xe9 failed. second line\r\n");
}

TEST_F(LogTest, AddOnceAddsOnlyTextsNotYetAnywhereInTheFile) {
  TLog log = Make();
  log.Add(L"Main panel is shown first time, really");
  const std::string before = Bytes();
  log.AddOnce(L"panel is shown first");
  log.AddOnce(L"Velmora Shell");   // inside the banner
  log.AddOnce(L"14:05:07 Main");   // across the time stamp
  EXPECT_EQ(Bytes(), before);
  log.AddOnce(L"Begin of first main panel showing");
  log.AddOnce(L"Begin of first main panel showing");
  EXPECT_EQ(Bytes(), before + "14:05:07 Begin of first main panel showing\r\n");
}

TEST_F(LogTest, DebugLinesOnlyWithTheExactSwitch) {
  struct Case { const wchar_t* arg; bool on; };
  for (Case c : {Case{L"/debug", true}, Case{L"/DEBUG", false}, Case{L"/Debug", false}, Case{L"", false},
                 Case{L"/debug ", false}, Case{L"-debug", false}})
    EXPECT_EQ(TLog::IsDebugSwitch(c.arg), c.on) << c.arg;

  TLog quiet = Make(false);
  quiet.AddDebug(L"ShellHookMessage");
  EXPECT_EQ(Bytes(), kBanner);
  // Making a second log puts the file back to the bare banner, so the bytes checked below come
  // from this log alone.
  TLog loud = Make(true);
  loud.AddDebug(L"ShellHookMessage");
  EXPECT_EQ(Bytes(), kBanner + "14:05:07 ShellHookMessage\r\n");
}

TEST_F(LogTest, AppendToLastFinishesTheLastLine) {
  TLog log = Make();
  log.Add(L"Set default shell: c:\\shell\\v_shell.exe");
  log.AppendToLast(L"done");
  EXPECT_EQ(Bytes(), kBanner + "14:05:07 Set default shell: c:\\shell\\v_shell.exe... done\r\n");

  // A file without lines is the caller's error, not a crash.
  files.Files[kPath] = "";
  EXPECT_THROW(log.AppendToLast(L"done"), std::logic_error);
}

TEST_F(LogTest, ContainsSearchesTheWholeText) {
  TLog log = Make();
  log.Add(L"Work end");
  EXPECT_TRUE(TLog::Contains(L"Work end", kPath, files, codePage));
  EXPECT_TRUE(TLog::Contains(L"log - 9.3", kPath, files, codePage));
  EXPECT_FALSE(TLog::Contains(L"work end", kPath, files, codePage));
  // A missing file is an error, not the answer "not found".
  EXPECT_THROW(TLog::Contains(L"Work end", L"C:\\none.log", files, codePage), EFileError);
}

TEST_F(LogTest, FileErrorsReachTheCaller) {
  files.ReadOnly.insert(kPath);
  EXPECT_THROW(Make(), EFileError);

  files.ReadOnly.clear();
  TLog log = Make();
  files.ReadOnly.insert(kPath);
  EXPECT_THROW(log.Add(L"x"), EFileError);
  EXPECT_EQ(Bytes(), kBanner);

  files.ReadOnly.clear();
  // Neither Add nor AddOnce may create the file again. Exists is asked at the end because Bytes()
  // indexes the container, which could itself add an empty entry.
  files.Files.erase(kPath); // deleted during the run
  EXPECT_THROW(log.Add(L"x"), EFileError);
  EXPECT_THROW(log.AddOnce(L"x"), EFileError);
  EXPECT_FALSE(files.Exists(kPath));
}

} // namespace
