#pragma once
// Registry values as another program would read and write them. Roots are
// HKEY_CURRENT_USER or HKEY_LOCAL_MACHINE; keys are paths below them.
#include <windows.h>

#include <optional>
#include <string>

std::optional<std::wstring> RegReadString(HKEY root, const std::wstring& key, const std::wstring& name);
std::optional<DWORD> RegReadDword(HKEY root, const std::wstring& key, const std::wstring& name);
bool RegWriteString(HKEY root, const std::wstring& key, const std::wstring& name, const std::wstring& value,
                    DWORD type = REG_SZ);
bool RegWriteDword(HKEY root, const std::wstring& key, const std::wstring& name, DWORD value);
bool RegDeleteValueOf(HKEY root, const std::wstring& key, const std::wstring& name);
bool RegKeyExists(HKEY root, const std::wstring& key);
// Deletes the key with everything below it; true when it is gone afterwards.
bool RegDeleteKeyTree(HKEY root, const std::wstring& key);
