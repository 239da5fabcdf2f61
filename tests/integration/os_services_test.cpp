// The Win32 file store, code page, clock and paths, and the configuration
// file and log on a real disk in a folder whose name is outside the ANSI code
// page.
#include <windows.h>

#include <gtest/gtest.h>

#include "startup/IniFile.h"
#include "startup/uLog.h"
#include "startup/win/AppPaths.h"
#include "startup/win/OsServicesWin.h"
#include "base/win/Handles.h"

namespace {

class OsServicesTest : public ::testing::Test {
protected:
  std::wstring dir;

  void SetUp() override {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    dir = std::wstring(temp) + L"Velmora \u4e2d\u6587 " + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(dir.c_str(), nullptr);
  }
  void TearDown() override {
    for (const wchar_t* name :
         {L"\\a.bin", L"\\hidden.bin", L"\\ro.ini", L"\\v_shell.ini", L"\\v_shell.ini.tmp", L"\\v_shell.log"}) {
      std::wstring path = dir + name;
      SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
      DeleteFileW(path.c_str());
    }
    RemoveDirectoryW(dir.c_str());
  }
};

TEST_F(OsServicesTest, FileStoreReadsWritesAndReportsErrors) {
  TWinFileStore& files = OsFiles();
  const std::wstring path = dir + L"\\a.bin";
  EXPECT_FALSE(files.Exists(path));
  EXPECT_FALSE(files.Read(path).has_value());
  EXPECT_FALSE(files.Read(dir + L"\\no such folder\\a.bin").has_value());

  const std::string bytes("one\0two\r\n\xff", 10);
  files.Write(path, bytes + bytes);
  files.Write(path, bytes); // a shorter rewrite leaves no tail behind
  EXPECT_TRUE(files.Exists(path));
  EXPECT_EQ(files.Read(path), bytes);
  EXPECT_FALSE(files.Exists(dir));

  // A hidden file is rewritten in place (CREATE_ALWAYS would refuse it).
  const std::wstring hidden = dir + L"\\hidden.bin";
  files.Write(hidden, "a");
  SetFileAttributesW(hidden.c_str(), FILE_ATTRIBUTE_HIDDEN);
  files.Write(hidden, "b");
  EXPECT_EQ(files.Read(hidden), "b");

  // Locked by another open without sharing. (A read-only attribute is no
  // test here: Wine run as root writes such a file anyway.)
  const std::wstring locked = dir + L"\\ro.ini";
  files.Write(locked, "[S]\r\nk=v\r\n");
  {
    TFileHandle lock(CreateFileW(locked.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(lock.valid());
    try {
      files.Write(locked, "x");
      ADD_FAILURE() << "a locked file was written";
    } catch (const EFileError& e) {
      std::wstring message = ExceptionMessage(e);
      EXPECT_NE(message.find(locked), std::wstring::npos) << e.what();
      EXPECT_GT(message.size(), locked.size() + 24) << e.what(); // the system's reason follows
      EXPECT_NE(message.back(), L'\n');
    }
    EXPECT_THROW(files.Read(locked), EFileError);
  }
  EXPECT_EQ(files.Read(locked), "[S]\r\nk=v\r\n");
  EXPECT_THROW(files.Read(dir), EFileError); // a folder is no file
  EXPECT_THROW(files.Write(dir + L"\\missing\\a.ini", "x"), EFileError);
}

TEST_F(OsServicesTest, ReplaceSwapsTheWholeFileAndLeavesNoTemporaryFile) {
  TWinFileStore& files = OsFiles();
  const std::wstring path = dir + L"\\v_shell.ini", temp = path + L".tmp";
  files.Replace(path, "first"); // a new file
  files.Replace(path, "second, longer");
  EXPECT_EQ(files.Read(path), "second, longer");
  EXPECT_FALSE(files.Exists(temp));

  // The old file's attributes stay.
  SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_HIDDEN);
  files.Replace(path, "hidden");
  EXPECT_EQ(files.Read(path), "hidden");
  EXPECT_TRUE(GetFileAttributesW(path.c_str()) & FILE_ATTRIBUTE_HIDDEN);
  SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);

  // Held open without leave to delete it: the old content stays whole and
  // no temporary file is left behind.
  {
    TFileHandle lock(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(lock.valid());
    EXPECT_THROW(files.Replace(path, "x"), EFileError);
  }
  EXPECT_EQ(files.Read(path), "hidden");
  EXPECT_FALSE(files.Exists(temp));
}

TEST_F(OsServicesTest, CodePageClockAndPaths) {
  TWinCodePage& cp = OsCodePage();
  EXPECT_EQ(cp.ToAnsi(L"[Run]\r\n0=calc"), "[Run]\r\n0=calc");
  EXPECT_EQ(cp.FromAnsi(std::string("a\0b", 3)), std::wstring(L"a\0b", 3));
  EXPECT_EQ(cp.ToAnsi(L"\u4e2d").size(), 1u); // outside the code page: one default character

  TDateTime now = OsClock().Now();
  EXPECT_GE(now.Year, 2020);
  TDateTime t{2024, 3, 9, 6, 14, 5, 7, 0};
  EXPECT_NE(OsClock().ShortDate(t).find(L"2024"), std::wstring::npos);
  EXPECT_NE(OsClock().LongDate(t).find(L"2024"), std::wstring::npos);
  EXPECT_NE(OsClock().LongTime(t).find(L"05"), std::wstring::npos);

  std::wstring exe = ExeFullPath();
  EXPECT_EQ(ExeFolder() + L"\\" + ExtractFileName(exe), exe);
  EXPECT_EQ(ConfigFileName(), exe.substr(0, exe.size() - 4) + L".ini");
  EXPECT_EQ(LogFileName(), exe.substr(0, exe.size() - 4) + L".log");
  EXPECT_EQ(OpenConfig().FileName(), ConfigFileName());
}

TEST_F(OsServicesTest, ConfigurationAndLogOnDisk) {
  TIniFile ini(dir + L"\\v_shell.ini", OsFiles(), OsCodePage());
  EXPECT_EQ(ini.ReadString(L"General", L"Skin", L"Velmora"), L"Velmora");
  AddToRecentList(ini, L"Run", L"calc");
  ini.WriteString(L"General", L"Skin", L"Velmora");
  EXPECT_EQ(OsFiles().Read(ini.FileName()), "[Run]\r\n0=calc\r\n\r\n[General]\r\nSkin=Velmora\r\n");

  TLog log(dir + L"\\v_shell.log", OsFiles(), OsCodePage(), OsClock(), false);
  log.Add(L"Work end");
  EXPECT_TRUE(TLog::Contains(L"Work end", log.FileName(), OsFiles(), OsCodePage()));
  std::string bytes = *OsFiles().Read(log.FileName());
  EXPECT_EQ(bytes.rfind("   *** Velmora Shell Replacement log - ", 0), 0u);
  EXPECT_EQ(bytes.substr(bytes.size() - 11), " Work end\r\n");
}

} // namespace
