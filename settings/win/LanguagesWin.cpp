#include "settings/win/LanguagesWin.h"

#include "settings/Languages.h"
#include "startup/win/AppPaths.h"
#include "startup/win/OsServicesWin.h"
#include "ui/win/Application.h"
#include "ui/win/Form.h"

int LangMessageBox(const std::wstring& key, const std::vector<std::wstring>& args, UINT flags) {
  return Application().ShowMessageBox(FormatLangText(GetLangMessage(key), args), flags);
}

void InitLanguages() {
  static TIniLanguageStore store(OsFiles(), OsCodePage());
  static TLanguages languages(store, ExeFolder() + L"\\Languages", ConfigFileName(), [] {
    std::vector<TComponent*> forms;
    for (TForm* form : Application().Forms()) forms.push_back(form);
    return forms;
  });
  SetLanguages(&languages);
  // Texts the form library shows (help notices) come from the language too.
  Application().MessageText = [](const std::wstring& key) { return GetLangMessage(key); };
  try {
    languages.LoadLanguageName(false);
  } catch (const std::exception&) {
    // No log exists this early; an unreadable configuration leaves English,
    // and the configuration's own readers report the file later.
  }
}
