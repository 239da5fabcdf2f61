#pragma once
// Reading the desktop folders into tiles and storing the tiles' positions,
// without windows: the folders and shortcut files come through
// IDesktopFolderSource, the tiles go to an ITileSink, and the configuration
// file is the shell's INI file.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "desktop/DesktopTiles.h"
#include "startup/IniFile.h"
#include "taskbar/HotKeys.h"

// Which folder a tile came from.
constexpr std::uint8_t kSourceCommonDesktop = 0;
constexpr std::uint8_t kSourceUserDesktop = 1;
constexpr std::uint8_t kSourceProgramDesktop = 2;

// The section of the configuration file that keeps tile positions.
inline const std::wstring kDesktopSection = L"Desktop";

// What a shortcut file holds. A file that is no shortcut gives an empty
// target, no hot key and the show command of a new link (normal window).
struct TDesktopShortcut {
  std::wstring Target, WorkingDir;
  std::uint16_t HotKey = 0;
  int ShowCommand = 1;
};

class IDesktopFolderSource {
public:
  virtual ~IDesktopFolderSource() = default;
  // Every entry of the folder, files and sub-folders, hidden and system
  // ones included, without "." and ".."; nothing for a missing folder.
  virtual std::vector<std::wstring> ListEntries(const std::wstring& folder) = 0;
  virtual TDesktopShortcut ReadShortcut(const std::wstring& path) = 0;
};

// One tile as it is to be made.
struct TDesktopItem {
  std::uint8_t SourceFolder = 0;
  std::wstring Caption;
  std::wstring LinkFile; // folder + "\" + entry name
  std::wstring Hint;     // the shortcut's target
  std::wstring WorkingDir;
  int ShowCommand = 1;
  TPoint Position;
  bool Little = false;
};

class ITileSink {
public:
  virtual ~ITileSink() = default;
  // Makes and shows the tile; an exception ends the folder's pass.
  virtual void AddTile(const TDesktopItem& item) = 0;
};

using TLogLine = std::function<void(const std::wstring&)>;

class TDesktopLinks {
public:
  // hotKeys: the taskbar's table, which tiles with a hot key join.
  TDesktopLinks(IDesktopFolderSource& source, TTilePlacer& placer, std::vector<THotKeys>& hotKeys, TLogLine log)
      : source_(source), placer_(placer), hotKeys_(hotKeys), log_(std::move(log)) {}

  // A tile for every entry of folder, placed from its stored position or
  // automatically on a desktop of width x height. The configuration file
  // is read once for the whole folder. Errors are logged, and the tiles made
  // before them stay.
  void AddIconsFromFolder(TIniFile& ini, const std::wstring& folder, std::uint8_t source, int width, int height,
                          ITileSink& sink);

private:
  void AddDesktopItem(const TIniDocument& config, const std::wstring& folder, const std::wstring& name,
                      std::uint8_t source, int& count, int width, int height, ITileSink& sink);

  IDesktopFolderSource& source_;
  TTilePlacer& placer_;
  std::vector<THotKeys>& hotKeys_;
  TLogLine log_;
};

// Stores "left,top" under each tile's caption, in order and in one rewrite
// of the file; of equal captions the last one wins.
void SaveLinks(TIniFile& ini, const std::vector<std::pair<std::wstring, TPoint>>& tiles);

// The program's own desktop folder for a language: exeFolder +
// "\Links\Desktop\" + the language name's first two characters.
std::wstring ProgramDesktopFolder(const std::wstring& exeFolder, const std::wstring& language);

// The shortcut "Delete link" removes for a tile: folder + "\" + caption +
// ".lnk", only when that is the tile's own file (a tile of "a.lnk.txt"
// must not take a shortcut "a.lnk" with it); nothing for other tiles.
std::optional<std::wstring> LinkFileToDelete(const std::wstring& folder, const std::wstring& caption,
                                             const std::wstring& linkFile);
