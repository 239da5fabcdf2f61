/*
 * Turns the entries of a desktop folder into tiles and writes tile positions back to the INI file.
 * For each entry the shortcut is read, its hot key joins the shared table, and a position is taken
 * from the configuration or from the placer before the sink gets the tile. Positions are looked up
 * and saved under the caption, so both directions must use the same caption text.
 */
#include "desktop/DesktopLinks.h"

#include <algorithm>
#include <exception>

#include "base/Text.h"
#include "shellintegration/ShellUtils.h"

void TDesktopLinks::AddIconsFromFolder(TIniFile& ini, const std::wstring& folder, std::uint8_t source, int width,
                                       int height, ITileSink& sink) {
  // Counts only the tiles placed automatically, from zero for each folder.
  int count = 0;
  try {
    const std::unique_ptr<TIniDocument> config = ini.ReadDocument();
    for (const std::wstring& name : source_.ListEntries(folder))
      AddDesktopItem(*config, folder, name, source, count, width, height, sink);
  } catch (const std::exception& e) {
    log_(L"TfrmDesktop.AddIconsFromFolder(: " + ExceptionMessage(e));
  }
}

void TDesktopLinks::AddDesktopItem(const TIniDocument& config, const std::wstring& folder, const std::wstring& name,
                                   std::uint8_t source, int& count, int width, int height, ITileSink& sink) {
  TDesktopItem item;
  item.SourceFolder = source;
  item.Caption = LinkCaption(name);
  item.LinkFile = AppendPathName(folder, name);
  const TDesktopShortcut link = source_.ReadShortcut(item.LinkFile);
  item.Hint = link.Target;
  item.WorkingDir = link.WorkingDir;
  item.ShowCommand = link.ShowCommand;

  // Every re-read offers the same hot keys again; an entry already in the
  // table would never be reached by a second copy, so none is added.
  if (link.HotKey != 0 && std::none_of(hotKeys_.begin(), hotKeys_.end(), [&](const THotKeys& h) {
        // Key and path must both match, so two shortcuts that claim the same key each get an
        // entry.
        return h.Key == link.HotKey && h.LinkPath == item.LinkFile;
      }))
    hotKeys_.push_back({link.HotKey, item.LinkFile});

  // A caption without a stored value is parsed as an empty string.
  const TStoredPosition stored =
      ParseStoredPosition(config.Value(kDesktopSection, item.Caption).value_or(std::wstring()));
  if (!stored.Error.empty()) log_(L"TfrmDesktop.AddDesktopItem: " + stored.Error);
  if (stored.Usable()) {
    item.Position = {*stored.X, *stored.Y};
  } else {
    item.Position = placer_.PlaceAutomatically(count, width, height);
    // Stored tiles leave the count alone: for entries stored, automatic, automatic, the placer is
    // given 0 and then 1.
    ++count;
  }
  // Derived from the final position, so it holds for stored and automatic tiles alike.
  item.Little = InRightStrip(item.Position.X, width);
  sink.AddTile(item);
}

void SaveLinks(TIniFile& ini, const std::vector<std::pair<std::wstring, TPoint>>& tiles) {
  std::vector<std::pair<std::wstring, std::wstring>> values;
  values.reserve(tiles.size());
  for (const auto& [caption, p] : tiles) values.emplace_back(caption, FormatStoredPosition(p.X, p.Y));
  ini.WriteStrings(kDesktopSection, values);
}

std::wstring ProgramDesktopFolder(const std::wstring& exeFolder, const std::wstring& language) {
  // A name shorter than two characters is used whole, as substr clips its length.
  return AppendPathName(exeFolder, L"Links\\Desktop\\" + language.substr(0, 2));
}

std::optional<std::wstring> LinkFileToDelete(const std::wstring& folder, const std::wstring& caption,
                                             const std::wstring& linkFile) {
  if (folder.empty()) return std::nullopt;
  std::wstring path = AppendPathName(folder, caption + L".lnk");
  if (!SameText(path, linkFile)) return std::nullopt;
  return path;
}
