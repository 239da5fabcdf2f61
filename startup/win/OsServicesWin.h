#pragma once
// The Win32 side of the portable core's OS services, one instance of each
// per process.
#include "startup/OsServices.h"

// Whole files through CreateFileW/ReadFile/WriteFile with wide paths, so
// names outside the ANSI code page work. Errors become EFileError with the
// system's message.
class TWinFileStore : public IFileStore {
public:
  bool Exists(const std::wstring& path) override;
  std::optional<std::string> Read(const std::wstring& path) override;
  void Write(const std::wstring& path, const std::string& bytes) override;
  void Replace(const std::wstring& path, const std::string& bytes) override;
};

// The system's ANSI code page (CP_ACP).
class TWinCodePage : public ICodePage {
public:
  std::string ToAnsi(const std::wstring& text) override;
  std::wstring FromAnsi(const std::string& bytes) override;
};

// Local time and the user's date and time formats.
class TWinClock : public IClock {
public:
  TDateTime Now() override;
  std::wstring ShortDate(const TDateTime& t) override;
  std::wstring LongDate(const TDateTime& t) override;
  std::wstring LongTime(const TDateTime& t) override;
};

TWinFileStore& OsFiles();
TWinCodePage& OsCodePage();
TWinClock& OsClock();

// The system's message for a Win32 error code, without its trailing line end.
std::wstring SystemErrorMessage(unsigned long code);
