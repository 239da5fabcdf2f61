#pragma once
// What the portable core asks of the operating system for files, text
// encoding and the clock. Win32 adapters live in startup/win/OsServicesWin.h;
// tests use fakes.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "base/Text.h"

// A file error with the platform's message; raised to the caller as the
// configuration and log rules demand.
class EFileError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
  explicit EFileError(const std::wstring& message) : std::runtime_error(Utf8FromWide(message)) {}
};

// Whole-file access: every call opens, reads or writes, and closes.
class IFileStore {
public:
  virtual ~IFileStore() = default;
  virtual bool Exists(const std::wstring& path) = 0;
  // The file's bytes; std::nullopt when it does not exist. Throws EFileError
  // when it exists but cannot be read.
  virtual std::optional<std::string> Read(const std::wstring& path) = 0;
  // Replaces the file's content in place; throws EFileError on failure.
  virtual void Write(const std::wstring& path, const std::string& bytes) = 0;
  // Writes the bytes to a temporary file in the same folder and puts it in
  // the file's place in one step, so that a crash or power cut leaves the old
  // file or the new one, never a part. Throws EFileError on failure, leaving
  // the old file as it was and no temporary file behind.
  virtual void Replace(const std::wstring& path, const std::string& bytes) = 0;
};

// The system's ANSI code page, for the files whose format fixes it.
class ICodePage {
public:
  virtual ~ICodePage() = default;
  virtual std::string ToAnsi(const std::wstring& text) = 0;
  virtual std::wstring FromAnsi(const std::string& bytes) = 0;
};

// A moment in local time.
struct TDateTime {
  int Year = 0, Month = 0, Day = 0, DayOfWeek = 0; // DayOfWeek: 0 = Sunday
  int Hour = 0, Minute = 0, Second = 0, Millisecond = 0;
};

// The clock and the user's date and time formats.
class IClock {
public:
  virtual ~IClock() = default;
  virtual TDateTime Now() = 0;
  virtual std::wstring ShortDate(const TDateTime& t) = 0; // system short date format
  virtual std::wstring LongDate(const TDateTime& t) = 0;  // system long date format
  virtual std::wstring LongTime(const TDateTime& t) = 0;  // system long time format
};
