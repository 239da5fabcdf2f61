#pragma once
// File name pieces, with "\" (and "/") as folder separators and ":" ending a
// drive; no file system access.
#include <string>

// path with its extension (from the last "." of the file name on) replaced by
// ext, which includes its dot; ext is appended when the name has none.
std::wstring ChangeFileExt(const std::wstring& path, const std::wstring& ext);
// The folder part of path without a trailing separator ("C:\a" for
// "C:\a\b.exe"; "C:\" stays whole for "C:\b.exe").
std::wstring ExtractFileDir(const std::wstring& path);
// The part after the last separator.
std::wstring ExtractFileName(const std::wstring& path);
