#pragma once
// The configuration file: classic INI text ("[Section]" lines, then
// "Key=Value" lines) in the ANSI code page with CR LF line ends (UTF-8 when
// the file starts with the UTF-8 byte order mark), read and changed by a
// parser of our own. A change that the ANSI code page cannot hold (a desktop
// tile named in another script) turns the file into UTF-8 with the mark for
// good; a file that needs nothing beyond ANSI stays ANSI. Every TIniFile
// call opens the file, reads (and, for a change, rewrites) it whole and
// closes it, so there is no cached configuration that could go stale between
// callers or programs. A rewrite replaces the file in one step
// (IFileStore::Replace).
//
// Syntax as this parser reads it:
// - Section and key names compare without regard to case; spaces and tabs
//   around names and values are not part of them (as the platform's profile
//   functions do, so hand-edited "Skin = Velmora" still works).
// - A value is the text after the first "=" of its line and may itself hold
//   "=". A key that itself holds "=" is still found by its full name.
// - A header is a line "[Name]" without "="; lines starting with ";" are
//   comments; lines before the first header belong to no section. Lines that
//   are none of these are kept as they are and otherwise ignored.
// - When a section or key occurs twice, reads see the first key of that name,
//   section listings merge every occurrence in file order, and erasing removes
//   every occurrence.
// - Line ends may be CR LF, LF or CR; rewrites use CR LF. Lines that a change
//   does not touch are written back as they were read.
#include <cstddef>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "startup/OsServices.h"

// The longest value a read returns, in characters; longer values are cut.
constexpr std::size_t MaxIniValueLength = 2047;

// One INI text in memory: the pure parser and editor behind TIniFile.
class TIniDocument {
public:
  TIniDocument() = default;
  explicit TIniDocument(std::wstring text);
  // Views point into the document's own buffers.
  TIniDocument(const TIniDocument&) = delete;
  TIniDocument& operator=(const TIniDocument&) = delete;

  // The text to store, every line ended by CR LF.
  std::wstring Text() const;
  // True once an edit changed a line.
  bool Modified() const { return modified_; }

  // The value (untruncated) or nothing when the key is missing.
  std::optional<std::wstring> Value(std::wstring_view section, std::wstring_view key) const;
  // Key names and values of a section, in file order.
  std::vector<std::pair<std::wstring, std::wstring>> Entries(std::wstring_view section) const;
  // Section names in file order, each once, in its first spelling.
  std::vector<std::wstring> Sections() const;
  bool HasSection(std::wstring_view section) const;

  // Changes the first key of that name or adds it at the end of the section
  // (adding the section at the end of the text when it is missing). Line
  // breaks inside names and values become spaces, so that no value can add
  // lines of its own to the file. A section name holding "=" raises
  // std::invalid_argument: its header would read as a key line.
  void SetValue(std::wstring_view section, std::wstring_view key, std::wstring_view value);
  // Removes every occurrence of the section with all its lines.
  void EraseSection(std::wstring_view section);
  // Removes every line of that key in the section.
  void DeleteKey(std::wstring_view section, std::wstring_view key);

private:
  std::wstring text_;
  std::deque<std::wstring> added_; // the text of lines that edits made
  std::vector<std::wstring_view> lines_;
  bool modified_ = false;
};

// The configuration file on disk. A missing file reads as empty (every read
// gives its default) and is created by the first write. Errors of the file
// store (EFileError) reach the caller.
class TIniFile {
public:
  TIniFile(std::wstring fileName, IFileStore& files, ICodePage& codePage);

  const std::wstring& FileName() const { return fileName_; }

  // At most MaxIniValueLength characters; def when the key is missing.
  std::wstring ReadString(const std::wstring& section, const std::wstring& key, const std::wstring& def);
  // Decimal with an optional sign, or hexadecimal after "0x" or "$"; def
  // when the key is missing or its value is no such number.
  int ReadInteger(const std::wstring& section, const std::wstring& key, int def);
  // A number (non-zero is true) or "true"/"false"; otherwise def.
  bool ReadBool(const std::wstring& section, const std::wstring& key, bool def);

  void WriteString(const std::wstring& section, const std::wstring& key, const std::wstring& value);
  void WriteInteger(const std::wstring& section, const std::wstring& key, int value);
  void WriteBool(const std::wstring& section, const std::wstring& key, bool value); // "1" or "0"
  // Sets several keys of one section, in order, in one rewrite of the file;
  // nothing is written when that would change no byte.
  void WriteStrings(const std::wstring& section, const std::vector<std::pair<std::wstring, std::wstring>>& values);
  // The whole file parsed once, for a pass that looks up many keys
  // (values are not cut to MaxIniValueLength).
  std::unique_ptr<TIniDocument> ReadDocument();

  // Key names of a section, in file order.
  std::vector<std::wstring> ReadSection(const std::wstring& section);
  // "Key=Value" lines of a section, in file order.
  std::vector<std::wstring> ReadSectionValues(const std::wstring& section);
  std::vector<std::wstring> ReadSections();
  // True when the file has a header of that name (even with no keys under it).
  bool SectionExists(const std::wstring& section);
  bool ValueExists(const std::wstring& section, const std::wstring& key);

  void EraseSection(const std::wstring& section);
  void DeleteKey(const std::wstring& section, const std::wstring& key);
  // Erases the section and writes values under the keys "0", "1", ... in
  // order, in one rewrite of the file; the section then stands last. Nothing
  // is written when that would change no byte.
  void WriteList(const std::wstring& section, const std::vector<std::wstring>& values);

private:
  // The decoded text; bom tells whether the file began with a UTF-8 byte
  // order mark (then it is read and rewritten as UTF-8, mark included).
  std::wstring LoadText(bool& bom);
  void Store(const TIniDocument& doc, bool bom);

  std::wstring fileName_;
  IFileStore& files_;
  ICodePage& codePage_;
};

// A value as ReadInteger reads it; nothing when it is no such number.
std::optional<int> ParseIniInteger(std::wstring_view text);

// The values of a list section ([Recent], [Run], [Desktops], ...) in file
// order, whatever their keys.
std::vector<std::wstring> ReadSectionValueList(TIniFile& ini, const std::wstring& section);
// Moves or inserts value at the front of a recent list (keys "0" to "9",
// newest first, at most ten); nothing is written when it already is first.
void AddToRecentList(TIniFile& ini, const std::wstring& section, const std::wstring& value);
// Puts path at the front of the "Bookmarks" list unless it is already in it,
// in which case the list stays exactly as it was; at most ten entries.
void AddToBookmarkList(TIniFile& ini, const std::wstring& path);
