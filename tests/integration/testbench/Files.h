#pragma once
// Files as the shell writes them: text in the ANSI code page (the log, the
// INI file), and folder trees to copy and remove.
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

std::optional<std::string> ReadBytes(const std::wstring& path);
bool WriteBytes(const std::wstring& path, const std::string& bytes);
// Text in the ANSI code page, or UTF-8 after a byte order mark (the INI file
// as the shell writes it), converted to UTF-16; nullopt when unreadable.
std::optional<std::wstring> ReadAnsiText(const std::wstring& path);
bool WriteAnsiText(const std::wstring& path, const std::wstring& text);
// Lines without their CR LF; empty when the file is missing.
std::vector<std::wstring> ReadAnsiLines(const std::wstring& path);
// A record of "<number> <text>" lines (the stand-in programs write their
// creation time first): the texts in the order of their numbers.
std::vector<std::wstring> TextsByLeadingNumber(const std::wstring& path);

// A value of an INI file, or nullopt when the section or key is missing.
// Simple reading: "[Section]" headers and "key=value" lines, case-blind
// names, blanks around names and values trimmed, ';' comment lines skipped.
std::optional<std::wstring> IniRead(const std::wstring& path, const std::wstring& section, const std::wstring& key);
bool IniWrite(const std::wstring& path, const std::wstring& section, const std::wstring& key, const std::wstring& value);

bool FileExists(const std::wstring& path);
bool DirExists(const std::wstring& path);
bool MakeDirs(const std::wstring& path);
// Copies src with all files and subfolders into dst (created as needed).
bool CopyTree(const std::wstring& src, const std::wstring& dst);
// Removes the folder and everything in it; true when it is gone.
bool DeleteTree(const std::wstring& path);
std::wstring JoinPath(const std::wstring& dir, const std::wstring& name);
