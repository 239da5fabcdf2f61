/*
 * Reads, writes and deletes registry values for the tests. Each function opens its own key handle,
 * and TRegKey holds it for the length of the call. Reading and deleting go through Open, which
 * never creates a key, while the writers go through Create, so a write to a missing key makes it.
 * Failures come back as nullopt or false without the error code.
 */
#include "testbench/Registry.h"

#include <vector>

#include "base/win/Handles.h"

namespace {
TRegKey Open(HKEY root, const std::wstring& key, REGSAM access) {
  HKEY k = nullptr;
  if (RegOpenKeyExW(root, key.c_str(), 0, access, &k) != ERROR_SUCCESS) return TRegKey();
  return TRegKey(k);
}

// Opens the key if it exists; otherwise creates it along with any missing parent keys.
TRegKey Create(HKEY root, const std::wstring& key) {
  HKEY k = nullptr;
  if (RegCreateKeyExW(root, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &k, nullptr) != ERROR_SUCCESS)
    return TRegKey();
  return TRegKey(k);
}
} // namespace

std::optional<std::wstring> RegReadString(HKEY root, const std::wstring& key, const std::wstring& name) {
  TRegKey k = Open(root, key, KEY_READ);
  if (!k) return std::nullopt;
  DWORD type = 0, size = 0;
  // Without a buffer this call only reports the type and the size, which is in bytes.
  if (RegQueryValueExW(k.get(), name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return std::nullopt;
  if (type != REG_SZ && type != REG_EXPAND_SZ) return std::nullopt;
  // Registry text may be stored without a terminator, so one zero is added: "ab" stored as 4 bytes
  // gets a buffer of 3 characters. Text of type REG_EXPAND_SZ is returned with its variables
  // unexpanded.
  std::vector<wchar_t> buf(size / sizeof(wchar_t) + 1, 0);
  if (RegQueryValueExW(k.get(), name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(buf.data()), &size) !=
      ERROR_SUCCESS)
    return std::nullopt;
  return std::wstring(buf.data()); // stops at the terminator, present or not
}

std::optional<DWORD> RegReadDword(HKEY root, const std::wstring& key, const std::wstring& name) {
  TRegKey k = Open(root, key, KEY_READ);
  if (!k) return std::nullopt;
  DWORD type = 0, value = 0, size = sizeof(value);
  // A value longer than 4 bytes makes the call fail, and the type check turns away shorter data of
  // another type.
  if (RegQueryValueExW(k.get(), name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) !=
          ERROR_SUCCESS ||
      type != REG_DWORD)
    return std::nullopt;
  return value;
}

bool RegWriteString(HKEY root, const std::wstring& key, const std::wstring& name, const std::wstring& value,
                    DWORD type) {
  TRegKey k = Create(root, key);
  // The size is in bytes and includes the terminator: "ab" is written as 6 bytes.
  return k && RegSetValueExW(k.get(), name.c_str(), 0, type, reinterpret_cast<const BYTE*>(value.c_str()),
                             DWORD((value.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

bool RegWriteDword(HKEY root, const std::wstring& key, const std::wstring& name, DWORD value) {
  TRegKey k = Create(root, key);
  return k && RegSetValueExW(k.get(), name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                             sizeof(value)) == ERROR_SUCCESS;
}

bool RegDeleteValueOf(HKEY root, const std::wstring& key, const std::wstring& name) {
  // Only the right to set values is requested, which is what deleting one requires. A missing key
  // or value gives false.
  TRegKey k = Open(root, key, KEY_SET_VALUE);
  return k && RegDeleteValueW(k.get(), name.c_str()) == ERROR_SUCCESS;
}

bool RegKeyExists(HKEY root, const std::wstring& key) { return bool(Open(root, key, KEY_READ)); }

bool RegDeleteKeyTree(HKEY root, const std::wstring& key) {
  RegDeleteTreeW(root, key.c_str());
  RegDeleteKeyW(root, key.c_str()); // in case the tree call left the emptied key itself
  // The result depends on the key being gone, not on the two calls, so a key that never existed
  // counts as deleted.
  return !RegKeyExists(root, key);
}
