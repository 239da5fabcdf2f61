/*
 * Turns a shell folder into sorted rows, reading the details of its entries in two stages. Fill
 * collects the records, runs the first stage for the one detail the sort column needs, and then
 * sorts. The second stage adds the rest for rows about to be shown, reached through DataHint or
 * RowTexts. DetailsPending stays set between the stages, and both choose their work by SortColumn,
 * so a changed SortColumn calls for a new Fill before more rows are shown.
 */
#include "filemanager/FileList.h"

#include <algorithm>
#include <cstdlib>

#include "filemanager/FileListTexts.h"

TListFormats TListFormats::From(const TFormatSettings& settings, wchar_t decimalSeparator) {
  TListFormats f;
  f.DecimalSeparator = decimalSeparator;
  f.DatePattern.Compile(settings.ShortDateFormat + L" " + settings.LongTimeFormat, settings);
  return f;
}

namespace {

// The missing RelativePidl is what marks this record as the up row. DetailsPending stays false, so
// both detail stages pass over it.
std::unique_ptr<TShellItem> UpRecord() {
  auto up = std::make_unique<TShellItem>();
  up->Name = L"..";
  up->IconIndex = UpIconIndex;
  return up;
}

} // namespace

void TFileList::Fill(std::shared_ptr<IFileListFolder> folder, bool unsorted) {
  std::function<TIdList()> next;
  try {
    next = folder->Enumerate();
  } catch (...) {
    folder_ = std::move(folder);
    Clear();
    items_.push_back(UpRecord());
    throw;
  }
  folder_ = std::move(folder);
  Clear();
  items_.push_back(UpRecord());
  const int k = std::abs(SortColumn);
  while (TIdList id = next()) {
    auto rec = std::make_unique<TShellItem>();
    rec->RelativePidl = std::move(id);
    // Sorting by Type sets every name from the directory data below, so the
    // display name would be asked for nothing.
    if (k != 2) rec->Name = folder_->DisplayNameOf(rec->RelativePidl.get());
    rec->DetailsPending = true;
    items_.push_back(std::move(rec));
  }
  CheckShellItems(0, int(items_.size()) - 1, false);
  if (!unsorted) Sort();
}

void TFileList::CheckShellItems(int first, int last, bool forDisplay) {
  const int k = std::abs(SortColumn);
  first = std::max(first, 0);
  last = std::min(last, int(items_.size()) - 1);
  for (int i = first; i <= last; ++i) {
    TShellItem& item = *items_[std::size_t(i)];
    if (!item.DetailsPending) continue;
    try {
      CheckOne(item, k, forDisplay);
    } catch (const std::exception& e) {
      if (log_) log_(L"CheckShellItems: " + ExceptionMessage(e));
    }
  }
}

// Each test of k against forDisplay is an exclusive or, so a detail is read in one stage only.
// With k = 3, FileSize comes in the first stage, and Extension, Modified and TypeText in the
// second.
void TFileList::CheckOne(TShellItem& item, int k, bool forDisplay) {
  const void* rel = item.RelativePidl.get();
  TFindData fd;
  folder_->FindData(rel, fd);
  if (forDisplay) {
    // Sorting by description joined the id lists while filling.
    if (k != 5 || !item.AbsolutePidl) item.AbsolutePidl = folder_->Absolute(rel);
    item.IconIndex = folder_->SmallIconIndex(rel, item.AbsolutePidl.get());
    item.FileAttributes = fd.Attributes;
    // Cleared only once the icon is known: an exception before this point leaves the record
    // pending, and the next display tries it again.
    item.DetailsPending = false;
  }
  if ((k == 5) != forDisplay) {
    if (!forDisplay) item.AbsolutePidl = folder_->Absolute(rel);
    item.TypeText = folder_->TypeName(item.AbsolutePidl.get(), fd).substr(0, MaxTypeTextLength);
  }
  if ((k == 2) != forDisplay) {
    // Folders keep their whole display name, so a folder "v1.2" gets no extension. Files split at
    // the last dot: "a.tar.gz" gives "gz" and "a.tar", while "readme." has nothing after its dot
    // and keeps it in the name.
    if (IsFolderItem(item) || IsBlankName(fd.FileName)) {
      item.Name = folder_->DisplayNameOf(rel);
    } else {
      const std::wstring& f = fd.FileName;
      const auto dot = f.rfind(L'.');
      item.Extension = dot == std::wstring::npos ? std::wstring() : f.substr(dot + 1);
      item.Name = item.Extension.empty() ? f : f.substr(0, f.size() - item.Extension.size() - 1);
    }
  }
  if ((k == 3) != forDisplay) item.FileSize = fd.Size;
  if ((k == 4) != forDisplay) {
    item.Modified = 0;
    if (fd.LastWriteTime != 0) {
      const std::optional<std::uint64_t> local = folder_->ToLocalFileTime(fd.LastWriteTime);
      TDateTime unused;
      // A time that has no calendar form stays 0, so it sorts and shows as unknown.
      if (local && FileTimeToDateTime(*local, unused)) item.Modified = *local;
    }
  }
}

void TFileList::DataHint(int first, int last) {
  const int n = int(items_.size());
  // A range with either end outside the list is ignored whole, not clamped as CheckShellItems
  // would do.
  if (first >= 0 && first < n && last >= 0 && last < n) CheckShellItems(first, last, true);
}

bool TFileList::IsFolderItem(TShellItem& item) {
  if (!item.RelativePidl || !folder_) return false;
  if (!item.IsFolder) item.IsFolder = folder_->IsFolder(item.RelativePidl.get());
  return *item.IsFolder;
}

int TFileList::CompareItems(TShellItem& a, TShellItem& b) {
  // std::sort may compare an element with itself; without this line the up record would come
  // before itself, which breaks the strict ordering the sort requires.
  if (&a == &b) return 0;
  if (a.IsUpRecord() || b.IsUpRecord()) return a.IsUpRecord() ? -1 : 1;
  const bool folderA = IsFolderItem(a), folderB = IsFolderItem(b);
  if (folderA != folderB) return folderA ? -1 : 1;
  int c = 0;
  switch (std::abs(SortColumn)) {
  case 2: c = CompareUpperAscii(a.Extension, b.Extension); break;
  case 3: c = a.FileSize == b.FileSize ? 0 : (a.FileSize > b.FileSize ? 1 : -1); break;
  case 4: c = a.Modified == b.Modified ? 0 : (a.Modified > b.Modified ? 1 : -1); break;
  case 5: c = CompareUpperAscii(a.TypeText, b.TypeText); break;
  default: c = CompareUpperAscii(a.Name, b.Name); break;
  }
  // Only the sign counts: c = 1 with SortColumn -3 gives -3, which puts a first. The up record and
  // the folders returned earlier, so they lead in both directions.
  if (c != 0) return c * SortColumn;
  // Equal keys: by name, ascending whatever the direction.
  return CompareUpperAscii(a.Name, b.Name);
}

void TFileList::Sort() {
  std::sort(items_.begin(), items_.end(),
            [this](const std::unique_ptr<TShellItem>& a, const std::unique_ptr<TShellItem>& b) {
              return CompareItems(*a, *b) < 0;
            });
}

void TFileList::ColumnClick(int column) {
  // From SortColumn 2, a click on column 1 gives -2 and another gives 2 again; a click on column 3
  // gives 4.
  if (column == std::abs(SortColumn) - 1) SortColumn = std::int16_t(-SortColumn);
  else SortColumn = std::int16_t(column + 1);
}

std::optional<TRowTexts> TFileList::RowTexts(int row, const TListFormats& formats) {
  TShellItem* item = At(row);
  if (!item) return std::nullopt;
  if (item->DetailsPending) CheckShellItems(row, row, true);
  TRowTexts t;
  t.Caption = item->Name;
  if (item->IsUpRecord()) return t;
  t.HasDetails = true;
  t.ImageIndex = item->IconIndex;
  t.SubItems[0] = item->Extension;
  if (!IsFolderItem(*item)) t.SubItems[1] = FileSizeText(item->FileSize, formats.DecimalSeparator);
  TDateTime dt;
  if (item->Modified != 0 && FileTimeToDateTime(item->Modified, dt)) {
    t.SubItems[2] = formats.DatePattern.Format(dt);
    t.HasDate = true;
  }
  t.SubItems[3] = item->TypeText;
  return t;
}

// Text ".t" is matched against "." + Extension and finds "txt". Empty text matches the first row
// looked at. A start equal to the row count goes to row 0 with wrap and finds nothing without it.
int TFileList::FindPrefix(const std::wstring& text, int start, bool wrap) const {
  const int n = int(items_.size());
  if (n == 0) return -1;
  start = std::clamp(start, 0, n);
  const bool byExtension = !text.empty() && text[0] == L'.';
  // Each row is looked at once at most: a wrapped search that finds nothing
  // ends where it began instead of going round again.
  int i = start;
  for (int visited = 0; visited < n; ++visited, ++i) {
    if (i == n) {
      if (!wrap) return -1;
      i = 0;
    }
    const TShellItem& item = *items_[std::size_t(i)];
    if (StartsWithUpperAscii(byExtension ? L"." + item.Extension : item.Name, text)) return i;
  }
  return -1;
}

// Later rows move up by one, so indexes held by the caller shift.
void TFileList::Remove(int index) {
  if (index >= 0 && std::size_t(index) < items_.size()) items_.erase(items_.begin() + index);
}
