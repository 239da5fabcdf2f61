#pragma once
// Language files (unit uLanguages): INI-style ".lng" files in the Languages
// folder beside the executable. A form's section replaces the texts of the
// form and its components by name; section "Messages" holds the texts that
// code builds. Whatever a file lacks keeps the form's own text, and a
// message key without an entry is shown as the key itself.
#include <functional>
#include <string>
#include <vector>

#include "startup/OsServices.h"
#include "ui/Component.h"

struct TLangEntry {
  std::wstring Key;
  std::wstring Value;
};
using TLangSection = std::vector<TLangEntry>;

// Splits "Key=Value" lines (a section as the INI reader gives it) at their
// first "="; lines without one are dropped.
TLangSection SplitSectionLines(const std::vector<std::wstring>& lines);

// The section a form reads: its name without an ending "_" and one digit,
// else without an ending "_" and two digits (the names given to second and
// later instances of a form).
std::wstring LanguageSectionName(const std::wstring& formName);

// The property a plain component-name entry sets for a kind of component;
// null for the kinds whose plain entries are ignored (skinned controls,
// panels, list and combo boxes, ...).
const wchar_t* MainTextProperty(TComponentKind kind);

// Applies one section's entries to a form, in order. Entries that name
// nothing, or whose values cannot be converted, change nothing.
void ApplyLanguageSection(TComponent& form, const TLangSection& entries);

// An identifier: an ASCII letter or "_", then letters, digits or "_".
bool IsValidIdent(const std::wstring& text);
// The comma-separated text form of a string list: items separated by commas
// or blanks, double quotes around items that hold either ("" is a quote).
std::vector<std::wstring> CommaTextToList(const std::wstring& text);
// Message texts with arguments: each "%s" takes the next argument (empty
// when there is none) and "%%" is one "%"; every other "%" stays as it is.
// A language file is outside input, so its text is never handed to printf.
std::wstring FormatLangText(const std::wstring& pattern, const std::vector<std::wstring>& args);

// The INI access the language engine needs: every call opens the file,
// reads and closes it. A missing file reads as empty.
class ILanguageStore {
public:
  virtual ~ILanguageStore() = default;
  // The section's lines "Key=Value" in file order.
  virtual std::vector<std::wstring> ReadSectionValues(const std::wstring& file, const std::wstring& section) = 0;
  virtual std::wstring ReadString(const std::wstring& file, const std::wstring& section,
                                  const std::wstring& key, const std::wstring& defaultValue) = 0;
};

// The store over the INI files themselves.
class TIniLanguageStore : public ILanguageStore {
public:
  TIniLanguageStore(IFileStore& files, ICodePage& codePage) : files_(files), codePage_(codePage) {}
  std::vector<std::wstring> ReadSectionValues(const std::wstring& file, const std::wstring& section) override;
  std::wstring ReadString(const std::wstring& file, const std::wstring& section, const std::wstring& key,
                          const std::wstring& defaultValue) override;

private:
  IFileStore& files_;
  ICodePage& codePage_;
};

// The forms the application owns, in creation order.
using TFormList = std::function<std::vector<TComponent*>()>;

class TLanguages {
public:
  // languageFolder: the executable's folder followed by "\Languages";
  // configFile: the configuration file, for General/Language.
  TLanguages(ILanguageStore& store, std::wstring languageFolder, std::wstring configFile, TFormList forms);

  const std::wstring& Current() const { return current_; }
  // Sets the current language (not saved; the settings dialog saves it).
  void SetCurrent(std::wstring name) { current_ = std::move(name); }
  // The current language's file.
  std::wstring FileName() const;

  // Reads General/Language (default "English"); with apply, translates
  // every form.
  void LoadLanguageName(bool apply);
  void TranslateForm(TComponent& form);
  // Every form the application owns, in creation order.
  void TranslateAllForms();
  std::wstring GetLangMessage(const std::wstring& key);

private:
  ILanguageStore& store_;
  std::wstring folder_;
  std::wstring config_;
  TFormList forms_;
  std::wstring current_ = L"English";
};

// The process-wide language state, set once by start-up. Until it is set
// the calls below change nothing and messages are their keys.
void SetLanguages(TLanguages* languages);
TLanguages* Languages();
void LoadLanguageName(bool apply);
void TranslateForm(TComponent& form);
void TranslateAllForms();
std::wstring GetLangMessage(const std::wstring& key);
