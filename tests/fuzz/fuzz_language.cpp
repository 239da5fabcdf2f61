// Hostile language files: whatever the file holds, reading it, translating
// a form and looking up messages must never crash.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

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
  languages.TranslateAllForms();
  for (const TLangEntry& e : SplitSectionLines(store.ReadSectionValues(L"L\\English.lng", L"Messages"))) {
    (void)languages.GetLangMessage(e.Key);
    (void)FormatLangText(e.Value, {L"config"});
    (void)CommaTextToList(e.Value);
  }
  return 0;
}
