// Hostile clock patterns and Windows pictures: compiling and formatting must
// never crash, hang or exceed the length limit; a result depends on nothing
// but the pattern, the settings and the time (not on the buffer's earlier
// text), an empty pattern is "c", and quoted text comes out as written.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "taskbar/DateTimeFormat.h"

namespace {

std::wstring Wide(const uint8_t* data, size_t size) {
  std::wstring text;
  for (size_t i = 0; i + 1 < size; i += 2) text.push_back(static_cast<wchar_t>(data[i] | (data[i + 1] << 8)));
  return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 32) return 0;
  int32_t f[8];
  std::memcpy(f, data, sizeof f);
  const TDateTime t{f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7]};
  std::wstring text = Wide(data + 32, size - 32);

  // The text is split into the pattern and the locale's short date format.
  size_t cut = text.find(L'\x01');
  TFormatSettings settings = EnglishFormatSettings();
  std::wstring pattern = text;
  if (cut != std::wstring::npos) {
    pattern = text.substr(0, cut);
    settings.ShortDateFormat = text.substr(cut + 1);
    settings.LongTimeFormat = PictureToPattern(settings.ShortDateFormat);
  }
  // A buffer that still holds an earlier text, as the clock's does.
  std::wstring out(300, L'#');
  TDateTimePattern compiled(pattern, settings);
  compiled.Format(t, out);
  if (out.size() > TDateTimePattern::MaxLength) std::abort();
  // The result depends on the pattern, the settings and the time alone.
  if (out != FormatDateTime(pattern, t, settings) || out != compiled.Format(t)) std::abort();
  if (pattern.empty() && out != FormatDateTime(L"c", t, settings)) std::abort();

  // Quoted text comes out as it is written.
  std::wstring literal;
  for (wchar_t c : pattern)
    if (c != L'"') literal.push_back(c);
  if (!literal.empty() &&
      FormatDateTime(L"\"" + literal + L"\"", t, settings) != literal.substr(0, TDateTimePattern::MaxLength))
    std::abort();

  TDateTimePattern(PictureToPattern(pattern, L'.', L':'), settings).Format(t, out);
  if (out.size() > TDateTimePattern::MaxLength) std::abort();
  return 0;
}
