#pragma once
// What the settings dialog edits, apart from its windows: the values it loads
// and saves, group names, the desktop assignments and the file lists of its
// drop-downs.
#include <optional>
#include <string>
#include <vector>

#include "startup/IniFile.h"

// --- Groups ---

// Whether name may name a group: a folder directly under "Links\Groups" and
// nothing else. Refused: empty names, "." and "..", names with a path
// separator, a drive colon or another character that folder names cannot
// hold, names ending in a dot or blank (the file system drops those, so
// "..." would be the groups folder itself), and reserved device names
// ("con", "nul.txt", "COM1", ...).
bool IsValidGroupName(const std::wstring& name);

// --- Drop-down lists of files ---

// The names of folder entries that contain "." + extension (compared with
// case), each cut before the first occurrence; "." and ".." are skipped.
std::vector<std::wstring> FileBases(const std::vector<std::wstring>& entryNames, const std::wstring& extension);

// --- Wallpaper ---

// How a chosen wallpaper file is read, by its extension in lower case:
// ".bmp" as a bitmap, ".jpg" and ".jpeg" as a JPEG image; None for every
// other file (the desktop's picture then stays as it is).
enum class TWallpaperKind { None, Bitmap, Jpeg };
TWallpaperKind WallpaperKindOf(const std::wstring& path);

// --- Desktop assignments ---

// The desktop number of an assignment line ("<decimal>=<path>"); nothing
// when the part before the first "=" is no decimal integer.
std::optional<int> DesktopOfLine(const std::wstring& line);
// The path of an assignment line: everything after the first "=".
std::wstring PathOfLine(const std::wstring& line);

// DeskAppList of the dialog: one line per (desktop, application) pair, each
// "<desktop>=<lower-case executable path>".
class TDeskAppList {
public:
  std::vector<std::wstring> Lines;

  // Indexes of the lines of that desktop, in order; lines whose number does
  // not parse belong to none.
  std::vector<std::size_t> LinesOf(int desktop) const;
  // Assigns the executable (trimmed, lower case) to the desktop unless that
  // desktop has it already (compared without regard to case). The index of
  // its line and whether it was added.
  std::pair<std::size_t, bool> Add(int desktop, const std::wstring& path);
  // Removes the line of that desktop and path (case-blind); false when absent.
  bool Remove(int desktop, const std::wstring& path);
  // Whether a window of the executable at modulePath (lower case) belongs to
  // the chosen desktop: some line names that path exactly and desktop 0 or
  // the chosen one; only numbers 0 to 255 take part.
  bool IsMember(const std::wstring& modulePath, int chosen) const;
};

// The items of "Add from run processes": the main module paths of the
// running processes, trimmed, each once, without empty ones and without
// those holding "?" (names the system could not give in full).
std::vector<std::wstring> RunningProcessCaptions(const std::vector<std::wstring>& modulePaths);

// --- Loading and saving ---

struct TPluginRow {
  std::wstring FileName; // the ".plg" file in "\Plugins"; the key in [Plugins]
  bool Checked = false;
};

// The dialog's state as the configuration file holds it.
struct TSettingsValues {
  std::wstring Language = L"English";
  std::wstring Skin = L"Velmora";
  std::wstring TimeFormat;
  std::vector<TPluginRow> Plugins;
  std::vector<std::wstring> Desktops; // captions, row order
  TDeskAppList DeskApps;
};

// Reads language, skin, desktops and assignments; each plug-in file of
// pluginFiles gets its check from [Plugins] (1 = checked).
TSettingsValues LoadSettingsValues(TIniFile& ini, const std::vector<std::wstring>& pluginFiles);

// The steps of saving that act on the running shell rather than the file.
class ISettingsSaveSteps {
public:
  virtual ~ISettingsSaveSteps() = default;
  virtual void SetTaskbarTimeFormat(const std::wstring& format) = 0;
  virtual void SaveWallpaper() = 0;
  // Unloads every plug-in, then loads the checked ones again.
  virtual void ReloadPlugins() = 0;
  virtual void RebuildDesktopsMenu() = 0;
};

// Writes the values in this order, each step through to the file: language,
// skin, time format (after giving it to the taskbar), the wallpaper when it
// changed, [Plugins] erased and one key per row (1 or 0), the plug-ins
// reloaded, [Desktops] as keys 0 ... n - 1, [DeskApplications] likewise, the
// desktops menu rebuilt. An error stops the sequence; what was written stays.
void SaveSettingsValues(TIniFile& ini, const TSettingsValues& values, bool wallpaperChanged, ISettingsSaveSteps& steps);
