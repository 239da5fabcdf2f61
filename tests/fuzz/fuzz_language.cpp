// Hostile language files: whatever the file holds, reading it, translating
// a form and looking up messages must never crash, and a translation never
// touches a component that no entry of the form's section names.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "base/Text.h"
#include "settings/Languages.h"

namespace {

// A control with one property of every kind, kept in plain members.
class TControl : public TComponent {
public:
  TControl(const std::wstring& name, TComponentKind kind, TComponent* owner) : TComponent(name, kind, owner) {
    Reg(L"Caption", TPropKind::String, &caption);
    Reg(L"Text", TPropKind::String, &caption);
    Reg(L"Title", TPropKind::String, &caption);
    Reg(L"Width", TPropKind::Integer, &width);
    Reg(L"Align", TPropKind::Enumeration, &width);
    Reg(L"Accel", TPropKind::Char, &accel);
    Reg(L"Ratio", TPropKind::Float, &ratio);
    Reg(L"Items", TPropKind::StringList, &items);
    Reg(L"Lines", TPropKind::StringList, &items);
  }
  std::wstring caption;
  std::int64_t width = 0;
  wchar_t accel = 0;
  double ratio = 0;
  std::vector<std::wstring> items{L"a", L"b", L"c"};

  // Everything a translation can set, with the number as its bits (a NaN
  // written there counts as a change too).
  std::wstring Values() const {
    std::wstring v = caption + L'\n' + std::to_wstring(width) + L'\n' + accel + L'\n';
    std::uint64_t bits;
    std::memcpy(&bits, &ratio, sizeof bits);
    v += std::to_wstring(bits);
    for (const std::wstring& item : items) v += L'\n' + std::to_wstring(item.size()) + L':' + item;
    return v;
  }

private:
  template <class T> void Reg(const wchar_t* name, TPropKind kind, T* field) {
    RegisterProperty(name, {kind, [field] { return TPropValue(*field); },
                            [field](const TPropValue& v) {
                              if (auto* p = std::get_if<T>(&v)) *field = *p;
                            }});
  }
};

// The language file's bytes, read as Windows-1252 would give them (one
// character per byte).
class TOneFile : public IFileStore, public ICodePage {
public:
  std::string bytes;
  bool Exists(const std::wstring&) override { return true; }
  std::optional<std::string> Read(const std::wstring&) override { return bytes; }
  void Write(const std::wstring&, const std::string&) override {}
  void Replace(const std::wstring&, const std::string&) override {}
  std::string ToAnsi(const std::wstring&) override { return {}; }
  std::wstring FromAnsi(const std::string& b) override {
    std::wstring out;
    for (char c : b) out.push_back(static_cast<unsigned char>(c));
    return out;
  }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TOneFile file;
  file.bytes.assign(reinterpret_cast<const char*>(data), size);
  TIniLanguageStore store(file, file);

  TControl form(L"frm_1", TComponentKind::Form, nullptr);
  TControl a(L"lbHelp", TComponentKind::ListBox, &form), b(L"bbStart", TComponentKind::SkinButton, &form),
      c(L"gbSkins", TComponentKind::GroupBox, &form), d(L"edName", TComponentKind::SkinEdit, &form);
  TLanguages languages(store, L"L", L"cfg", [&] { return std::vector<TComponent*>{&form}; });

  // Components that some entry of the section may name: the part of its key
  // before the first "." or "(" (more than the rules reach, never less).
  const TLangSection section = SplitSectionLines(store.ReadSectionValues(languages.FileName(), L"frm"));
  auto named = [&](const TControl& c) {
    for (const TLangEntry& e : section)
      if (SameText(e.Key.substr(0, e.Key.find_first_of(L".(")), c.Name())) return true;
    return false;
  };
  const TControl* const components[] = {&a, &b, &c, &d};
  std::vector<std::wstring> before;
  for (const TControl* x : components) before.push_back(x->Values());
  languages.TranslateAllForms();
  for (size_t i = 0; i < std::size(components); ++i)
    if (!named(*components[i]) && components[i]->Values() != before[i]) std::abort();
  for (const TLangEntry& e : SplitSectionLines(store.ReadSectionValues(L"L\\English.lng", L"Messages"))) {
    (void)languages.GetLangMessage(e.Key);
    (void)FormatLangText(e.Value, {L"config"});
    (void)CommaTextToList(e.Value);
  }
  return 0;
}
