/*
 * Turns the entries of a language file into property changes on live forms, and its messages into
 * display texts. TranslateForm fetches the section for a form's name, SplitSectionLines cuts its
 * lines into keys and values, and ApplyEntry resolves each key to a component or to the form
 * itself. SetFromText and SetListLine then convert the value to what the property holds. The name
 * in current_ selects the file at each call, so a changed language reaches the forms only when
 * they are translated again.
 */
#include "settings/Languages.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "startup/IniFile.h"

namespace {

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }
bool IsIdentStart(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || c == L'_'; }
// Blanks and control characters; unsigned, as wchar_t is signed on some hosts.
bool IsBlank(wchar_t c) { return static_cast<std::uint32_t>(c) <= L' '; }

std::wstring Trim(const std::wstring& s) {
  size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

// An integer as the INI reads give it: decimal with an optional sign, or
// hexadecimal after "$" or "0x"; 32 bits. False when the text is none.
bool ParseInteger(const std::wstring& raw, std::int64_t& out) {
  std::wstring s = Trim(raw);
  size_t i = 0;
  bool negative = false;
  // The sign comes before the prefix: "-$10" reads as -16, while "$-10" fails at the "-" in the
  // digit loop.
  if (i < s.size() && (s[i] == L'+' || s[i] == L'-')) negative = s[i++] == L'-';
  int base = 10;
  if (i < s.size() && s[i] == L'$') {
    base = 16;
    ++i;
  } else if (i + 1 < s.size() && s[i] == L'0' && (s[i + 1] == L'x' || s[i + 1] == L'X')) {
    base = 16;
    i += 2;
  }
  // No digits are left after the sign or prefix: "", "-", "$" and "0x" end here. A lone "0"
  // passes, as the "0x" test needs a second character.
  if (i == s.size()) return false;
  std::int64_t value = 0;
  for (; i < s.size(); ++i) {
    wchar_t c = s[i];
    int d;
    if (IsDigit(c)) d = c - L'0';
    else if (base == 16 && c >= L'a' && c <= L'f') d = c - L'a' + 10;
    else if (base == 16 && c >= L'A' && c <= L'F') d = c - L'A' + 10;
    else return false;
    value = value * base + d;
    // Tested after each digit, so value is at most 0xFFFFFFFF before the next multiplication and
    // cannot overflow 64 bits, however long the text is.
    if (value > 0xFFFFFFFFLL) return false;
  }
  if (negative) value = -value;
  // Only unsigned hexadecimal text wraps: "$80000000" gives -2147483648. Decimal 4294967295 and
  // "-$FFFFFFFF" keep their size and fail the range test below.
  if (base == 16 && !negative && value > std::numeric_limits<std::int32_t>::max())
    value = static_cast<std::int32_t>(static_cast<std::uint32_t>(value)); // "$FFFFFFFF" is -1
  if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
    return false;
  out = value;
  return true;
}

// A floating-point number with "." or "," as the decimal separator (language
// files are written in many locales); finite values only.
bool ParseFloat(const std::wstring& raw, double& out) {
  std::wstring s = Trim(raw);
  if (s.empty() || s.size() > 64) return false;
  std::string narrow;
  for (wchar_t c : s) {
    // "1,5" reads as 1.5. "1.234,5" becomes "1.234.5", where from_chars stops at the second point
    // and the test of end refuses the text.
    if (c == L',') c = L'.';
    if (!(IsDigit(c) || c == L'.' || c == L'+' || c == L'-' || c == L'e' || c == L'E')) return false;
    narrow.push_back(static_cast<char>(c));
  }
  const char* first = narrow.data();
  if (*first == '+') ++first; // from_chars takes no plus sign
  double value = 0;
  auto [end, ec] = std::from_chars(first, narrow.data() + narrow.size(), value);
  if (ec != std::errc() || end != narrow.data() + narrow.size() || !std::isfinite(value)) return false;
  out = value;
  return true;
}

// "(" index ")" at position open up to the end of key.
bool ParseIndexSuffix(const std::wstring& key, size_t open, std::int64_t& index) {
  // For "Items(3)" open is 5 and the size 8, so the substring is the one character "3". "Items()"
  // yields an empty text, which ParseInteger refuses.
  if (open >= key.size() || key[open] != L'(' || key.back() != L')' || key.size() < open + 2) return false;
  return ParseInteger(key.substr(open + 1, key.size() - open - 2), index);
}

void SetFromText(TComponent& target, const std::wstring& propName, const std::wstring& text) {
  const TProperty* prop = target.FindProperty(propName);
  if (!prop || !prop->Set) return;
  // The property's declared kind picks the conversion, not the look of the text: "12" sets a
  // number on an Integer property and two characters on a String one. A number that fails to parse
  // leaves the property as it was.
  switch (prop->Kind) {
  case TPropKind::Integer:
  case TPropKind::Enumeration: {
    std::int64_t v;
    if (ParseInteger(text, v)) prop->Set(TPropValue(v));
    break;
  }
  case TPropKind::Char:
    if (!text.empty()) prop->Set(TPropValue(text[0]));
    break;
  case TPropKind::Float: {
    double v;
    if (ParseFloat(text, v)) prop->Set(TPropValue(v));
    break;
  }
  case TPropKind::String:
    prop->Set(TPropValue(text));
    break;
  case TPropKind::StringList:
    prop->Set(TPropValue(CommaTextToList(text)));
    break;
  }
}

// Replaces one line of a string-list property; indexes outside the list
// change nothing (the list is not grown by a language file).
void SetListLine(TComponent& target, const std::wstring& propName, std::int64_t index, const std::wstring& text) {
  const TProperty* prop = target.FindProperty(propName);
  if (!prop || prop->Kind != TPropKind::StringList || !prop->Get || !prop->Set) return;
  TPropValue current = prop->Get();
  auto* lines = std::get_if<std::vector<std::wstring>>(&current);
  // The index is checked while still signed; cast first, -1 would turn into a huge position. The
  // edit below touches only the local value, so Set must hand the whole list back for it to take
  // effect.
  if (!lines || index < 0 || index >= static_cast<std::int64_t>(lines->size())) return;
  (*lines)[static_cast<size_t>(index)] = text;
  prop->Set(current);
}

// Takes four shapes of key: "Name", "Name(0)", "Name.Prop" and "Name.Prop(0)". The first dot
// decides between the short and the dotted shapes; a key that fits none is ignored.
void ApplyEntry(TComponent& form, const std::wstring& key, const std::wstring& value) {
  size_t dot = key.find(L'.');
  if (dot == std::wstring::npos) {
    if (IsValidIdent(key)) {
      // A component wins over a form property of the same name. If its kind has no main text
      // property, the entry is dropped and the form is not tried.
      if (TComponent* c = form.FindComponent(key)) {
        if (const wchar_t* prop = MainTextProperty(c->Kind())) SetFromText(*c, prop, value);
      } else {
        SetFromText(form, key, value);
      }
      return;
    }
    // component "(" index ")": a line of its Items; a leading "." keeps the
    // blanks after it, which the INI reads would otherwise trim.
    size_t open = key.find(L'(');
    if (open == std::wstring::npos) return;
    TComponent* c = form.FindComponent(key.substr(0, open));
    std::int64_t index;
    if (!c || !ParseIndexSuffix(key, open, index)) return;
    // Just one leading "." is removed: ".  Red" stores "  Red", and "..x" stores ".x".
    SetListLine(*c, L"Items", index, !value.empty() && value[0] == L'.' ? value.substr(1) : value);
    return;
  }
  // The split is at the first dot, so "A.B.C" leaves "B.C" on the right, which is neither an
  // identifier nor an indexed property and changes nothing.
  std::wstring left = key.substr(0, dot), right = key.substr(dot + 1);
  if (!IsValidIdent(left)) return;
  TComponent* c = form.FindComponent(left);
  if (!c) return;
  if (IsValidIdent(right)) {
    SetFromText(*c, right, value);
    return;
  }
  // component "." property "(" index ")"
  size_t open = right.find(L'(');
  std::int64_t index;
  if (open == std::wstring::npos || !IsValidIdent(right.substr(0, open)) || !ParseIndexSuffix(right, open, index))
    return;
  SetListLine(*c, right.substr(0, open), index, value);
}

// Not owned: the object given to SetLanguages must outlive every call of the free functions below.
TLanguages* g_languages = nullptr;

} // namespace

bool IsValidIdent(const std::wstring& text) {
  if (text.empty() || !IsIdentStart(text[0])) return false;
  for (wchar_t c : text)
    if (!IsIdentStart(c) && !IsDigit(c)) return false;
  return true;
}

TLangSection SplitSectionLines(const std::vector<std::wstring>& lines) {
  TLangSection entries;
  entries.reserve(lines.size());
  for (const std::wstring& line : lines) {
    size_t eq = line.find(L'=');
    if (eq == std::wstring::npos) continue;
    // Only the key is trimmed: "Title = a=b" gives the key "Title" and the value " a=b". Repeated
    // keys are all kept, and since they are applied in order the last one wins.
    entries.push_back({Trim(line.substr(0, eq)), line.substr(eq + 1)});
  }
  return entries;
}

std::wstring LanguageSectionName(const std::wstring& formName) {
  size_t n = formName.size();
  // "Main_2" and "Main_12" both become "Main", while "Main_123" keeps its name because three
  // digits match neither test. The size checks keep the index subtractions from wrapping on short
  // names.
  if (n >= 2 && formName[n - 2] == L'_' && IsDigit(formName[n - 1])) return formName.substr(0, n - 2);
  if (n >= 3 && formName[n - 3] == L'_' && IsDigit(formName[n - 2]) && IsDigit(formName[n - 1]))
    return formName.substr(0, n - 3);
  return formName;
}

const wchar_t* MainTextProperty(TComponentKind kind) {
  switch (kind) {
  case TComponentKind::Button:
  case TComponentKind::MenuItem:
  case TComponentKind::Label:
  case TComponentKind::GroupBox:
  case TComponentKind::SpeedButton:
    return L"Caption";
  case TComponentKind::Edit:
  case TComponentKind::SkinEdit:
    return L"Text";
  case TComponentKind::OpenDialog:
    return L"Title";
  default:
    // List and combo boxes included: their lines are reached through the
    // indexed entries, and a plain entry has no text it could sensibly set
    // (a combo box's text is what the user typed).
    return nullptr;
  }
}

void ApplyLanguageSection(TComponent& form, const TLangSection& entries) {
  for (const TLangEntry& e : entries) ApplyEntry(form, e.Key, e.Value);
}

std::vector<std::wstring> CommaTextToList(const std::wstring& raw) {
  // A NUL ends the text, as it ends every string the platform hands over.
  const std::wstring text = raw.substr(0, raw.find(L'\0'));
  std::vector<std::wstring> items;
  size_t i = 0, n = text.size();
  auto skipBlanks = [&] { while (i < n && IsBlank(text[i])) ++i; };
  skipBlanks();
  // Blanks are already skipped here, so a pass either takes characters or stands on a comma, which
  // it consumes after adding an empty item. That guarantees progress and makes "a,,b" three items.
  while (i < n) {
    std::wstring item;
    // Inside quotes, commas and blanks are plain text and a doubled quote stands for one. An item
    // whose closing quote is absent runs to the end of the text.
    if (text[i] == L'"') {
      ++i;
      while (i < n) {
        if (text[i] == L'"') {
          if (i + 1 < n && text[i + 1] == L'"') {
            item.push_back(L'"');
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        item.push_back(text[i++]);
      }
    } else {
      size_t start = i;
      while (i < n && !IsBlank(text[i]) && text[i] != L',') ++i;
      item = text.substr(start, i - start);
    }
    items.push_back(std::move(item));
    skipBlanks();
    if (i < n && text[i] == L',') {
      // Without this, "a," would end the loop with one item. It applies only when the comma is the
      // very last character; "a, " gives just "a".
      if (i + 1 == n) items.emplace_back(); // a trailing comma ends with an empty item
      ++i;
      skipBlanks();
    }
  }
  return items;
}

// One pass over the pattern: inserted arguments are not scanned again, so a "%s" inside an
// argument stays literal. "%s: 50%%" with "Disk" gives "Disk: 50%".
std::wstring FormatLangText(const std::wstring& pattern, const std::vector<std::wstring>& args) {
  std::wstring out;
  size_t next = 0;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == L'%' && i + 1 < pattern.size()) {
      if (pattern[i + 1] == L's' || pattern[i + 1] == L'S') {
        if (next < args.size()) out += args[next];
        ++next;
        ++i;
        continue;
      }
      if (pattern[i + 1] == L'%') {
        out.push_back(L'%');
        ++i;
        continue;
      }
    }
    out.push_back(pattern[i]);
  }
  return out;
}

std::vector<std::wstring> TIniLanguageStore::ReadSectionValues(const std::wstring& file, const std::wstring& section) {
  return TIniFile(file, files_, codePage_).ReadSectionValues(section);
}

std::wstring TIniLanguageStore::ReadString(const std::wstring& file, const std::wstring& section,
                                           const std::wstring& key, const std::wstring& defaultValue) {
  return TIniFile(file, files_, codePage_).ReadString(section, key, defaultValue);
}

// The store is held by reference and must outlive this object.
TLanguages::TLanguages(ILanguageStore& store, std::wstring languageFolder, std::wstring configFile, TFormList forms)
    : store_(store), folder_(std::move(languageFolder)), config_(std::move(configFile)), forms_(std::move(forms)) {}

std::wstring TLanguages::FileName() const { return folder_ + L"\\" + current_ + L".lng"; }

void TLanguages::LoadLanguageName(bool apply) {
  // Assigned only after the read returns, so a read that throws leaves the previous name in place.
  current_ = store_.ReadString(config_, L"General", L"Language", L"English");
  if (apply) TranslateAllForms();
}

void TLanguages::TranslateForm(TComponent& form) {
  ApplyLanguageSection(form, SplitSectionLines(store_.ReadSectionValues(FileName(), LanguageSectionName(form.Name()))));
}

void TLanguages::TranslateAllForms() {
  // An empty std::function would throw when called. The list is requested anew each time, so forms
  // created since the last call are included.
  if (!forms_) return;
  for (TComponent* form : forms_())
    if (form) TranslateForm(*form);
}

std::wstring TLanguages::GetLangMessage(const std::wstring& key) {
  // The key is passed a second time as the default, which is how an absent entry shows as its key.
  return store_.ReadString(FileName(), L"Messages", key, key);
}

void SetLanguages(TLanguages* languages) { g_languages = languages; }
TLanguages* Languages() { return g_languages; }

void LoadLanguageName(bool apply) {
  if (g_languages) g_languages->LoadLanguageName(apply);
}

void TranslateForm(TComponent& form) {
  if (g_languages) g_languages->TranslateForm(form);
}

void TranslateAllForms() {
  if (g_languages) g_languages->TranslateAllForms();
}

std::wstring GetLangMessage(const std::wstring& key) {
  return g_languages ? g_languages->GetLangMessage(key) : key;
}
