#pragma once
// Files of the kinds the shell reads, made the way other programs make them:
// shortcut files through the shell's link object, pictures through the
// platform's imaging component.
#include <windows.h>

#include <string>
#include <utility>

// A shortcut to target, working in the target's folder, with an optional
// hot key (virtual key in the low byte, HOTKEYF_* flags in the high byte).
bool MakeShortcut(const std::wstring& lnk, const std::wstring& target, const std::wstring& args = L"",
                  WORD hotKey = 0);
// A JPEG file of width x height pixels in one colour.
bool MakeJpeg(const std::wstring& path, UINT width, UINT height, COLORREF colour);
// Width and height from a bitmap file's header; (0, 0) when it is none.
std::pair<int, int> BitmapFileSize(const std::wstring& path);
