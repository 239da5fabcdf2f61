#pragma once
// The process-wide language state over the real files: the Languages folder
// beside the executable, the configuration file and the application's forms.

#include <windows.h>

#include <string>
#include <vector>

// Reads General/Language (without applying it); run once before any form
// exists. Afterwards TranslateAllForms applies it to every form.
void InitLanguages();

// A message box over the active form, titled with the application's title:
// the current language's text of a Messages key (the key itself when the
// language has none), each "%s" taking the next of args. Returns the button
// pressed (IDOK, ...).
int LangMessageBox(const std::wstring& key, const std::vector<std::wstring>& args, UINT flags);
