/*
 * Hands a skin's system colours to Windows twice: first to the running session through
 * SetSysColors, then as text values under the current user's registry key.
 */
#include "settings/win/SkinColorsWin.h"

#include <windows.h>

#include "base/win/Handles.h"
#include "shellintegration/ShellUtils.h"

void ApplySkinSystemColors(const TSkinScheme& scheme) {
  // Parallel arrays: SetSysColors pairs the index and the colour at the same position.
  INT indexes[kSkinSysColorCount];
  COLORREF values[kSkinSysColorCount];
  for (int i = 0; i < kSkinSysColorCount; ++i) {
    indexes[i] = kSkinSysColorIndexes[std::size_t(i)];
    values[i] = scheme.SysColors[std::size_t(i)];
  }
  SetSysColors(kSkinSysColorCount, indexes, values);
  HKEY raw = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Control Panel\\Colors", 0, nullptr, 0, KEY_SET_VALUE, nullptr, &raw,
                      nullptr) != ERROR_SUCCESS)
    return; // the colours still hold for this session
  TRegKey key(raw);
  for (int i = 0; i < kSkinSysColorCount; ++i) {
    const std::wstring text = ColorToRegistryText(scheme.SysColors[std::size_t(i)]);
    // The byte count of a REG_SZ value includes the terminator, so 11 characters make 24 bytes.
    RegSetValueExW(key.get(), kSkinSysColorNames[std::size_t(i)], 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   DWORD((text.size() + 1) * sizeof(wchar_t)));
  }
}
