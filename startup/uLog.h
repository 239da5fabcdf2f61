#pragma once
// The run log: one plain-text file per run, ANSI code page, CR LF line ends.
// Line 1 is a banner with the date, then an empty line, then one line per
// event: the time, one space, the text. Every call reads the whole file and
// writes it back, so the file on disk is complete after each call and the next
// run can tell from it whether this one ended normally. Nothing guards the
// file: a failure to read or write it raises EFileError to the caller.
#include <string>

#include "startup/OsServices.h"

class TLog {
public:
  // Replaces any old file by one holding only the banner and an empty line.
  // debugSwitch: whether AddDebug lines are written (see IsDebugSwitch).
  TLog(std::wstring fileName, IFileStore& files, ICodePage& codePage, IClock& clock, bool debugSwitch);

  const std::wstring& FileName() const { return fileName_; }

  // Appends "<long time> <text>". Line breaks inside the text become spaces
  // so that every event stays one time-stamped line.
  void Add(const std::wstring& text);
  // As Add, only when the debug switch was given.
  void AddDebug(const std::wstring& text);
  // As Add, unless the file's whole text already contains text anywhere.
  void AddOnce(const std::wstring& text);
  // Replaces the last line by itself followed by "... " and text. A file
  // without lines raises std::logic_error.
  void AppendToLast(const std::wstring& text);

  // True when the file's whole text contains text. A file that is missing or
  // cannot be read raises EFileError.
  static bool Contains(const std::wstring& text, const std::wstring& fileName, IFileStore& files, ICodePage& codePage);
  // The program's first command-line argument switches debug lines on only
  // when it is exactly "/debug" (with case).
  static bool IsDebugSwitch(const std::wstring& firstArgument) { return firstArgument == L"/debug"; }

private:
  std::wstring ReadText();
  void WriteText(const std::wstring& text);
  std::wstring Stamped(const std::wstring& text);

  std::wstring fileName_;
  IFileStore& files_;
  ICodePage& codePage_;
  IClock& clock_;
  bool debug_;
};
