#pragma once
// The process-wide language state over the real files: the Languages folder
// beside the executable, the configuration file and the application's forms.

// Reads General/Language (without applying it); run once before any form
// exists. Afterwards TranslateAllForms applies it to every form.
void InitLanguages();
