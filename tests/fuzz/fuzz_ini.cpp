// Any bytes as a configuration file: reading must not crash, and a write must
// read back as written while every other section keeps its entries.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "startup/IniFile.h"
#include "ui/Component.h"
#include "tests/unit/fakes/OsFakes.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

std::wstring Trimmed(std::wstring s) {
  for (wchar_t& c : s)
    if (c == L'\r' || c == L'\n') c = L' ';
  std::size_t a = s.find_first_not_of(L" \t"), b = s.find_last_not_of(L" \t");
  s = a == std::wstring::npos ? std::wstring() : s.substr(a, b - a + 1);
  if (s.size() > MaxIniValueLength) s.resize(MaxIniValueLength);
  return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::wstring path = L"f.ini";
  TFakeFileStore files;
  TLatin1CodePage codePage;
  TIniFile ini(path, files, codePage);

  // The last bytes, split at "|", name the section, key and value to write.
  std::string bytes(reinterpret_cast<const char*>(data), size);
  std::size_t tail = bytes.size() > 48 ? bytes.size() - 48 : 0;
  std::wstring args = codePage.FromAnsi(bytes.substr(tail));
  std::size_t p1 = args.find(L'|'), p2 = p1 == std::wstring::npos ? p1 : args.find(L'|', p1 + 1);
  std::wstring section = p1 == std::wstring::npos ? args : args.substr(0, p1);
  std::wstring key = p1 == std::wstring::npos ? L"k" : args.substr(p1 + 1, p2 == std::wstring::npos ? p2 : p2 - p1 - 1);
  std::wstring value = p2 == std::wstring::npos ? L"v" : args.substr(p2 + 1);
  files.Files[path] = bytes;

  std::vector<std::wstring> sections = ini.ReadSections();
  std::vector<std::vector<std::wstring>> before;
  for (const std::wstring& s : sections) {
    before.push_back(ini.ReadSectionValues(s));
    for (const std::wstring& line : before.back()) {
      std::wstring k = line.substr(0, line.find(L'='));
      Check(ini.ValueExists(s, k));
    }
  }

  if (Trimmed(section).find(L'=') != std::wstring::npos) return 0;
  ini.WriteString(section, key, value);
  Check(ini.ReadString(section, key, L"\x1") == Trimmed(value));
  Check(ini.SectionExists(section));
  for (std::size_t i = 0; i < sections.size(); ++i) {
    // Case-blind names may alias the written section; compare only others.
    if (!SameText(Trimmed(sections[i]), Trimmed(section))) Check(ini.ReadSectionValues(sections[i]) == before[i]);
  }

  ini.DeleteKey(section, key);
  Check(!ini.ValueExists(section, key));
  ini.EraseSection(section);
  Check(!ini.SectionExists(section));
  AddToRecentList(ini, L"Run", value);
  Check(ini.ReadSection(L"Run").size() <= 10);
  return 0;
}
