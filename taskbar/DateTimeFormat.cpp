/*
 * Compiles a date-time pattern into a flat list of steps and replays that list for each time to be
 * shown. Compiling walks the pattern once, expands the system formats in place and keeps literal
 * and marker texts in one shared pool, which the steps address by offset and length. Formatting
 * reads the steps, the pool and the copied settings without changing them, so a pattern must be
 * compiled first; with no steps the result is empty. Windows pictures take a separate path: they
 * are rewritten as pattern text, which is then compiled like any other.
 */
#include "taskbar/DateTimeFormat.h"

#include <algorithm>

namespace {

// Changes a to z only, so the result doesn't depend on the locale; other characters come back as
// they are.
wchar_t UpperAscii(wchar_t c) { return c >= L'a' && c <= L'z' ? wchar_t(c - L'a' + L'A') : c; }

// Case-blind comparison of f at position i with an ASCII word.
bool StartsWithWord(const std::wstring& f, size_t i, const wchar_t* word) {
  // Text that ends before the word does is no match, so i may also be at or past the end of f.
  for (; *word; ++word, ++i)
    if (i >= f.size() || UpperAscii(f[i]) != UpperAscii(*word)) return false;
  return true;
}

// Whether the hour at position i uses the 12-hour clock: the classic rule
// looks ahead to the next "a" outside quotes and stops at the next hour.
bool AmPmFollows(const std::wstring& f, size_t i) {
  // Called with i just past the hour letters. In "h:nn ampm" the scan passes ":nn " and meets
  // "ampm", so the hour is a 12-hour one. The first unquoted "a" decides, even when it starts no
  // marker.
  bool quoted = false;
  for (; i < f.size(); ++i) {
    wchar_t c = f[i];
    if ((c == L'a' || c == L'A') && !quoted)
      return StartsWithWord(f, i, L"am/pm") || StartsWithWord(f, i, L"a/p") || StartsWithWord(f, i, L"ampm");
    if (c == L'h' || c == L'H') return false;
    if (c == L'\'' || c == L'"') quoted = !quoted;
  }
  return false;
}

void AppendCapped(std::wstring& out, const wchar_t* text, size_t length) {
  // The inner min keeps the unsigned subtraction from wrapping when out is already longer than the
  // limit. With 250 characters in out, a text of 10 adds only its first 5.
  size_t room = TDateTimePattern::MaxLength - std::min(out.size(), TDateTimePattern::MaxLength);
  out.append(text, std::min(length, room));
}

void AppendCapped(std::wstring& out, const std::wstring& text) { AppendCapped(out, text.data(), text.size()); }

// At least digits digits, zero-padded, as "%.*d" gives them.
void AppendNumber(std::wstring& out, long long value, int digits) {
  wchar_t buf[32];
  int n = 0;
  bool negative = value < 0;
  // Negated as unsigned, since the smallest long long has no positive counterpart and negating it
  // directly would overflow.
  unsigned long long v = negative ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
  // Digits come out lowest first and are turned round at the end: 7 with two digits is stored as
  // "70" and becomes "07". The loop body runs once even for zero, which so gets its digit.
  do {
    buf[n++] = wchar_t(L'0' + v % 10);
    v /= 10;
  } while (v);
  while (n < digits && n < 30) buf[n++] = L'0';
  if (negative) buf[n++] = L'-';
  std::reverse(buf, buf + n);
  AppendCapped(out, buf, static_cast<size_t>(n));
}

template <size_t N>
const std::wstring& Name(const std::array<std::wstring, N>& names, int index) {
  // Static, because the function returns a reference that must outlive the call. An index out of
  // range, such as -1 from month 0, gives this empty name instead of reading outside the array.
  static const std::wstring none;
  return index >= 0 && static_cast<size_t>(index) < N ? names[static_cast<size_t>(index)] : none;
}

} // namespace

TFormatSettings EnglishFormatSettings() {
  // Only the names are filled in; the formats, separators and AM/PM texts are the structure's own
  // defaults.
  TFormatSettings s;
  s.ShortMonthNames = {L"Jan", L"Feb", L"Mar", L"Apr", L"May", L"Jun", L"Jul", L"Aug", L"Sep", L"Oct", L"Nov", L"Dec"};
  s.LongMonthNames = {L"January", L"February", L"March",     L"April",   L"May",      L"June",
                      L"July",    L"August",   L"September", L"October", L"November", L"December"};
  s.ShortDayNames = {L"Sun", L"Mon", L"Tue", L"Wed", L"Thu", L"Fri", L"Sat"};
  s.LongDayNames = {L"Sunday", L"Monday", L"Tuesday", L"Wednesday", L"Thursday", L"Friday", L"Saturday"};
  return s;
}

std::uint32_t TDateTimePattern::AddToPool(const std::wstring& text) {
  // An offset rather than a pointer, because the pool may move in memory as it grows.
  auto start = static_cast<std::uint32_t>(pool_.size());
  pool_ += text;
  return start;
}

void TDateTimePattern::AddLiteral(const wchar_t* text, size_t length) {
  if (length == 0) return;
  // Runs of literal text become one step, unless a conditional group ends
  // right before (what follows it must not be skipped with it).
  if (!steps_.empty() && steps_.size() > mergeBarrier_ && steps_.back().Op == TOp::Literal &&
      steps_.back().Start + steps_.back().Length == pool_.size()) {
    // The last step's text ends exactly where the pool ends, so appending here and raising its
    // length keeps the range in one piece.
    pool_.append(text, length);
    steps_.back().Length += static_cast<std::uint32_t>(length);
    return;
  }
  auto start = static_cast<std::uint32_t>(pool_.size());
  pool_.append(text, length);
  steps_.push_back({TOp::Literal, 0, start, static_cast<std::uint32_t>(length), 0, 0});
}

void TDateTimePattern::AddStep(TOp op, int digits) {
  steps_.push_back({op, static_cast<std::uint8_t>(digits), 0, 0, 0, 0});
}

void TDateTimePattern::Compile(const std::wstring& pattern, const TFormatSettings& settings) {
  steps_.clear();
  pool_.clear();
  // The barrier is an index into the steps, so it has to go back to zero together with them.
  mergeBarrier_ = 0;
  // A copy is kept because Format looks up the day and month names long after the caller's
  // settings may have changed.
  settings_ = settings;
  CompileText(pattern.empty() ? std::wstring(L"c") : pattern, 0);
}

// depth 0 is the pattern itself; the system formats that c, t, tt, ddddd
// and dddddd stand for are expanded at depth 1, where those letters expand
// to nothing (so no format can expand itself without end).
void TDateTimePattern::CompileText(const std::wstring& f, int depth) {
  const size_t n = f.size();
  // Local to each call, so an hour inside an expanded system format doesn't turn an "m" after it
  // into minutes.
  wchar_t lastToken = 0;
  size_t i = 0;
  while (i < n) {
    const wchar_t c = f[i];
    wchar_t token = UpperAscii(c);
    if (token >= L'A' && token <= L'Z') {
      // Only letters update lastToken, so the colon in "h:mm" leaves the hour in place and "mm"
      // becomes minutes. Another unquoted letter in between, as in "h:ss mm", makes it the month
      // again.
      if (token == L'M' && lastToken == L'H') token = L'N';
      lastToken = token;
    }
    // A run is made of the identical character: "dd" is one token of two, "dD" two tokens of one.
    size_t count = 1;
    while (i + count < n && f[i + count] == c) ++count;
    switch (token) {
    case L'Y':
      AddStep(count <= 2 ? TOp::Year2 : TOp::Year4);
      i += count;
      break;
    case L'M':
      if (count <= 2) AddStep(TOp::Month, static_cast<int>(count));
      else AddStep(count == 3 ? TOp::ShortMonthName : TOp::LongMonthName);
      i += count;
      break;
    case L'D':
      if (count <= 2) AddStep(TOp::Day, static_cast<int>(count));
      else if (count == 3) AddStep(TOp::ShortDayName);
      else if (count == 4) AddStep(TOp::LongDayName);
      else if (depth == 0) CompileText(count == 5 ? settings_.ShortDateFormat : settings_.LongDateFormat, depth + 1);
      i += count;
      break;
    case L'H':
      // Moved on before the look-ahead, which would otherwise meet this very hour and stop at
      // once.
      i += count;
      AddStep(AmPmFollows(f, i) ? TOp::Hour12 : TOp::Hour, static_cast<int>(std::min<size_t>(count, 2)));
      break;
    case L'N':
      AddStep(TOp::Minute, static_cast<int>(std::min<size_t>(count, 2)));
      i += count;
      break;
    case L'S':
      AddStep(TOp::Second, static_cast<int>(std::min<size_t>(count, 2)));
      i += count;
      break;
    case L'Z':
      AddStep(TOp::Millisecond, static_cast<int>(std::min<size_t>(count, 3)));
      i += count;
      break;
    case L'T':
      if (depth == 0) CompileText(count == 1 ? settings_.ShortTimeFormat : settings_.LongTimeFormat, depth + 1);
      i += count;
      break;
    case L'C': {
      // The short date, then a blank and the long time unless it is exactly
      // midnight.
      if (depth == 0) CompileText(settings_.ShortDateFormat, depth + 1);
      // Kept as an index, since adding steps may move the vector. The number of steps to skip is
      // known only after the long time has been compiled, so it is filled in afterwards.
      size_t skip = steps_.size();
      AddStep(TOp::SkipIfMidnight);
      AddLiteral(L" ", 1);
      if (depth == 0) CompileText(settings_.LongTimeFormat, depth + 1);
      // Counts the steps after the skip step itself. For "h:nn:ss ampm" they are the blank, hour,
      // colon, minute, colon, second, blank and marker: 8.
      steps_[skip].PmStart = static_cast<std::uint32_t>(steps_.size() - skip - 1);
      mergeBarrier_ = steps_.size();
      i += count;
      break;
    }
    case L'A': {
      TStep step{TOp::AmPm, 0, 0, 0, 0, 0};
      size_t used;
      if (StartsWithWord(f, i, L"am/pm")) {
        // Both halves are cut from the pattern, so the marker keeps its case: "AM/PM" gives "AM"
        // and "PM", "am/pm" gives "am" and "pm". The offset of 3 steps over the slash.
        step.Start = AddToPool(f.substr(i, 2));
        step.PmStart = AddToPool(f.substr(i + 3, 2));
        step.Length = step.PmLength = 2;
        used = 5;
      } else if (StartsWithWord(f, i, L"a/p")) {
        step.Start = AddToPool(f.substr(i, 1));
        step.PmStart = AddToPool(f.substr(i + 2, 1));
        step.Length = step.PmLength = 1;
        used = 3;
      } else if (StartsWithWord(f, i, L"ampm")) {
        step.Start = AddToPool(settings_.TimeAMString);
        step.Length = static_cast<std::uint32_t>(settings_.TimeAMString.size());
        step.PmStart = AddToPool(settings_.TimePMString);
        step.PmLength = static_cast<std::uint32_t>(settings_.TimePMString.size());
        used = 4;
      } else if (StartsWithWord(f, i, L"aaaa")) {
        // Tested before "aaa", which would match the first three letters of this one. The marker
        // step prepared above is dropped here.
        AddStep(TOp::LongDayName);
        i += 4;
        break;
      } else if (StartsWithWord(f, i, L"aaa")) {
        AddStep(TOp::ShortDayName);
        i += 3;
        break;
      } else {
        AddLiteral(&f[i], 1);
        ++i;
        break;
      }
      steps_.push_back(step);
      i += used;
      break;
    }
    case L'/':
      // A zero separator means none: the slash then prints nothing.
      if (settings_.DateSeparator) AddLiteral(&settings_.DateSeparator, 1);
      ++i;
      break;
    case L':':
      if (settings_.TimeSeparator) AddLiteral(&settings_.TimeSeparator, 1);
      ++i;
      break;
    case L'\'':
    case L'"': {
      // Up to the same quote; an open quote runs to the end.
      size_t close = f.find(c, i + 1);
      if (close == std::wstring::npos) close = n;
      AddLiteral(f.data() + i + 1, close - i - 1);
      // For an open quote this becomes n + 1, which still ends the loop.
      i = close + 1;
      break;
    }
    default:
      AddLiteral(&f[i], 1);
      ++i;
      break;
    }
  }
}

void TDateTimePattern::Format(const TDateTime& t, std::wstring& out) const {
  out.clear();
  out.reserve(MaxLength); // does nothing once the buffer has been used
  // Stops as soon as the output is full, as later steps could add nothing.
  for (size_t i = 0; i < steps_.size() && out.size() < MaxLength; ++i) {
    const TStep& s = steps_[i];
    switch (s.Op) {
    case TOp::Literal: AppendCapped(out, pool_.data() + s.Start, s.Length); break;
    case TOp::Day: AppendNumber(out, t.Day, s.Digits); break;
    case TOp::ShortDayName: AppendCapped(out, Name(settings_.ShortDayNames, t.DayOfWeek)); break;
    case TOp::LongDayName: AppendCapped(out, Name(settings_.LongDayNames, t.DayOfWeek)); break;
    case TOp::Month: AppendNumber(out, t.Month, s.Digits); break;
    case TOp::ShortMonthName: AppendCapped(out, Name(settings_.ShortMonthNames, t.Month - 1)); break;
    case TOp::LongMonthName: AppendCapped(out, Name(settings_.LongMonthNames, t.Month - 1)); break;
    // The second modulo keeps a negative year in range: -1 gives 99, while 2005 gives 5, padded to
    // "05".
    case TOp::Year2: AppendNumber(out, ((t.Year % 100) + 100) % 100, 2); break;
    case TOp::Year4: AppendNumber(out, t.Year, 4); break;
    case TOp::Hour: AppendNumber(out, t.Hour, s.Digits); break;
    case TOp::Hour12: {
      int h = t.Hour;
      // Midnight shows as 12 and 13 as 1; noon stays 12 and takes the PM text below.
      if (h == 0) h = 12;
      else if (h > 12) h -= 12;
      AppendNumber(out, h, s.Digits);
      break;
    }
    case TOp::Minute: AppendNumber(out, t.Minute, s.Digits); break;
    case TOp::Second: AppendNumber(out, t.Second, s.Digits); break;
    case TOp::Millisecond: AppendNumber(out, t.Millisecond, s.Digits); break;
    case TOp::AmPm:
      if (t.Hour < 12) AppendCapped(out, pool_.data() + s.Start, s.Length);
      else AppendCapped(out, pool_.data() + s.PmStart, s.PmLength);
      break;
    case TOp::SkipIfMidnight:
      // The loop's own increment then moves past the last skipped step. Milliseconds are not
      // looked at, so half a second after midnight still hides the time.
      if (t.Hour == 0 && t.Minute == 0 && t.Second == 0) i += s.PmStart;
      break;
    }
  }
}

std::wstring TDateTimePattern::Format(const TDateTime& t) const {
  std::wstring out;
  Format(t, out);
  return out;
}

std::wstring FormatDateTime(const std::wstring& pattern, const TDateTime& t, const TFormatSettings& settings) {
  return TDateTimePattern(pattern, settings).Format(t);
}

namespace {

// Characters of a picture's literal text that mean something in the pattern
// language.
bool IsPatternSpecial(wchar_t c) {
  // Covers all ASCII letters, not only those with a meaning, so whole words can be quoted in one
  // piece.
  return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || c == L'/' || c == L':' || c == L'\'' || c == L'"';
}

void AppendLiteral(std::wstring& out, const std::wstring& text) {
  size_t i = 0;
  while (i < text.size()) {
    wchar_t c = text[i];
    if (!IsPatternSpecial(c)) {
      out.push_back(c);
      ++i;
    } else if (c == L'\'') {
      // The pattern language has no escape for a quote inside its own kind, so each kind is
      // wrapped in the other. The text o'clock becomes 'o'"'"'clock'.
      out += L"\"'\"";
      ++i;
    } else if (c == L'"') {
      out += L"'\"'";
      ++i;
    } else {
      out.push_back(L'\'');
      while (i < text.size() && IsPatternSpecial(text[i]) && text[i] != L'\'' && text[i] != L'"') out.push_back(text[i++]);
      out.push_back(L'\'');
    }
  }
}

} // namespace

std::wstring PictureToPattern(const std::wstring& picture, wchar_t dateSeparator, wchar_t timeSeparator) {
  std::wstring out, literal;
  auto flush = [&] {
    // Literal text collects until a code follows, so that neighbouring pieces are quoted together
    // and stay in order before that code.
    AppendLiteral(out, literal);
    literal.clear();
  };
  const size_t n = picture.size();
  size_t i = 0;
  while (i < n) {
    wchar_t c = picture[i];
    if (c == L'\'') {
      // Quoted text; "''" is one quote, inside quotes and out.
      ++i;
      if (i < n && picture[i] == L'\'') {
        literal.push_back(L'\'');
        ++i;
        continue;
      }
      while (i < n) {
        if (picture[i] == L'\'') {
          // A doubled quote stands for one character and does not end the text: 'o''clock' gives
          // o'clock.
          if (i + 1 < n && picture[i + 1] == L'\'') {
            literal.push_back(L'\'');
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        literal.push_back(picture[i++]);
      }
      continue;
    }
    size_t count = 1;
    if (IsPatternSpecial(c))
      while (i + count < n && picture[i + count] == c) ++count;
    // Null means that the character has no code and is literal text, whereas an empty code drops
    // it from the output.
    const wchar_t* code = nullptr;
    switch (c) {
    case L'd': code = count == 1 ? L"d" : count == 2 ? L"dd" : count == 3 ? L"ddd" : L"dddd"; break;
    // Windows tells month from minute by case, but the pattern language ignores case. Months
    // become "m" and minutes "n", so "HH:mm" turns into "hh:nn".
    case L'M': code = count == 1 ? L"m" : count == 2 ? L"mm" : count == 3 ? L"mmm" : L"mmmm"; break;
    case L'y': code = count <= 2 ? L"yy" : L"yyyy"; break;
    case L'g': code = L""; break; // the era has no place in the pattern language
    case L'h':
    case L'H': code = count == 1 ? L"h" : L"hh"; break;
    case L'm': code = count == 1 ? L"n" : L"nn"; break;
    case L's': code = count == 1 ? L"s" : L"ss"; break;
    case L't': code = count == 1 ? L"A/P" : L"ampm"; break;
    default: break;
    }
    // A separator that is the locale's own stays a separator.
    if ((c == L':' && timeSeparator == L':') || (c == L'/' && dateSeparator == L'/')) code = c == L':' ? L":" : L"/";
    if (!code) {
      // A separator other than the locale's lands here too: with "." as date separator, the "/" of
      // "d/M" is quoted and prints as a slash.
      literal.append(count, c);
    } else {
      // Text gathered so far has to go out before the code. A run of separators is written in
      // full, while a run of letters has already been folded into a single code.
      flush();
      for (size_t k = (c == L':' || c == L'/') ? count : 1; k > 0; --k) out += code;
    }
    i += count;
  }
  // Text after the last code has nothing behind it to flush it.
  flush();
  return out;
}

// The bar is no pattern character and prints as it is. With the default formats, 13:05:09 on the
// 5th shows as "5| 1:05:09 PM".
std::wstring DefaultTimeFormat(const TFormatSettings& settings) { return L"d| " + settings.LongTimeFormat; }
