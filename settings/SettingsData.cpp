/*
 * Holds the rules behind the settings values: which names may become group folders, how assignment
 * lines are read and changed, and in what order values are loaded and saved. An assignment stays
 * one line of text; DesktopOfLine and PathOfLine split it each time it is examined, and
 * TDeskAppList builds on both. Loading and saving pass those lines between the INI file and
 * TSettingsValues without parsing them. Saving also interleaves file writes with calls that update
 * the running shell.
 */
#include "settings/SettingsData.h"

#include <algorithm>
#include <cwctype>

#include "shellintegration/ShellUtils.h"

namespace {

std::wstring Trim(const std::wstring& s) {
  std::size_t b = 0, e = s.size();
  while (b < e && std::iswspace(s[b])) ++b;
  while (e > b && std::iswspace(s[e - 1])) --e;
  return s.substr(b, e - b);
}

bool IsReservedDeviceName(const std::wstring& name) {
  // The device names count with any extension ("nul.txt" is NUL too).
  std::wstring stem = LowerPath(name.substr(0, name.find(L'.')));
  while (!stem.empty() && stem.back() == L' ') stem.pop_back();
  for (const wchar_t* device : {L"con", L"prn", L"aux", L"nul", L"conin$", L"conout$"})
    if (stem == device) return true;
  // Exactly four characters: "com1" is reserved, "com0" and "com10" are not. The escapes are
  // superscript one, two and three, which Windows also accepts as port digits.
  if (stem.size() == 4 && (stem.starts_with(L"com") || stem.starts_with(L"lpt")))
    return (stem[3] >= L'1' && stem[3] <= L'9') || stem[3] == L'\u00b9' || stem[3] == L'\u00b2' || stem[3] == L'\u00b3';
  return false;
}

} // namespace

bool IsValidGroupName(const std::wstring& name) {
  // The empty test must come first, as front() and back() below need a character.
  if (name.empty() || name.size() > 200) return false;
  for (wchar_t c : name)
    if (c < 32 || std::wstring_view(L"\\/:*?\"<>|").find(c) != std::wstring_view::npos) return false;
  if (name.back() == L'.' || name.back() == L' ' || name.front() == L' ') return false;
  return !IsReservedDeviceName(name);
}

std::vector<std::wstring> FileBases(const std::vector<std::wstring>& entryNames, const std::wstring& extension) {
  std::vector<std::wstring> out;
  const std::wstring dotted = L"." + extension;
  for (const std::wstring& name : entryNames) {
    if (name == L"." || name == L"..") continue;
    // The match may lie anywhere in the name: with extension "lng", both "a.lng" and "a.lng.bak"
    // give "a", so the result can hold duplicates.
    std::size_t at = name.find(dotted);
    if (at != std::wstring::npos) out.push_back(name.substr(0, at));
  }
  return out;
}

std::optional<int> DesktopOfLine(const std::wstring& line) {
  std::wstring number = Trim(line.substr(0, line.find(L'=')));
  if (line.find(L'=') == std::wstring::npos || number.empty()) return std::nullopt;
  std::size_t i = (number[0] == L'-' || number[0] == L'+') ? 1 : 0;
  // Nine digits at most, so the largest value is 999999999 and the int arithmetic below cannot
  // overflow. A sign with no digits is refused too.
  if (i == number.size() || number.size() - i > 9) return std::nullopt;
  int value = 0;
  for (std::size_t k = i; k < number.size(); ++k) {
    if (number[k] < L'0' || number[k] > L'9') return std::nullopt;
    value = value * 10 + (number[k] - L'0');
  }
  return number[0] == L'-' ? -value : value;
}

std::wstring PathOfLine(const std::wstring& line) {
  std::size_t eq = line.find(L'=');
  return eq == std::wstring::npos ? std::wstring() : line.substr(eq + 1);
}

std::vector<std::size_t> TDeskAppList::LinesOf(int desktop) const {
  std::vector<std::size_t> out;
  // An empty optional never equals a number, which keeps unparsable lines out. The comparison is
  // numeric, so "02=x" counts for desktop 2.
  for (std::size_t i = 0; i < Lines.size(); ++i)
    if (DesktopOfLine(Lines[i]) == desktop) out.push_back(i);
  return out;
}

std::pair<std::size_t, bool> TDeskAppList::Add(int desktop, const std::wstring& path) {
  // Stored in lower case because IsMember compares paths exactly.
  const std::wstring p = LowerPath(Trim(path));
  for (std::size_t i : LinesOf(desktop))
    if (SameText(PathOfLine(Lines[i]), p)) return {i, false};
  Lines.push_back(std::to_wstring(desktop) + L"=" + p);
  return {Lines.size() - 1, true};
}

bool TDeskAppList::Remove(int desktop, const std::wstring& path) {
  for (std::size_t i : LinesOf(desktop)) {
    if (SameText(PathOfLine(Lines[i]), path)) {
      // Erasing shifts the later lines, so the remaining indexes from LinesOf are stale; returning
      // at once avoids using them. Only the first match goes.
      Lines.erase(Lines.begin() + std::ptrdiff_t(i));
      return true;
    }
  }
  return false;
}

bool TDeskAppList::IsMember(const std::wstring& modulePath, int chosen) const {
  // A line such as "3=" has an empty path and would otherwise match an empty modulePath.
  if (modulePath.empty()) return false;
  // -1 equals no number that passes the range test below, so an out-of-range choice still matches
  // the lines of desktop 0.
  if (chosen < 0 || chosen > 255) chosen = -1;
  for (const std::wstring& line : Lines) {
    std::optional<int> d = DesktopOfLine(line);
    if (!d || *d < 0 || *d > 255) continue;
    if ((*d == 0 || *d == chosen) && PathOfLine(line) == modulePath) return true;
  }
  return false;
}

std::vector<std::wstring> RunningProcessCaptions(const std::vector<std::wstring>& modulePaths) {
  std::vector<std::wstring> out;
  for (const std::wstring& raw : modulePaths) {
    std::wstring path = Trim(raw);
    if (path.empty() || path.find(L'?') != std::wstring::npos) continue;
    if (std::find(out.begin(), out.end(), path) == out.end()) out.push_back(path);
  }
  return out;
}

TSettingsValues LoadSettingsValues(TIniFile& ini, const std::vector<std::wstring>& pluginFiles) {
  TSettingsValues v;
  v.Language = ini.ReadString(L"General", L"Language", L"English");
  v.Skin = ini.ReadString(L"General", L"Skin", L"Velmora");
  v.TimeFormat = ini.ReadString(L"Taskbar", L"TimeFormat", L"");
  for (const std::wstring& file : pluginFiles) v.Plugins.push_back({file, ini.ReadInteger(L"Plugins", file, 0) == 1});
  v.Desktops = ReadSectionValueList(ini, L"Desktops");
  v.DeskApps.Lines = ReadSectionValueList(ini, L"DeskApplications");
  return v;
}

void SaveSettingsValues(TIniFile& ini, const TSettingsValues& values, bool wallpaperChanged, ISettingsSaveSteps& steps) {
  ini.WriteString(L"General", L"Language", values.Language);
  ini.WriteString(L"General", L"Skin", values.Skin);
  steps.SetTaskbarTimeFormat(values.TimeFormat);
  ini.WriteString(L"Taskbar", L"TimeFormat", values.TimeFormat);
  if (wallpaperChanged) steps.SaveWallpaper();
  // Erased first so that keys of plug-ins without a row do not linger beside the new ones.
  ini.EraseSection(L"Plugins");
  for (const TPluginRow& row : values.Plugins) ini.WriteInteger(L"Plugins", row.FileName, row.Checked ? 1 : 0);
  // No rows are passed along; by this point the file already holds the new checks.
  steps.ReloadPlugins();
  ini.WriteList(L"Desktops", values.Desktops);
  ini.WriteList(L"DeskApplications", values.DeskApps.Lines);
  steps.RebuildDesktopsMenu();
}

TWallpaperKind WallpaperKindOf(const std::wstring& path) {
  const std::size_t slash = path.find_last_of(L"\\/");
  const std::size_t dot = path.rfind(L'.');
  // A dot before the last separator belongs to a folder: in "C:\my.bmp\photo" the dot is at 5 and
  // the slash at 9, so the result is None.
  if (dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash)) return TWallpaperKind::None;
  std::wstring ext = path.substr(dot);
  for (wchar_t& c : ext)
    if (c >= L'A' && c <= L'Z') c = wchar_t(c - L'A' + L'a');
  if (ext == L".bmp") return TWallpaperKind::Bitmap;
  if (ext == L".jpg" || ext == L".jpeg") return TWallpaperKind::Jpeg;
  return TWallpaperKind::None;
}
