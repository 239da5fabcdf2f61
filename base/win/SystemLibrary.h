#pragma once
// Functions of system libraries that most runs never call, bound at their
// first call instead of at start-up: under Wine every loaded library costs
// the process working set (a few hundred kilobytes each).
#include <windows.h>

#include <string>

// The system folder (system32), empty when the system does not tell it.
std::wstring SystemFolder();

// The export name of library (a file name in the system folder), loading
// the library on the first request; it stays loaded for the rest of the run.
// Null when the library or the function is missing. The full path keeps a
// library of that name beside the program from being taken.
FARPROC SystemLibraryFunction(const wchar_t* library, const char* name);

// SystemLibraryFunction as a pointer of the function's own type, e.g.
// SystemFunction<decltype(&VariantClear)>(L"oleaut32.dll", "VariantClear").
template <typename F>
F SystemFunction(const wchar_t* library, const char* name) {
  return reinterpret_cast<F>(reinterpret_cast<void*>(SystemLibraryFunction(library, name)));
}
