/*
 * Checks how the entries of a language section reach a form's components, how the text helpers
 * behave, and how TLanguages picks a language and hands out its texts. Table rows go through
 * ApplyLanguageSection into a TFakeControl, whose registered getters and setters share one map, so
 * the effect of a row can be read back as a plain value. For TLanguages, TFakeStore answers from
 * nested maps and logs its reads, which lets a test check the order of file access as well as the
 * result. The process-wide pointer given to SetLanguages has to be null again before its object
 * dies.
 */
#include "settings/Languages.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <sstream>

namespace {

// A component whose properties are plain values kept in a map.
class TFakeControl : public TComponent {
public:
  TFakeControl(const std::wstring& name, TComponentKind kind, TComponent* owner) : TComponent(name, kind, owner) {}

  // Both lambdas capture this and look the value up by name at call time, so the control must stay
  // at the same address once a property has been added. The setter stores whatever it is given;
  // converting the text to the property's type has to happen before it is called.
  void Add(const std::wstring& name, TPropKind kind, TPropValue initial) {
    values_[name] = std::move(initial);
    RegisterProperty(name, {kind, [this, name] { return values_[name]; },
                            [this, name](const TPropValue& v) { values_[name] = v; }});
  }
  // Uses at, so a misspelt property name in a test throws instead of silently adding an empty
  // value, as operator[] would.
  const TPropValue& Value(const std::wstring& name) { return values_.at(name); }

private:
  std::map<std::wstring, TPropValue> values_;
};

using Lines = std::vector<std::wstring>;

// A form with one component of each kind that matters.
struct TFixture {
  TFakeControl form{L"frmSettings", TComponentKind::Form, nullptr};
  TFakeControl gbSkins{L"gbSkins", TComponentKind::GroupBox, &form};
  TFakeControl bbStart{L"bbStart", TComponentKind::SkinButton, &form};
  TFakeControl edName{L"edName", TComponentKind::SkinEdit, &form};
  TFakeControl odOpen{L"odOpen", TComponentKind::OpenDialog, &form};
  TFakeControl lbHelp{L"lbHelp", TComponentKind::ListBox, &form};
  TFakeControl lblTitle{L"lblTitle", TComponentKind::Label, &form};

  TFixture() {
    form.Add(L"Caption", TPropKind::String, std::wstring(L"Settings"));
    form.Add(L"HelpContext", TPropKind::Integer, std::int64_t(10));
    gbSkins.Add(L"Caption", TPropKind::String, std::wstring(L"Skins"));
    bbStart.Add(L"Caption", TPropKind::String, std::wstring(L"Start"));
    edName.Add(L"Text", TPropKind::String, std::wstring(L"name"));
    // Text and Caption are both present so that the table can tell which of them a plain edName
    // entry changes: Text becomes "Name" and Caption stays "unused".
    edName.Add(L"Caption", TPropKind::String, std::wstring(L"unused"));
    odOpen.Add(L"Title", TPropKind::String, std::wstring(L"Open"));
    // Three items make 2 the last valid index, so lbHelp(3) tests the first index past the end.
    lbHelp.Add(L"Items", TPropKind::StringList, Lines{L"Windows", L"Velmora", L"About"});
    lbHelp.Add(L"Caption", TPropKind::String, std::wstring(L"list"));
    lblTitle.Add(L"Caption", TPropKind::String, std::wstring(L"Title"));
    lblTitle.Add(L"Width", TPropKind::Integer, std::int64_t(100));
    lblTitle.Add(L"Alignment", TPropKind::Enumeration, std::int64_t(0));
    lblTitle.Add(L"Accel", TPropKind::Char, L'T');
    lblTitle.Add(L"Ratio", TPropKind::Float, 1.0);
    lblTitle.Add(L"Lines", TPropKind::StringList, Lines{L"a", L"b"});
  }
};

TEST(Languages, EntryFormsReachTheirTargets) {
  struct Case {
    const wchar_t* key;
    const wchar_t* value;
    // A pointer to member lets a row name its component before any fixture exists; the loop binds
    // it to the fresh object with f.*c.target.
    TFakeControl TFixture::*target;
    const wchar_t* prop;
    // A variant equals another only when both hold the same alternative, which is why integer rows
    // spell out std::int64_t.
    TPropValue expected;
  };
  // Text that does not convert leaves the old value in place. For Width, which starts at 100, " -7
  // " gives -7 and "$10" is read as hexadecimal 16, while "abc" and 99999999999, which does not
  // fit in 32 bits, leave 100. Ratio accepts a decimal comma, so "2,5" gives 2.5, but "1e999"
  // overflows a double and "nan" is no usable number, so both leave 1.0.
  const Case cases[] = {
      // a name that is no component: the form's own property
      {L"Caption", L"Einstellungen", &TFixture::form, L"Caption", std::wstring(L"Einstellungen")},
      {L"HelpContext", L"42", &TFixture::form, L"HelpContext", std::int64_t(42)},
      // a plain component name: the main text property by kind
      {L"gbSkins", L"Oberflächen", &TFixture::gbSkins, L"Caption", std::wstring(L"Oberflächen")},
      {L"GBSKINS", L"any case", &TFixture::gbSkins, L"Caption", std::wstring(L"any case")},
      {L"edName", L"Name", &TFixture::edName, L"Text", std::wstring(L"Name")},
      {L"edName", L"Name", &TFixture::edName, L"Caption", std::wstring(L"unused")},
      {L"odOpen", L"Öffnen", &TFixture::odOpen, L"Title", std::wstring(L"Öffnen")},
      // skinned buttons and list boxes ignore plain entries
      {L"bbStart", L"Los", &TFixture::bbStart, L"Caption", std::wstring(L"Start")},
      {L"lbHelp", L"x", &TFixture::lbHelp, L"Caption", std::wstring(L"list")},
      {L"lbHelp", L"x", &TFixture::lbHelp, L"Items", Lines{L"Windows", L"Velmora", L"About"}},
      // component "." property, by the property's type
      {L"bbStart.Caption", L"Los", &TFixture::bbStart, L"Caption", std::wstring(L"Los")},
      {L"lblTitle.Width", L" -7 ", &TFixture::lblTitle, L"Width", std::int64_t(-7)},
      {L"lblTitle.Width", L"$10", &TFixture::lblTitle, L"Width", std::int64_t(16)},
      {L"lblTitle.Width", L"abc", &TFixture::lblTitle, L"Width", std::int64_t(100)},
      {L"lblTitle.Width", L"99999999999", &TFixture::lblTitle, L"Width", std::int64_t(100)},
      {L"lblTitle.Alignment", L"2", &TFixture::lblTitle, L"Alignment", std::int64_t(2)},
      {L"lblTitle.Accel", L"Xyz", &TFixture::lblTitle, L"Accel", L'X'},
      {L"lblTitle.Accel", L"", &TFixture::lblTitle, L"Accel", L'T'},
      {L"lblTitle.Ratio", L"2,5", &TFixture::lblTitle, L"Ratio", 2.5},
      {L"lblTitle.Ratio", L"1e999", &TFixture::lblTitle, L"Ratio", 1.0},
      {L"lblTitle.Ratio", L"nan", &TFixture::lblTitle, L"Ratio", 1.0},
      {L"lblTitle.Lines", L"one, \"two words\",three", &TFixture::lblTitle, L"Lines",
       Lines{L"one", L"two words", L"three"}},
      {L"lblTitle.NoSuch", L"x", &TFixture::lblTitle, L"Caption", std::wstring(L"Title")},
      // component "(" index ")": a line of Items; a leading "." keeps the blanks
      {L"lbHelp(1)", L".  Help", &TFixture::lbHelp, L"Items", Lines{L"Windows", L"  Help", L"About"}},
      {L"lbHelp(0)", L"Hilfe", &TFixture::lbHelp, L"Items", Lines{L"Hilfe", L"Velmora", L"About"}},
      {L"lbHelp(3)", L"x", &TFixture::lbHelp, L"Items", Lines{L"Windows", L"Velmora", L"About"}},
      {L"lbHelp(-1)", L"x", &TFixture::lbHelp, L"Items", Lines{L"Windows", L"Velmora", L"About"}},
      {L"lbHelp(one)", L"x", &TFixture::lbHelp, L"Items", Lines{L"Windows", L"Velmora", L"About"}},
      {L"lbHelp(1", L"x", &TFixture::lbHelp, L"Items", Lines{L"Windows", L"Velmora", L"About"}},
      // component "." property "(" index ")": the "." is not dropped
      {L"lbHelp.Items(2)", L".x", &TFixture::lbHelp, L"Items", Lines{L"Windows", L"Velmora", L".x"}},
      {L"lblTitle.Lines(1)", L"B", &TFixture::lblTitle, L"Lines", Lines{L"a", L"B"}},
      {L"lblTitle.Caption(0)", L"x", &TFixture::lblTitle, L"Caption", std::wstring(L"Title")},
      // keys that name nothing
      {L"nothing.Caption", L"x", &TFixture::form, L"Caption", std::wstring(L"Settings")},
      {L"nothing(0)", L"x", &TFixture::form, L"Caption", std::wstring(L"Settings")},
      {L"1abc", L"x", &TFixture::form, L"Caption", std::wstring(L"Settings")},
  };
  for (const Case& c : cases) {
    // A new fixture for each row keeps an earlier row's change from satisfying or spoiling a later
    // one.
    TFixture f;
    ApplyLanguageSection(f.form, {{c.key, c.value}});
    EXPECT_EQ((f.*c.target).Value(c.prop), c.expected) << "key " << testing::PrintToString(std::wstring(c.key));
  }
}

// An underscore followed by one or two digits at the end is cut off. Three digits, a bare
// underscore or digits without an underscore leave the name whole, and "_1" leaves nothing.
TEST(Languages, SectionNameDropsInstanceNumber) {
  const std::pair<const wchar_t*, const wchar_t*> cases[] = {
      {L"frmFileManager_1", L"frmFileManager"}, {L"frmFileManager_12", L"frmFileManager"},
      {L"frmFileManager_123", L"frmFileManager_123"}, {L"frmFileManager_", L"frmFileManager_"},
      {L"frmFileManager1", L"frmFileManager1"}, {L"frmStart", L"frmStart"}, {L"_1", L""}, {L"", L""},
  };
  for (auto [name, section] : cases) EXPECT_EQ(LanguageSectionName(name), section);
}

TEST(Languages, CommaText) {
  // Blanks separate items just as commas do, and blanks around a comma add no item. An empty text
  // gives no items, but "" in quotes gives one empty item, and so does the place after a trailing
  // comma. Inside quotes a doubled quote stands for one, and a missing closing quote lets the item
  // run to the end. The last row passes its length, 5, because the string holds a null character;
  // parsing stops there, leaving "a" and an empty item.
  const std::pair<std::wstring, Lines> cases[] = {
      {L"", {}},
      {L"a,b", {L"a", L"b"}},
      {L"a b", {L"a", L"b"}},
      {L"  a , b ", {L"a", L"b"}},
      {L"a,,b", {L"a", L"", L"b"}},
      {L"a,", {L"a", L""}},
      {L"\"x, y\",\"say \"\"hi\"\"\"", {L"x, y", L"say \"hi\""}},
      {L"\"open", {L"open"}},
      {L"\"\"", {L""}},
      {std::wstring(L"a,\0,b", 5), {L"a", L""}},
  };
  for (const auto& [text, items] : cases) EXPECT_EQ(CommaTextToList(text), items) << testing::PrintToString(text);
}

TEST(Languages, FormatLangTextSubstitutesOnlyPercentS) {
  EXPECT_EQ(FormatLangText(L"Error loading %s file", {L"config"}), L"Error loading config file");
  // A %s with no argument left becomes empty text instead of failing.
  EXPECT_EQ(FormatLangText(L"%s and %s", {L"a"}), L"a and ");
  // Only %s takes an argument, so "x" goes unused. %% shrinks to one percent sign, and %d, %n and
  // the lone % at the end are copied as they are.
  EXPECT_EQ(FormatLangText(L"100%% %d %n %", {L"x"}), L"100% %d %n %");
}

// Records what the engine asks of the INI files.
class TFakeStore : public ILanguageStore {
public:
  std::map<std::wstring, std::map<std::wstring, Lines>> files; // file -> section -> lines
  std::vector<std::wstring> requests;

  Lines ReadSectionValues(const std::wstring& file, const std::wstring& section) override {
    // Logged before the lookup, so reads of absent files and sections count too. ReadString comes
    // through here as well, and its key is not part of the log entry.
    requests.push_back(file + L"|" + section);
    auto f = files.find(file);
    if (f == files.end()) return {};
    for (auto& [name, lines] : f->second)
      if (SameText(name, section)) return lines;
    return {};
  }
  std::wstring ReadString(const std::wstring& file, const std::wstring& section, const std::wstring& key,
                          const std::wstring& def) override {
    for (const std::wstring& line : ReadSectionValues(file, section)) {
      // The line is split at its first "=", so further ones belong to the value. A line without
      // "=" is passed over.
      size_t eq = line.find(L'=');
      if (eq != std::wstring::npos && SameText(line.substr(0, eq), key)) return line.substr(eq + 1);
    }
    return def;
  }
};

TEST(Languages, FilesMessagesAndAllForms) {
  TFakeStore store;
  const std::wstring english = L"C:\\vs\\Languages\\English.lng", deutsch = L"C:\\vs\\Languages\\Deutsch.lng";
  store.files[L"C:\\vs\\v_shell.ini"][L"General"] = {L"Language=Deutsch"};
  store.files[deutsch][L"Messages"] = {L"Shutdown=Herunterfahren"};
  store.files[deutsch][L"frmFileManager"] = {L"Caption=Dateien"};
  store.files[deutsch][L"frmStart"] = {L"Caption=Start-Panel"};
  std::vector<TComponent*> forms;
  // The callback returns the list as it is at the time of the call, so forms added to the vector
  // after this line are still found.
  TLanguages languages(store, L"C:\\vs\\Languages", L"C:\\vs\\v_shell.ini", [&] { return forms; });

  EXPECT_EQ(languages.Current(), L"English");
  EXPECT_EQ(languages.FileName(), english);
  // no file: every message is its key
  EXPECT_EQ(languages.GetLangMessage(L"Shutdown"), L"Shutdown");

  TFakeControl start(L"frmStart", TComponentKind::Form, nullptr), fm(L"frmFileManager_1", TComponentKind::Form, nullptr);
  start.Add(L"Caption", TPropKind::String, std::wstring(L"Velmora shell"));
  fm.Add(L"Caption", TPropKind::String, std::wstring(L"Internal File Manager"));
  forms = {&start, &fm};
  // Drops the read caused by the message lookup above, so the log compared below starts with
  // LoadLanguageName.
  store.requests.clear();
  languages.LoadLanguageName(false);
  EXPECT_EQ(languages.Current(), L"Deutsch");
  EXPECT_EQ(start.Value(L"Caption"), TPropValue(std::wstring(L"Velmora shell"))); // not applied yet

  languages.LoadLanguageName(true);
  EXPECT_EQ(start.Value(L"Caption"), TPropValue(std::wstring(L"Start-Panel")));
  EXPECT_EQ(fm.Value(L"Caption"), TPropValue(std::wstring(L"Dateien")));
  // Each LoadLanguageName call reads the configuration once. Only the second one, called with
  // true, goes on to the form sections, in the order of the forms vector and with "_1" already
  // dropped. The Messages section is not read during either call.
  EXPECT_EQ(store.requests, (Lines{L"C:\\vs\\v_shell.ini|General", L"C:\\vs\\v_shell.ini|General",
                                   deutsch + L"|frmStart", deutsch + L"|frmFileManager"}));
  EXPECT_EQ(languages.GetLangMessage(L"Shutdown"), L"Herunterfahren");
  // The German file has a Messages section but no Restart entry, so the key itself comes back.
  EXPECT_EQ(languages.GetLangMessage(L"Restart"), L"Restart");

  // without the process-wide state messages are their keys
  SetLanguages(nullptr);
  EXPECT_EQ(GetLangMessage(L"Shutdown"), L"Shutdown");
  // This hands out the address of a local object, so the reset on the last line is needed: a later
  // test calling GetLangMessage would otherwise reach a destroyed TLanguages.
  SetLanguages(&languages);
  EXPECT_EQ(GetLangMessage(L"Shutdown"), L"Herunterfahren");
  SetLanguages(nullptr);
}

TEST(Languages, ConfigWithoutLanguageMeansEnglish) {
  TFakeStore store;
  TLanguages languages(store, L"L", L"cfg.ini", nullptr);
  // Deutsch is set first so that the English found afterwards must come from the load, not from
  // the starting value.
  languages.SetCurrent(L"Deutsch");
  languages.LoadLanguageName(false);
  EXPECT_EQ(languages.Current(), L"English");
}

} // namespace
