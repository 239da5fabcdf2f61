/*
 * Pure helpers for colours, paths, process matching and shortcut headers; they share no state, and
 * process data comes from the IProcessTable passed in. Darkening and lightening both run through
 * MapChannels, which splits a colour into its three bytes, applies a formula and joins the
 * results.
 */
#include "shellintegration/ShellUtils.h"

#include <algorithm>
#include <cwctype>

#include "ui/Component.h"

namespace {

int Channel(TColor c, int shift) { return int((c >> shift) & 0xFF); }

// n / 100 rounded to the nearest integer, halves away from zero.
int RoundPercent(long long n) { return int(n >= 0 ? (n + 50) / 100 : -((-n + 50) / 100)); }

int Clamp255(int v) { return std::clamp(v, 0, 255); }

template <typename F>
TColor MapChannels(TColor color, F f) {
  TColor out = 0;
  // Each result is clamped before the shift, so an overflow cannot spill into the neighbouring
  // channel. Bits above the lowest 24 are dropped.
  for (int shift : {0, 8, 16}) out |= TColor(Clamp255(f(Channel(color, shift)))) << shift;
  return out;
}

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

} // namespace

TColor DarkenColor(TColor color, int percent) {
  return MapChannels(color, [percent](int c) { return c - RoundPercent((long long)c * percent); });
}

TColor LightenColor(TColor color, int percent) {
  // The step is a share of the distance to 255: channel 200 at 50 percent gives 55 * 50 = 2750,
  // rounded to 28, so 228. The long long keeps the product from overflowing.
  return MapChannels(color, [percent](int c) { return c + RoundPercent((long long)(255 - c) * percent); });
}

std::wstring ColorToRegistryText(TColor color) {
  return std::to_wstring(Channel(color, 0)) + L" " + std::to_wstring(Channel(color, 8)) + L" " +
         std::to_wstring(Channel(color, 16));
}

std::wstring CaptionOrPlaceholder(std::wstring caption) {
  return caption.empty() ? L"???" : caption;
}

std::wstring LowerPath(std::wstring path) {
  for (wchar_t& c : path) c = wchar_t(std::towlower(c));
  return path;
}

std::wstring AppendPathName(const std::wstring& folder, const std::wstring& name) {
  // An empty folder gives the bare name, since a leading backslash would turn it into a path from
  // the drive's root.
  if (folder.empty() || IsSeparator(folder.back())) return folder + name;
  return folder + L"\\" + name;
}

std::wstring QuoteIfBlank(const std::wstring& path) {
  // Only the first character is tested, so a quoted path followed by arguments also comes back
  // unchanged.
  if (path.empty() || path.front() == L'"') return path;
  if (path.find_first_of(L" \t") == std::wstring::npos) return path;
  return L"\"" + path + L"\"";
}

std::wstring RestoreToolCommand(const std::wstring& exeFolder) {
  // Always quoted: the shell's folder is often under "Program Files".
  return L"\"" + AppendPathName(exeFolder, L"shellback.exe") + L"\"";
}

bool KillProcess(TPlatformFamily family, IProcessTable& table, const std::wstring& name) {
  if (name.empty()) return false;
  // On NT the list holds bare names: the full path is only worth asking for
  // when the caller passed one.
  const bool byPath = name.find_first_of(L"\\/:") != std::wstring::npos;
  bool result = false;
  for (const TProcessListEntry& p : table.Snapshot()) {
    bool match = SameText(ExtractFileName(p.ExeFile), name);
    if (!match && byPath) {
      // On NT this asks for the module path of each process whose file name did not match. An
      // empty answer never counts as a match.
      std::wstring full = family == TPlatformFamily::Win9x ? p.ExeFile : table.MainModulePath(p.Pid);
      match = !full.empty() && SameText(full, name);
    }
    if (match) result = table.Terminate(p.Pid, 1);
  }
  return result;
}

std::wstring ModuleNameOfProcess(TPlatformFamily family, IProcessTable& table, std::uint32_t pid) {
  if (family == TPlatformFamily::NT) return LowerPath(table.MainModulePath(pid));
  for (const TProcessListEntry& p : table.Snapshot())
    if (p.Pid == pid) return LowerPath(p.ExeFile);
  return {};
}

std::optional<int> LinkShowCommand(const std::string& bytes) {
  // Header size 0x4C, then the link class id 00021401-0000-0000-C000-000000000046.
  static const unsigned char kHead[] = {0x4C, 0, 0, 0, 0x01, 0x14, 0x02, 0, 0, 0, 0, 0,
                                        0xC0, 0, 0, 0, 0, 0, 0, 0x46};
  // The size test comes first: it keeps both the comparison and the read at 0x3C to 0x3F within
  // bytes.
  if (bytes.size() < 0x4C || !std::equal(std::begin(kHead), std::end(kHead), bytes.begin(),
                                         [](unsigned char h, char b) { return h == (unsigned char)b; }))
    return std::nullopt;
  std::uint32_t v = 0;
  // The field is little-endian, so it is built from its highest byte down: 07 00 00 00 gives 7.
  // The unsigned cast stops bytes from 0x80 up being sign-extended.
  for (int i = 3; i >= 0; --i) v = (v << 8) | (unsigned char)bytes[0x3C + i];
  return (v == 3 || v == 7) ? int(v) : 1;
}
