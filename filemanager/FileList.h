#pragma once
// The content of one file manager list: the records of the shown folder, the
// two-stage filling of their details, the sort order, the texts of a row and
// the type-ahead search. The list control asks for rows by index; this class
// answers without the control knowing about folders.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "filemanager/ShellItems.h"
#include "taskbar/DateTimeFormat.h"

// Columns of the list, by index.
enum TFileColumn { ColName = 0, ColType = 1, ColSize = 2, ColModified = 3, ColDescription = 4, FileColumnCount = 5 };

// What the list control shows for one row.
struct TRowTexts {
  std::wstring Caption;
  bool HasDetails = false;      // false for the ".." row: caption only
  std::int32_t ImageIndex = 0;
  std::wstring SubItems[FileColumnCount - 1];
  bool HasDate = false;         // the date sub-item is left out when unknown
};

// The locale's number and date formats for the row texts.
struct TListFormats {
  wchar_t DecimalSeparator = L'.';
  // The locale's short date format, a blank, the long time format.
  TDateTimePattern DatePattern;

  static TListFormats From(const TFormatSettings& settings, wchar_t decimalSeparator);
};

class TFileList {
public:
  using TLogFn = std::function<void(const std::wstring&)>;

  explicit TFileList(TLogFn log = {}) : log_(std::move(log)) {}

  // Magnitude: the sort column's index + 1; sign: the direction (positive
  // ascending). A new list sorts by Type, ascending.
  std::int16_t SortColumn = 2;

  const std::vector<std::unique_ptr<TShellItem>>& Items() const { return items_; }
  std::size_t Count() const { return items_.size(); }
  TShellItem* At(int index) const {
    return index >= 0 && std::size_t(index) < items_.size() ? items_[std::size_t(index)].get() : nullptr;
  }
  IFileListFolder* CurrentFolder() const { return folder_.get(); }

  // Reads a folder into the list: the ".." record first, then every entry
  // with the one detail the sort needs, sorted unless unsorted (virtual
  // folders keep the shell's order). When the enumeration cannot start, the
  // list shows the new folder with only ".." (never the old folder's records
  // under the new folder) and the error goes to the caller.
  void Fill(std::shared_ptr<IFileListFolder> folder, bool unsorted);
  // Frees every record.
  void Clear() { items_.clear(); }

  // Fills the details of records first .. last: forDisplay false, only what
  // the sort needs; true, everything else. An error for one record is logged
  // as "CheckShellItems: " + message, and the next record follows.
  void CheckShellItems(int first, int last, bool forDisplay);
  // The list control's announcement of the rows it is about to show.
  void DataHint(int first, int last);

  bool IsFolderItem(TShellItem& item);
  // The sort order: < 0 puts a first.
  int CompareItems(TShellItem& a, TShellItem& b);
  void Sort();

  // A header click: the same column reverses the direction, another column
  // sorts by it ascending. The caller then reads the folder again.
  void ColumnClick(int column);

  // The texts of a row; nothing for an index outside the list. A row whose
  // details are still pending gets them first.
  std::optional<TRowTexts> RowTexts(int row, const TListFormats& formats);

  // Type-ahead: the first row from start on whose name (or "." + extension,
  // when text begins with ".") begins with text in any ASCII case; -1 when
  // none. With wrap the search goes on from row 0 up to start.
  int FindPrefix(const std::wstring& text, int start, bool wrap) const;

  // Removes one record (a deleted entry) without reading the folder again.
  void Remove(int index);

private:
  void CheckOne(TShellItem& item, int k, bool forDisplay);

  std::vector<std::unique_ptr<TShellItem>> items_;
  std::shared_ptr<IFileListFolder> folder_;
  TLogFn log_;
};

// Whether an unselected row is drawn in the dimmed colour: hidden or system.
inline bool IsDimmedEntry(std::uint32_t attributes) {
  return (attributes & (FileAttributeHidden | FileAttributeSystem)) != 0;
}
