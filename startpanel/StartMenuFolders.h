#pragma once
// The Programs and Groups sections' reading of shortcut folders: the two
// Start Menus (all users and the user's) merged into one list with the
// all-users entries winning, their subfolders read into menus only when
// first opened, and the shell's own group folders.
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct TFolderItem {
  std::wstring Name;
  bool Folder = false;
  bool Hidden = false;
};

class IFolderReader {
public:
  virtual ~IFolderReader() = default;
  // Every entry of the folder, "." and ".." included, in the order the file
  // system returns them; std::nullopt when the folder cannot be listed.
  virtual std::optional<std::vector<TFolderItem>> ReadFolder(const std::wstring& folder) = 0;
};

// The folder's entries without "." and ".."; nothing when it cannot be listed.
std::vector<TFolderItem> ReadFolderEntries(IFolderReader& reader, const std::wstring& folder);

// A shortcut's caption: its file name up to the first ".lnk" (with case);
// names without ".lnk" stay whole. Menus keep a name that begins with ".lnk"
// whole too; lists do not.
std::wstring ListCaption(const std::wstring& fileName);
std::wstring MenuCaption(const std::wstring& fileName);

struct TStartMenuEntry {
  std::wstring Caption;
  bool Folder = false;
  std::wstring Path; // the file or folder on disk, for its icon
  friend bool operator==(const TStartMenuEntry&, const TStartMenuEntry&) = default;
};

struct TProgramsList {
  std::vector<TStartMenuEntry> Entries; // the Programs folder last
  // The folder whose associated icon becomes the shared folder icon when the
  // panel has none yet: the first folder listed, else the Programs folder.
  std::wstring FolderIconSource;
  std::wstring ProgramsFolderName;
};

// The Programs list from the all-users Start Menu (skipped when empty), the
// user's Start Menu and the user's Programs folder. Hidden entries are left
// out; a name already listed (the all-users one wins) or naming the Programs
// folder is skipped; the Programs folder comes last.
TProgramsList BuildProgramsList(IFolderReader& reader, const std::wstring& commonStartMenu,
                                const std::wstring& userStartMenu, const std::wstring& userPrograms);

// The Groups list: every entry of the groups folder (which ends with "\"),
// hidden ones too, in listing order.
std::vector<TStartMenuEntry> BuildGroupsList(IFolderReader& reader, const std::wstring& groupsFolder);

// The items a folder adds below a menu item that already has the captions
// `existing`: entries without the hidden attribute whose caption is not
// there yet (names compare without case, as the file system does).
std::vector<TStartMenuEntry> MenuEntriesFromFolder(IFolderReader& reader, const std::wstring& folder,
                                              std::vector<std::wstring> existing);

// Whether a menu item that opens a folder has been read: an unread folder
// item holds exactly its placeholder child.
enum class TFolderItemState { Unread, Read, Leaf };
TFolderItemState FolderItemState(std::size_t childCount, const std::wstring& firstChildCaption,
                                 const std::wstring& placeholderCaption);

// The path of a Programs menu item below the Start Menus: "\" + the list
// entry's caption, then "\" + each caption from the top menu level down to
// the item ("\Accessories\System Tools\Backup").
std::wstring ProgramsRelativePath(const std::wstring& listCaption, const std::vector<std::wstring>& menuPath);

// The shortcut that a Programs entry starts: relative (beginning with "\")
// + ".lnk" under the all-users Start Menu when that file exists there, else
// under the user's.
std::wstring ProgramsShortcut(const std::wstring& commonStartMenu, const std::wstring& userStartMenu,
                              const std::wstring& relative, const std::function<bool(const std::wstring&)>& exists);
