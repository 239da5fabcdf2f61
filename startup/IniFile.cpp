#include "startup/IniFile.h"

#include "base/Text.h"

#include <algorithm>
#include <cstdint>
#include <cwctype>
#include <stdexcept>

namespace {

using View = std::wstring_view;

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

View Trim(View s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

View TrimLeft(View s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  return s;
}

bool IsHighSurrogate(wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(wchar_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Text as the file can hold it: line breaks inside a name or value would
// start lines of their own, and a lone UTF-16 surrogate (a file name may
// hold one) has no UTF-8 form and would come back as U+FFFD, so it is that
// character from the start and a name reads back as it was written.
std::wstring OneLine(View s) {
  std::wstring out(s);
  for (std::size_t i = 0; i < out.size(); ++i) {
    wchar_t& c = out[i];
    if (c == L'\r' || c == L'\n') {
      c = L' ';
    } else if (sizeof(wchar_t) == 2 && IsHighSurrogate(c) && i + 1 < out.size() && IsLowSurrogate(out[i + 1])) {
      ++i; // a pair
    } else if (IsHighSurrogate(c) || IsLowSurrogate(c)) {
      c = wchar_t(0xFFFD);
    }
  }
  return out;
}

// A section or key name as the file can hold it; every operation looks names
// up in this form, so that a name is found the way it was written.
std::wstring Name(View s) { return std::wstring(Trim(OneLine(s))); }


// The name of a header line, or nothing. A line holding "=" is a key line
// even when it is bracketed ("[Old]=[x]"), so that no key and value that a
// write puts on a line can turn it into a header.
std::optional<View> HeaderName(View line) {
  View t = Trim(line);
  if (t.size() < 2 || t.front() != L'[' || t.back() != L']' || t.find(L'=') != View::npos)
    return std::nullopt;
  return Trim(t.substr(1, t.size() - 2));
}

bool IsComment(View line) {
  View t = TrimLeft(line);
  return !t.empty() && t.front() == L';';
}

// When line is a line of key, the position of the "=" that ends the key. A
// key is matched as a prefix of the line, so that a key holding "=" itself
// (a desktop icon caption can) is still found by its full name; for keys
// without "=" this is the same as splitting at the first "=".
std::optional<std::size_t> MatchKey(View line, View key) {
  std::size_t start = line.size() - TrimLeft(line).size();
  if (line.size() - start < key.size() || !SameText(line.substr(start, key.size()), key))
    return std::nullopt;
  std::size_t i = start + key.size();
  while (i < line.size() && IsBlank(line[i])) ++i;
  if (i >= line.size() || line[i] != L'=') return std::nullopt;
  return i;
}

// Walks the lines of every occurrence of a section, header lines excluded.
template <typename F>
void ForSectionLines(const std::vector<View>& lines, View section, F&& f) {
  bool in = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (auto name = HeaderName(lines[i])) {
      in = SameText(*name, section);
      continue;
    }
    if (in && !f(i)) return;
  }
}

std::wstring Cut(std::wstring s) {
  if (s.size() > MaxIniValueLength) {
    s.resize(MaxIniValueLength);
    // Never keep half of a UTF-16 surrogate pair.
    if (sizeof(wchar_t) == 2 && s.back() >= 0xD800 && s.back() <= 0xDBFF) s.pop_back();
  }
  return s;
}

std::optional<int> ParseInteger(View s) {
  s = Trim(s);
  auto hexDigit = [](wchar_t c) -> int {
    if (c >= L'0' && c <= L'9') return c - L'0';
    if (c >= L'a' && c <= L'f') return c - L'a' + 10;
    if (c >= L'A' && c <= L'F') return c - L'A' + 10;
    return -1;
  };
  std::size_t hexStart = 0;
  if (s.size() > 2 && s[0] == L'0' && (s[1] == L'x' || s[1] == L'X')) hexStart = 2;
  else if (s.size() > 1 && s[0] == L'$') hexStart = 1;
  if (hexStart) {
    // Up to 32 bits; colours such as 0x00BBGGRR are written this way by hand.
    if (s.size() - hexStart > 8) return std::nullopt;
    std::uint32_t v = 0;
    for (wchar_t c : s.substr(hexStart)) {
      int d = hexDigit(c);
      if (d < 0) return std::nullopt;
      v = v * 16 + std::uint32_t(d);
    }
    return static_cast<int>(v);
  }
  bool negative = false;
  if (!s.empty() && (s[0] == L'+' || s[0] == L'-')) {
    negative = s[0] == L'-';
    s.remove_prefix(1);
  }
  if (s.empty() || s.size() > 11) return std::nullopt;
  std::int64_t v = 0;
  for (wchar_t c : s) {
    if (c < L'0' || c > L'9') return std::nullopt;
    v = v * 10 + (c - L'0');
  }
  if (negative) v = -v;
  if (v < INT32_MIN || v > INT32_MAX) return std::nullopt;
  return static_cast<int>(v);
}

const std::string kUtf8Bom = "\xEF\xBB\xBF";

} // namespace

// --- TIniDocument ---

TIniDocument::TIniDocument(std::wstring text) : text_(std::move(text)) {
  // A plain loop: find_first_of on wide strings tests every character
  // against the set through a library call, several times slower.
  View t = text_;
  const std::size_t n = t.size();
  std::size_t start = 0;
  for (std::size_t i = 0; i < n; ++i) {
    wchar_t c = t[i];
    if (c != L'\n' && c != L'\r') continue;
    lines_.push_back(t.substr(start, i - start));
    if (c == L'\r' && i + 1 < n && t[i + 1] == L'\n') ++i;
    start = i + 1;
  }
  if (start < n) lines_.push_back(t.substr(start));
}

std::wstring TIniDocument::Text() const {
  std::size_t size = 0;
  for (View l : lines_) size += l.size() + 2;
  std::wstring out;
  out.reserve(size);
  for (View l : lines_) {
    out += l;
    out += L"\r\n";
  }
  return out;
}

std::optional<std::wstring> TIniDocument::Value(View sectionIn, View keyIn) const {
  const std::wstring section = Name(sectionIn), key = Name(keyIn);
  std::optional<std::wstring> found;
  ForSectionLines(lines_, section, [&](std::size_t i) {
    if (auto eq = MatchKey(lines_[i], key)) {
      found = std::wstring(Trim(lines_[i].substr(*eq + 1)));
      return false;
    }
    return true;
  });
  return found;
}

std::vector<std::pair<std::wstring, std::wstring>> TIniDocument::Entries(View sectionIn) const {
  const std::wstring section = Name(sectionIn);
  std::vector<std::pair<std::wstring, std::wstring>> out;
  ForSectionLines(lines_, section, [&](std::size_t i) {
    View line = lines_[i];
    std::size_t eq = line.find(L'=');
    if (eq != View::npos && !IsComment(line))
      out.emplace_back(Trim(line.substr(0, eq)), Trim(line.substr(eq + 1)));
    return true;
  });
  return out;
}

std::vector<std::wstring> TIniDocument::Sections() const {
  std::vector<std::wstring> out;
  for (View l : lines_) {
    if (auto name = HeaderName(l)) {
      if (std::none_of(out.begin(), out.end(), [&](const std::wstring& s) { return SameText(s, *name); }))
        out.emplace_back(*name);
    }
  }
  return out;
}

bool TIniDocument::HasSection(View sectionIn) const {
  const std::wstring section = Name(sectionIn);
  return std::any_of(lines_.begin(), lines_.end(), [&](View l) {
    auto name = HeaderName(l);
    return name && SameText(*name, section);
  });
}

void TIniDocument::SetValue(View sectionIn, View keyIn, View valueIn) {
  const std::wstring section = Name(sectionIn), key = Name(keyIn);
  const std::wstring value = OneLine(valueIn);
  // "[a=b]" reads as a key line, so such a section could never be found again.
  if (section.find(L'=') != std::wstring::npos)
    throw std::invalid_argument("TIniFile: a section name cannot hold \"=\"");

  // Change the first line of the key, keeping the key's spelling in the file.
  std::optional<std::size_t> hit;
  std::size_t hitEq = 0;
  ForSectionLines(lines_, section, [&](std::size_t i) {
    if (auto eq = MatchKey(lines_[i], key)) {
      hit = i;
      hitEq = *eq;
      return false;
    }
    return true;
  });
  if (hit) {
    View old = lines_[*hit];
    std::wstring line(Trim(old.substr(0, hitEq)));
    line += L'=';
    line += value;
    if (line != old) {
      lines_[*hit] = added_.emplace_back(std::move(line));
      modified_ = true;
    }
    return;
  }

  std::wstring line = key + L'=' + value;
  // New keys go after the last non-blank line of the section's last
  // occurrence, so that the section's listing shows them last.
  std::optional<std::size_t> insertAt;
  bool in = false;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (auto name = HeaderName(lines_[i])) {
      in = SameText(*name, section);
      if (in) insertAt = i + 1;
    } else if (in && !Trim(lines_[i]).empty()) {
      insertAt = i + 1;
    }
  }
  if (insertAt) {
    lines_.insert(lines_.begin() + std::ptrdiff_t(*insertAt), added_.emplace_back(std::move(line)));
  } else {
    if (!lines_.empty() && !Trim(lines_.back()).empty()) lines_.push_back(View());
    lines_.push_back(added_.emplace_back(L"[" + section + L"]"));
    lines_.push_back(added_.emplace_back(std::move(line)));
  }
  modified_ = true;
}

void TIniDocument::EraseSection(View sectionIn) {
  const std::wstring section = Name(sectionIn);
  std::vector<View> kept;
  kept.reserve(lines_.size());
  bool in = false;
  for (View l : lines_) {
    if (auto name = HeaderName(l)) in = SameText(*name, section);
    if (!in) kept.push_back(l);
  }
  if (kept.size() != lines_.size()) {
    lines_ = std::move(kept);
    modified_ = true;
  }
}

void TIniDocument::DeleteKey(View sectionIn, View keyIn) {
  const std::wstring section = Name(sectionIn), key = Name(keyIn);
  std::vector<bool> drop(lines_.size(), false);
  bool any = false;
  ForSectionLines(lines_, section, [&](std::size_t i) {
    if (MatchKey(lines_[i], key)) drop[i] = any = true;
    return true;
  });
  if (!any) return;
  std::vector<View> kept;
  kept.reserve(lines_.size());
  for (std::size_t i = 0; i < lines_.size(); ++i)
    if (!drop[i]) kept.push_back(lines_[i]);
  lines_ = std::move(kept);
  modified_ = true;
}

// --- TIniFile ---

TIniFile::TIniFile(std::wstring fileName, IFileStore& files, ICodePage& codePage)
    : fileName_(std::move(fileName)), files_(files), codePage_(codePage) {}

std::wstring TIniFile::LoadText(bool& bom) {
  bom = false;
  std::optional<std::string> bytes = files_.Read(fileName_);
  if (!bytes) return {};
  // A file saved with a UTF-8 signature (Notepad does that) is UTF-8 text;
  // the signature is no part of the first line.
  if (bytes->compare(0, kUtf8Bom.size(), kUtf8Bom) == 0) {
    bom = true;
    return WideFromUtf8(std::string_view(*bytes).substr(kUtf8Bom.size()));
  }
  return codePage_.FromAnsi(*bytes);
}

void TIniFile::Store(const TIniDocument& doc, bool bom) {
  const std::wstring text = doc.Text();
  std::string bytes;
  if (!bom) {
    // ANSI as long as the code page holds every character: a name it turns
    // into "?" (or a look-alike) would never match when read back.
    bytes = codePage_.ToAnsi(text);
    bom = codePage_.FromAnsi(bytes) != text;
  }
  // A UTF-8 file stays UTF-8 with its signature from then on.
  if (bom) bytes = kUtf8Bom + Utf8FromWide(text);
  files_.Replace(fileName_, bytes);
}

std::wstring TIniFile::ReadString(const std::wstring& section, const std::wstring& key, const std::wstring& def) {
  bool bom;
  TIniDocument doc(LoadText(bom));
  std::optional<std::wstring> v = doc.Value(section, key);
  return v ? Cut(std::move(*v)) : def;
}

int TIniFile::ReadInteger(const std::wstring& section, const std::wstring& key, int def) {
  bool bom;
  TIniDocument doc(LoadText(bom));
  std::optional<std::wstring> v = doc.Value(section, key);
  if (!v) return def;
  return ParseInteger(*v).value_or(def);
}

bool TIniFile::ReadBool(const std::wstring& section, const std::wstring& key, bool def) {
  bool bom;
  TIniDocument doc(LoadText(bom));
  std::optional<std::wstring> v = doc.Value(section, key);
  if (!v) return def;
  if (auto n = ParseInteger(*v)) return *n != 0;
  if (SameText(*v, L"true")) return true;
  if (SameText(*v, L"false")) return false;
  return def;
}

void TIniFile::WriteString(const std::wstring& section, const std::wstring& key, const std::wstring& value) {
  bool bom;
  TIniDocument doc(LoadText(bom));
  doc.SetValue(section, key, value);
  if (doc.Modified()) Store(doc, bom);
}

void TIniFile::WriteStrings(const std::wstring& section,
                            const std::vector<std::pair<std::wstring, std::wstring>>& values) {
  bool bom;
  TIniDocument doc(LoadText(bom));
  for (const auto& [key, value] : values) doc.SetValue(section, key, value);
  if (doc.Modified()) Store(doc, bom);
}

std::unique_ptr<TIniDocument> TIniFile::ReadDocument() {
  bool bom;
  return std::make_unique<TIniDocument>(LoadText(bom));
}

void TIniFile::WriteInteger(const std::wstring& section, const std::wstring& key, int value) {
  WriteString(section, key, std::to_wstring(value));
}

void TIniFile::WriteBool(const std::wstring& section, const std::wstring& key, bool value) {
  WriteString(section, key, value ? L"1" : L"0");
}

std::vector<std::wstring> TIniFile::ReadSection(const std::wstring& section) {
  bool bom;
  TIniDocument doc(LoadText(bom));
  std::vector<std::wstring> out;
  for (auto& [k, v] : doc.Entries(section)) out.push_back(std::move(k));
  return out;
}

std::vector<std::wstring> TIniFile::ReadSectionValues(const std::wstring& section) {
  bool bom;
  TIniDocument doc(LoadText(bom));
  std::vector<std::wstring> out;
  for (auto& [k, v] : doc.Entries(section)) out.push_back(k + L'=' + Cut(std::move(v)));
  return out;
}

std::vector<std::wstring> TIniFile::ReadSections() {
  bool bom;
  TIniDocument doc(LoadText(bom));
  return doc.Sections();
}

bool TIniFile::SectionExists(const std::wstring& section) {
  bool bom;
  TIniDocument doc(LoadText(bom));
  return doc.HasSection(section);
}

bool TIniFile::ValueExists(const std::wstring& section, const std::wstring& key) {
  bool bom;
  TIniDocument doc(LoadText(bom));
  return doc.Value(section, key).has_value();
}

void TIniFile::EraseSection(const std::wstring& section) {
  bool bom;
  TIniDocument doc(LoadText(bom));
  doc.EraseSection(section);
  if (doc.Modified()) Store(doc, bom);
}

void TIniFile::DeleteKey(const std::wstring& section, const std::wstring& key) {
  bool bom;
  TIniDocument doc(LoadText(bom));
  doc.DeleteKey(section, key);
  if (doc.Modified()) Store(doc, bom);
}

void TIniFile::WriteList(const std::wstring& section, const std::vector<std::wstring>& values) {
  bool bom;
  TIniDocument doc(LoadText(bom));
  std::wstring before = doc.Text();
  doc.EraseSection(section);
  for (std::size_t i = 0; i < values.size(); ++i) doc.SetValue(section, std::to_wstring(i), values[i]);
  // An empty list on a missing file creates nothing.
  if (doc.Text() != before) Store(doc, bom);
}

std::optional<int> ParseIniInteger(std::wstring_view text) { return ParseInteger(text); }

// --- List rules ---

namespace {

constexpr std::size_t kListLength = 10;

// The value as a read would give it back, so that comparisons with what the
// file holds mean the same before and after the write.
std::wstring AsStored(const std::wstring& value) { return Cut(std::wstring(Trim(OneLine(value)))); }

} // namespace

std::vector<std::wstring> ReadSectionValueList(TIniFile& ini, const std::wstring& section) {
  std::vector<std::wstring> values;
  for (const std::wstring& line : ini.ReadSectionValues(section))
    values.push_back(line.substr(line.find(L'=') + 1));
  return values;
}

void AddToRecentList(TIniFile& ini, const std::wstring& section, const std::wstring& newValue) {
  const std::wstring value = AsStored(newValue);
  std::vector<std::wstring> values = ReadSectionValueList(ini, section);
  if (!values.empty() && values.front() == value) return;
  // Every earlier copy goes, so that the list never holds the value twice,
  // even when a hand-edited file had it more than once.
  std::erase(values, value);
  values.insert(values.begin(), value);
  if (values.size() > kListLength) values.resize(kListLength);
  ini.WriteList(section, values);
}

void AddToBookmarkList(TIniFile& ini, const std::wstring& newPath) {
  const std::wstring section = L"Bookmarks";
  const std::wstring path = AsStored(newPath);
  std::vector<std::wstring> values = ReadSectionValueList(ini, section);
  if (std::find(values.begin(), values.end(), path) != values.end()) return;
  values.insert(values.begin(), path);
  if (values.size() > kListLength) values.resize(kListLength);
  ini.WriteList(section, values);
}
