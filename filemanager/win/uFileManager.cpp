/*
 * Runs the file manager window: an owner-drawn virtual list over one shell folder, a path box,
 * file commands, docking of two windows side by side, and fades. Navigation ends in BrowseTo,
 * which binds the folder, points the monitor at it and refills list_, from which the rows are
 * drawn. The monitor's WM_FOLDER_CHANGED notice leads back into BrowseTo, but is put off while a
 * file operation runs and sent again by RefreshDeferred. Keys and menu choices become commands in
 * RunCommand; copy and move take the folder of the window found by OtherPanel as their
 * destination. A hidden message-only window at the end opens file managers on request from
 * WM_COPYDATA.
 */
#include "filemanager/win/uFileManager.h"

#include <shellapi.h>

#include <algorithm>
#include <cstdlib>

#include "auxwindows/win/uShowMessageTransp.h"
#include "base/PathNames.h"
#include "base/Text.h"
#include "docking/win/uConjoinHost.h"
#include "filemanager/FileCommands.h"
#include "filemanager/win/FileOperations.h"
#include "filemanager/win/MonDirThreadWin.h"
#include "filemanager/win/ShellFolderWin.h"
#include "shellintegration/ShellUtils.h"
#include "startup/IniFile.h"
#include "startup/win/AppPaths.h"
#include "taskbar/win/LocaleFormats.h"
#include "taskbar/win/uMain.h"
#include "ui/Gradient.h"
#include "ui/win/Application.h"
#include "ui/win/ImageList.h"

namespace {

// The file manager windows in order of creation: the constructor adds each and the destructor
// removes it. OtherPanel and RefreshDeferred search it, and none of the pointers is owned here.
std::vector<TfrmFileManager*> g_windows;

// Together 517 wide, which fits the 520 of the design client area set in the constructor.
constexpr int kDesignColumnWidths[FileColumnCount] = {155, 37, 55, 120, 150};
const wchar_t* const kColumnCaptions[FileColumnCount] = {L"Name", L"Type", L"Size", L"Modified", L"Description"};
constexpr TColumnAlign kColumnAligns[FileColumnCount] = {TColumnAlign::Left, TColumnAlign::Right, TColumnAlign::Right,
                                                         TColumnAlign::Left, TColumnAlign::Right};

void LogLine(const std::wstring& line) {
  if (frmTaskbar && frmTaskbar->Log) frmTaskbar->Log->Add(line);
}

// Takes the first character of the user's separator, or a point when the locale gives none.
wchar_t LocaleDecimalSeparator() {
  wchar_t buf[8] = {};
  return GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, buf, 8) > 0 && buf[0] ? buf[0] : L'.';
}

bool IsExistingFile(const std::wstring& path) {
  const DWORD a = GetFileAttributesW(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

// The hourglass while a folder is read, the old cursor back afterwards (also
// on errors).
class TWaitCursor {
public:
  TWaitCursor() : old_(SetCursor(LoadCursorW(nullptr, IDC_WAIT))) {}
  ~TWaitCursor() { SetCursor(old_); }
  TWaitCursor(const TWaitCursor&) = delete;
  TWaitCursor& operator=(const TWaitCursor&) = delete;

private:
  HCURSOR old_;
};

// Draws one line of pixels at a time, each with a brush of its own colour, from the colour
// function's value for line y of h.
void FillGradient(HDC dc, const TRect& r, const std::vector<TColor>& stops) {
  const int h = r.Height();
  for (int y = 0; y < h; ++y) {
    TBrush b(CreateSolidBrush(GradientColorAt(stops, y, h)));
    RECT line{r.Left, r.Top + y, r.Right, r.Top + y + 1};
    FillRect(dc, &line, b.get());
  }
}

// The rows take the start panel's colours, which the taskbar holds for the skin.
const TPanelPalette& Palette() {
  static const TPanelPalette defaults;
  return frmTaskbar ? frmTaskbar->PanelPalette : defaults;
}

// GDI brushes need real RGB values, so a reference to a system colour is looked up at the moment
// of drawing and follows the user's current colours.
COLORREF Resolve(TColor c) { return IsSystemColorRef(c) ? GetSysColor(SystemColorIndex(c)) : COLORREF(c); }

// Posted to itself when the skin changed, so that the taskbar has taken the
// new palette first.
constexpr UINT WM_APPLY_LIST_COLORS = WM_USER + 2;

void DrawClipped(HDC dc, const std::wstring& text, int x, int y, int clipLeft, int clipRight, int top, int bottom) {
  RECT clip{clipLeft, top, clipRight, bottom};
  ExtTextOutW(dc, x, y, ETO_CLIPPED, &clip, text.c_str(), UINT(text.size()), nullptr);
}

} // namespace

const std::vector<TfrmFileManager*>& TfrmFileManager::Windows() { return g_windows; }

// Sets up controls and callbacks that need no window handle yet; FormCreate does the part that
// needs one. The window joins g_windows last, once it is fully set up.
TfrmFileManager::TfrmFileManager()
    : TForm(L"frmFileManager", L"TfrmFileManager"), list_([](const std::wstring& line) { LogLine(line); }) {
  SetCaption(L"Internal File Manager");
  HelpContext = 16;
  DialogKeys = false; // the list wants Enter, Escape and the arrows
  Layered = true;
  // 520 x 400 client area at design, centred on the screen.
  RECT frame{0, 0, 520, 400};
  AdjustWindowRectEx(&frame, WS_OVERLAPPEDWINDOW, FALSE, 0);
  const int w = frame.right - frame.left, h = frame.bottom - frame.top;
  SetBounds((GetSystemMetrics(SM_CXSCREEN) - w) / 2, (GetSystemMetrics(SM_CYSCREEN) - h) / 2, w, h);

  CoolBar1.SetAlign(TAlign::Bottom);
  CoolBar1.SetHeight(25);
  cbPath.SetAlign(TAlign::Client);
  cbPath.WantReturns = true;
  cbPath.DropDownCount = 12;
  cbPath.OnKeyDown = [this](TControl&, WORD& key, TShiftState) { cbPathKeyDown(key); };
  cbPath.OnSelect = [this](TComboBox&) { cbPathClick(); };

  lvFiles.SetAlign(TAlign::Client);
  // The list keeps no rows of its own: it asks this object, its model, for the texts and icons in
  // CellText and ImageIndex.
  lvFiles.OwnerData = true;
  lvFiles.OwnerDraw = true;
  lvFiles.RowSelect = true;
  lvFiles.GridLines = true;
  lvFiles.EditLabels = true;
  lvFiles.Look = "listview";
  for (int c = 0; c < FileColumnCount; ++c) lvFiles.AddColumn(kColumnCaptions[c], kDesignColumnWidths[c], kColumnAligns[c]);
  lvFiles.SetModel(this);
  lvFiles.OnDrawItem = [this](TListView&, int row, HDC dc, const TRect& r, TOwnerDrawState s) {
    lvFilesDrawItem(row, dc, r, s);
  };
  lvFiles.OnColumnClick = [this](TListView&, int column) { lvFilesColumnClick(column); };
  lvFiles.OnColumnResized = [this](TListView&, int, int) { lvFilesColumnResized(); };
  lvFiles.OnDblClick = [this](TControl&) { lvFilesDblClick(); };
  lvFiles.OnKeyDown = [this](TControl&, WORD& key, TShiftState shift) { lvFilesKeyDown(key, shift); };
  lvFiles.OnMouseDown = [this](TControl&, TMouseButton b, TPoint p) { lvFilesMouseDown(b, p); };
  lvFiles.OnEditing = [this](TListView&, int row) {
    lvFilesEditing(row);
    return false; // the list's own caption editor never opens
  };

  edFileName.SetVisible(false);
  edFileName.WantReturns = true;
  edFileName.OnKeyPress = [this](TControl&, wchar_t& ch) { edFileNameKeyPress(ch); };
  edFileName.OnExit = [this](TControl&) { HideEditor(); };

  formats_ = TListFormats::From(SystemFormatSettings(), LocaleDecimalSeparator());
  dock_.DropRectFor = [this](POINT p) { return DockRectFor(p); };
  dock_.OnDockClient = [this](TDockClient& dropped, POINT p) { CMDockClient(dropped, p); };
  dock_.OnFocus = [this] { lvFiles.SetFocus(); };
  g_windows.push_back(this);
}

TfrmFileManager::~TfrmFileManager() {
  std::erase(g_windows, this);
  // Still set here only if FormDestroy did not run; FormDestroy clears it after Terminate, because
  // the monitor may already have freed itself.
  if (monitor_) monitor_->Terminate();
}

DWORD TfrmFileManager::WindowExStyle() const { return TForm::WindowExStyle() | WS_EX_APPWINDOW; }

void TfrmFileManager::HandleCreated() {
  TForm::HandleCreated();
  // Docking re-creates the window: the monitor and the context menu follow
  // the new handle.
  if (monitor_ && monitoredWnd_ != Handle()) monitor_->SetTargetWnd(reinterpret_cast<std::uintptr_t>(Handle()));
  if (contextMenu_) contextMenu_->MenuOwnerWnd = Handle();
  monitoredWnd_ = Handle();
}

// The order matters: the monitor, the desktop folder and the image list must be there before
// BrowseTo, which uses them to show the drive list as the first folder.
void TfrmFileManager::FormCreate() {
  newFolderPending_ = false;
  columnSyncing_ = false;
  list_.SortColumn = 2;
  contextMenu_ = std::make_unique<TContextMenu>(Handle());
  // Starts with no folder to watch; BrowseTo gives it one.
  monitor_ = StartMonDirThread(L"", Handle());
  monitoredWnd_ = Handle();
  // Stays null when the icon file cannot be loaded; the ".." row is then drawn without a picture.
  upIcon_.reset(static_cast<HICON>(
      LoadImageW(nullptr, (ExeFolder() + L"\\Icons\\System\\backward.ico").c_str(), IMAGE_ICON, 16, 16, LR_LOADFROMFILE)));
  desktop_ = DesktopFolder();
  lvFiles.SetSmallImages(SystemSmallImageList());
  TIdList drives = SpecialFolderIdList(Application().Handle(), CSIDL_DRIVES);
  BrowseTo(drives.get());
}

void TfrmFileManager::FormDestroy() {
  contextMenu_.reset();
  // The monitor frees itself once its round ends; nobody waits for it.
  if (monitor_) monitor_->Terminate();
  monitor_ = nullptr;
  upIcon_.reset();
  // Detached before the records are cleared, so the list cannot ask for rows that are gone.
  lvFiles.SetModel(nullptr);
  list_.Clear();
}

// --- Navigation

void TfrmFileManager::OpenPath(const std::wstring& path) {
  // A path to a file is opened by its program, with the file's folder as working directory, and
  // this window stays where it is.
  if (IsExistingFile(path)) {
    ShellExecuteW(nullptr, nullptr, path.c_str(), nullptr, ExtractFileDir(path).c_str(), SW_SHOWNORMAL);
    return;
  }
  TIdList pidl = ParsePath(*desktop_.get(), Application().Handle(), path);
  if (!pidl) {
    // A path that cannot be parsed leaves the current folder in place; the drive list is the
    // fallback for a window that shows nothing yet.
    if (!currentPath_.empty()) return;
    pidl = SpecialFolderIdList(Application().Handle(), CSIDL_DRIVES);
  }
  BrowseTo(pidl.get());
}

// Shows the folder of an absolute id list and makes it current. With refresh set it is a reread of
// the same folder, and the list takes the focus only if the focus is already inside this window.
// An error after the binding is passed on, but by then the new folder is already the current one.
void TfrmFileManager::BrowseTo(const void* pidl, bool refresh) {
  TComPtr<IShellFolder> folder = BindToFolder(*desktop_.get(), pidl); // nothing changes when it fails
  TIdList target = CopyIdList(pidl); // pidl may be the current one, released below
  // Focusing a window in the background activates it: one whose folder
  // changed (a copy into it from the docked neighbour) would come forward
  // and take the keys from the window the user works in.
  const auto focusList = [&] {
    HWND focus = GetFocus();
    if (!refresh || (focus && (focus == Handle() || IsChild(Handle(), focus)))) lvFiles.SetFocus();
  };
  {
    TRedrawGuard hold(lvFiles);
    try {
      currentPidl_ = std::move(target);
      std::wstring path;
      const bool isVirtual = !PathOfIdList(currentPidl_.get(), path);
      // A virtual folder such as the drive list has no path, so its display name stands in as
      // currentPath_ and the monitor is given nothing to watch.
      currentPath_ = isVirtual ? DisplayNameOfIdList(*desktop_.get(), currentPidl_.get()) : path;
      if (monitor_) monitor_->SetFolder(isVirtual ? L"" : path);

      // Asked before Visit, which enters the path: afterwards every path would look known and the
      // box would never gain an entry.
      const bool known = history_.IndexOf(currentPath_) >= 0;
      const int index = history_.Visit(currentPath_, [&] { return CopyIdList(currentPidl_.get()); });
      if (!known) cbPath.InsertItem(0, currentPath_);
      cbPath.SetText(history_.Entries()[std::size_t(index)].Path);

      // The view gets its own copy of the id list, since the next BrowseTo replaces currentPidl_.
      FillItemList(std::make_shared<TShellFolderView>(std::move(folder), CopyIdList(currentPidl_.get()),
                                                      Application().Handle(), isVirtual ? L"" : path),
                   isVirtual);
      if (list_.Count() > 0) lvFiles.SetItemIndex(0);
      TIniFile ini = OpenConfig();
      AddToRecentList(ini, L"Recent", currentPath_);
    } catch (...) {
      focusList();
      throw;
    }
  }
  focusList();
}

void TfrmFileManager::FillItemList(std::shared_ptr<IFileListFolder> folder, bool unsorted) {
  TWaitCursor wait;
  // Row numbers are about to mean other entries, so the cached texts must go before the list can
  // ask again.
  cachedRow_ = -1;
  try {
    list_.Fill(std::move(folder), unsorted);
  } catch (...) {
    // The list shows the new folder's ".." only, never the old records.
    lvFiles.RowsChanged();
    throw;
  }
  lvFiles.RowsChanged();
}

// Moves to the parent folder; at the top, where ParentIdList returns nothing, it beeps and stays.
void TfrmFileManager::btnBackClick() {
  TIdList parent = ParentIdList(currentPidl_.get());
  if (parent) BrowseTo(parent.get());
  else MessageBeep(MB_OK);
}

void TfrmFileManager::lvFilesDblClick() {
  TShellItem* item = list_.At(lvFiles.ItemIndex());
  if (!item) return;
  if (item->IsUpRecord()) {
    btnBackClick();
    return;
  }
  // The absolute id list is filled in when first needed; both the folder branch and the launch
  // below use it.
  if (!item->AbsolutePidl) list_.CheckShellItems(lvFiles.ItemIndex(), lvFiles.ItemIndex(), true);
  if (list_.IsFolderItem(*item)) {
    BrowseTo(item->AbsolutePidl.get());
    return;
  }
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof(info);
  // Launches by id list instead of by path, so entries without a file-system path can be opened
  // too.
  info.fMask = SEE_MASK_INVOKEIDLIST;
  info.hwnd = Application().Handle();
  info.lpIDList = const_cast<void*>(item->AbsolutePidl.get());
  info.lpDirectory = currentPath_.c_str();
  info.nShow = SW_SHOW;
  ShellExecuteExW(&info);
}

void TfrmFileManager::cbPathKeyDown(WORD& key) {
  if (key != VK_RETURN) return;
  key = 0;
  std::wstring text = cbPath.Text();
  // "D:" alone means the current directory on that drive, so it becomes "D:\", the drive's root.
  if (!text.empty() && text.back() == L':') text += L'\\';
  OpenPath(text);
}

void TfrmFileManager::cbPathClick() {
  const int i = cbPath.ItemIndex();
  const std::wstring text = i >= 0 ? cbPath.ItemText(i) : cbPath.Text();
  // Looked up by text, not by the row in the box. The history's id list also reaches virtual
  // folders, whose shown name might not parse as a path.
  const int found = history_.IndexOf(text);
  if (found >= 0) BrowseTo(history_.Entries()[std::size_t(found)].Pidl.get());
  else OpenPath(text);
}

void TfrmFileManager::WMFolderChanged() {
  // A copy or delete in progress changes the folder many times; it is read
  // once the operation has ended.
  if (FileOperationRunning()) {
    refreshPending_ = true;
    return;
  }
  refreshPending_ = false;
  // BrowseTo selects row 0, so the selection is noted before and put back afterwards, adjusted to
  // the new number of rows.
  const int previous = lvFiles.ItemIndex();
  BrowseTo(currentPidl_.get(), true);
  lvFiles.SetItemIndex(KeptSelection(previous, int(list_.Count())));
  // Second half of the new folder command: NewFolder set the flag, and the new entry appears with
  // this reread. Its row is selected and its name opened for editing. The flag is cleared first,
  // so one creation opens the editor at most once.
  if (newFolderPending_) {
    newFolderPending_ = false;
    const int row = list_.FindPrefix(L"New Folder", 0, false);
    if (row >= 0) {
      lvFiles.SetItemIndex(row);
      lvFilesEditing(row);
    }
  }
}

// --- The list's rows

std::wstring TfrmFileManager::CellText(int row, int column) {
  if (row != cachedRow_) {
    std::optional<TRowTexts> t = list_.RowTexts(row, formats_);
    if (!t) return L"";
    cachedTexts_ = std::move(*t);
    cachedRow_ = row;
  }
  if (column == 0) return cachedTexts_.Caption;
  if (!cachedTexts_.HasDetails || column >= FileColumnCount) return L"";
  // The caption is not among SubItems, so column 1, the type, is element 0.
  return cachedTexts_.SubItems[column - 1];
}

int TfrmFileManager::ImageIndex(int row) {
  const TShellItem* item = list_.At(row);
  return item && !item->IsUpRecord() ? item->IconIndex : -1;
}

void TfrmFileManager::lvFilesDrawItem(int row, HDC dc, const TRect& r, TOwnerDrawState state) {
  TShellItem* item = list_.At(row);
  if (!item) return;
  // An entry's slower details are read when its row is first drawn, so rows that are not scrolled
  // into view cost nothing.
  if (item->DetailsPending) list_.CheckShellItems(row, row, true);
  const TPanelPalette& p = Palette();
  RECT rc{r.Left, r.Top, r.Right, r.Bottom};
  if (state.Selected) {
    std::vector<TColor> stops;
    for (TColor c : p.PanelGradient) stops.push_back(Resolve(c));
    FillGradient(dc, r, stops);
    TBrush frame(CreateSolidBrush(Resolve(p.PanelFrameColor)));
    FrameRect(dc, &rc, frame.get());
    SetTextColor(dc, Resolve(p.PanelSelTextColor));
  } else {
    TBrush back(CreateSolidBrush(Resolve(p.PanelBackColor)));
    FillRect(dc, &rc, back.get());
    // The list has no skin of its own: its text takes the panel's text colour,
    // which the skin chose for its back colour.
    SetTextColor(dc, Resolve(IsDimmedEntry(item->FileAttributes) ? p.PanelArrowColor : p.PanelTextColor));
  }
  SetBkMode(dc, TRANSPARENT);
  const TRect icon = lvFiles.ItemRect(row, true);
  // Row 0 is the ".." record, which has no icon in the system's image list.
  if (row == 0) {
    if (upIcon_) DrawIconEx(dc, icon.Left, icon.Top, upIcon_.get(), 16, 16, 0, nullptr, DI_NORMAL);
  } else {
    ImageList_Draw(SystemSmallImageList(), item->IconIndex, dc, icon.Left, icon.Top, ILD_TRANSPARENT);
  }
  std::wstring texts[FileColumnCount];
  for (int c = 0; c < FileColumnCount; ++c) texts[c] = CellText(row, c);
  DrawClipped(dc, texts[0], r.Left + icon.Width() + 5, r.Top + 2, r.Left, r.Left + lvFiles.ColumnWidth(0) - 5, r.Top,
              r.Bottom);
  // Each text starts 5 after its column's left edge and ends at the right edge. With the design
  // widths the type starts at 5 + 155 = 160 and is clipped at 160 + 37 - 5 = 192, where column 1
  // ends.
  int x = r.Left + 5;
  for (int i = 0; i + 1 < FileColumnCount; ++i) {
    x += lvFiles.ColumnWidth(i);
    // Clipped at its own column's right edge: a long date would otherwise
    // run into the description.
    DrawClipped(dc, texts[i + 1], x, r.Top + 2, x, x + lvFiles.ColumnWidth(i + 1) - 5, r.Top, r.Bottom);
  }
}

void TfrmFileManager::lvFilesColumnClick(int column) {
  list_.ColumnClick(column);
  // The rows are read again instead of being rearranged in place, which also returns the selection
  // to row 0.
  BrowseTo(currentPidl_.get());
}

// Gives column 0 what the others leave: with the design widths they take 37 + 55 + 120 + 150 =
// 362, so a list 520 wide gives it 158, and one 400 wide gives the minimum of 50.
void TfrmFileManager::Resized() {
  TForm::Resized();
  if (columnSyncing_ || !lvFiles.Handle()) return;
  int widths[FileColumnCount];
  for (int c = 0; c < FileColumnCount; ++c) widths[c] = lvFiles.ColumnWidth(c);
  lvFiles.SetColumnWidth(0, NameColumnWidth(lvFiles.ClientRect().Width(), widths));
}

// After a column drag a free window takes the width of its columns; a docked one keeps the width
// its host gave it.
void TfrmFileManager::lvFilesColumnResized() {
  if (!Docked()) {
    int widths[FileColumnCount];
    for (int c = 0; c < FileColumnCount; ++c) widths[c] = lvFiles.ColumnWidth(c);
    // SetWidth leads to Resized, which would fit column 0 again and undo the user's drag. The flag
    // stops that, and it is cleared on an exception too, or resizing would stop fitting the
    // columns.
    columnSyncing_ = true;
    try {
      SetWidth(WindowWidthForColumns(widths));
    } catch (...) {
      columnSyncing_ = false;
      throw;
    }
    columnSyncing_ = false;
  }
  lvFiles.Invalidate();
}

// --- Commands

TShellItem* TfrmFileManager::SelectedEntry() const {
  TShellItem* item = list_.At(lvFiles.ItemIndex());
  return item && !item->IsUpRecord() ? item : nullptr;
}

std::wstring TfrmFileManager::SelectedItemPath() const {
  const TShellItem* item = list_.At(lvFiles.ItemIndex());
  return item ? EntryPath(currentPath_, item->Name, item->Extension) : std::wstring();
}

void TfrmFileManager::lvFilesKeyDown(WORD& key, TShiftState shift) {
  const TFileCommand command = CommandForKey(key, shift.Ctrl);
  if (command == TFileCommand::None) return; // the list's own handling, type-ahead among it
  // Cleared before the command runs, so the list does not handle the same key as well.
  key = 0;
  try {
    RunCommand(command);
  } catch (const std::exception& e) {
    ShowTransparentMessage(L"Error during file operation", ExceptionMessage(e), 1);
  }
  // Runs after failed commands too; otherwise a change put off during the operation would stay
  // unread.
  RefreshDeferred();
}

void TfrmFileManager::RefreshDeferred() {
  // Changes that arrived during a file operation were put off; the source
  // and the destination window read their folders now.
  for (TfrmFileManager* w : g_windows)
    if (w->refreshPending_ && w->Handle()) PostMessageW(w->Handle(), WM_FOLDER_CHANGED, 0, 0);
}

void TfrmFileManager::RunCommand(TFileCommand command) {
  // One check for all commands that need an entry, so the branches below can use the selected path
  // without testing it.
  if (ActsOnSelectedEntry(command) && !SelectedEntry()) return;
  switch (command) {
  case TFileCommand::GoUp: btnBackClick(); break;
  case TFileCommand::Open: lvFilesDblClick(); break;
  case TFileCommand::ShowInOther:
    if (TfrmFileManager* other = OtherPanel()) other->BrowseTo(currentPidl_.get());
    break;
  case TFileCommand::Delete: DeleteSelected(); break;
  case TFileCommand::Rename: lvFilesEditing(lvFiles.ItemIndex()); break;
  case TFileCommand::Edit: {
    // Started like WinExec: the system's notepad, the path quoted.
    std::wstring cmd = EditorCommandLine(SelectedItemPath());
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = SW_SHOWNORMAL;
    PROCESS_INFORMATION pi{};
    if (CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
      // Nobody waits for the editor; closing the handles frees them here and leaves the program
      // running.
      CloseHandle(pi.hThread);
      CloseHandle(pi.hProcess);
    }
    break;
  }
  case TFileCommand::Copy: CopyOrMove(false); break;
  case TFileCommand::Move: CopyOrMove(true); break;
  case TFileCommand::NewFolder: NewFolder(); break;
  case TFileCommand::Close: Close(); break;
  case TFileCommand::None: break;
  }
}

void TfrmFileManager::DeleteSelected() {
  const int row = lvFiles.ItemIndex();
  // When the delete failed or was aborted the row stays, as the file may still be there.
  if (!DeleteFiles(Handle(), {SelectedItemPath()}, true)) return;
  list_.Remove(row);
  cachedRow_ = -1;
  lvFiles.RowsChanged();
  // The selection stays at the same place, or moves up when the last row went: of 5 rows, deleting
  // row 4 leaves 4, and min(4, 3) selects row 3.
  lvFiles.SetItemIndex(std::min(row, int(list_.Count()) - 1));
}

void TfrmFileManager::CopyOrMove(bool move) {
  TfrmFileManager* other = OtherPanel();
  if (!other) {
    ShowTransparentMessage(L"File operation is not able", L"To do this operation drop on this form other same form", 2);
    return;
  }
  // The last argument turns collision renaming off, so CopyFiles asks before replacing an existing
  // name.
  CopyFiles(Handle(), {SelectedItemPath()}, other->CurrentPath(), move, false);
}

void TfrmFileManager::NewFolder() {
  // The flag is set only when the folder was really created; WMFolderChanged then finds the row
  // and opens its name for editing.
  if (CreateDirectoryW(AppendPathName(currentPath_, L"New Folder").c_str(), nullptr)) newFolderPending_ = true;
}

// Finds the window that copy, move and show-in-other work with. A docked window's partner is
// another file manager in the same host, and windows outside the host are not considered.
TfrmFileManager* TfrmFileManager::OtherPanel() {
  if (TConjoinDockHost* host = dock_.Host()) {
    for (TDockClient* c : host->Clients())
      if (c != &dock_)
        for (TfrmFileManager* w : g_windows)
          if (&w->dock_ == c) return w;
    return nullptr;
  }
  // A free window: the one other free window when exactly two are open.
  if (g_windows.size() != 2) return nullptr;
  return g_windows[0] == this ? g_windows[1] : g_windows[0];
}

// Converts the screen point to client coordinates, lets the global function choose the half, and
// converts that half back, as the docking code works in screen coordinates. The client rectangle
// starts at 0,0, so its right and bottom are its width and height.
TDockDrop TfrmFileManager::DockRectFor(POINT screenPoint) const {
  POINT p = screenPoint;
  ScreenToClient(Handle(), &p);
  RECT client{};
  GetClientRect(Handle(), &client);
  TDockDrop drop = ::DockRectFor({p.x, p.y}, client.right, client.bottom);
  POINT tl{drop.Rect.Left, drop.Rect.Top}, br{drop.Rect.Right, drop.Rect.Bottom};
  ClientToScreen(Handle(), &tl);
  ClientToScreen(Handle(), &br);
  drop.Rect = {tl.x, tl.y, br.x, br.y};
  return drop;
}

// Joins two free windows in a new host that takes this window's place and size. This window goes
// in first, then the dropped one on the chosen side. A window of another dock class, or this one
// dropped on itself, is ignored.
void TfrmFileManager::CMDockClient(TDockClient& dropped, POINT screen) {
  if (dropped.DockClass() != dock_.DockClass() || &dropped == &dock_) return;
  // Worked out before anything is docked: docking re-creates this window, and the drop point would
  // then be measured against another client area.
  const TAlign side = DockRectFor(screen).Side;
  TConjoinDockHost& host = Application().CreateForm<TConjoinDockHost>();
  RECT r{};
  GetWindowRect(Handle(), &r);
  host.SetBounds(r.left, r.top, r.right - r.left, r.bottom - r.top);
  dock_.DockInto(host, nullptr, TAlign::None);
  dock_.DockSite = false;
  dropped.DockInto(host, nullptr, side);
  dropped.DockSite = false;
  host.Show();
  SetForegroundWindow(host.Handle());
}

void TfrmFileManager::AddBookmark() {
  try {
    TIniFile ini = OpenConfig();
    AddToBookmarkList(ini, currentPath_);
  } catch (const std::exception& e) {
    LogLine(L"TfrmFiles.miAddbookmarkClick: " + ExceptionMessage(e));
  }
}

// --- Context menu and rename editor

void TfrmFileManager::lvFilesMouseDown(TMouseButton button, TPoint p) {
  if (button != TMouseButton::Right) return;
  // The press selects the row under the mouse first.
  const int row = lvFiles.ItemAtPos(p);
  if (row >= 0) lvFiles.SetItemIndex(row);
  pmContextPopup();
}

void TfrmFileManager::pmContextPopup() {
  TShellItem* item = SelectedEntry();
  auto* view = dynamic_cast<TShellFolderView*>(list_.CurrentFolder());
  if (!item || !view || !contextMenu_) return;
  TMenuChoice choice;
  {
    // While the menu or a command chosen in it is open, messages still arrive. The scope makes
    // WMFolderChanged put rereads off and FormCloseQuery refuse, so the entry's id list and this
    // window outlive Popup.
    TFileOperationScope running;
    choice = contextMenu_->Popup(*view->Folder(), item->RelativePidl.get());
  }
  try {
    switch (choice.Kind) {
    case TMenuChoice::AddBookmark: AddBookmark(); break;
    case TMenuChoice::Rename: RunCommand(TFileCommand::Rename); break;
    case TMenuChoice::CreateFolder: RunCommand(TFileCommand::NewFolder); break;
    default: break;
    }
  } catch (const std::exception& e) {
    ShowTransparentMessage(L"Error during file operation", ExceptionMessage(e), 1);
  }
  // Reads the changes put off while the menu was open; this must come after the scope above has
  // ended, or they would be put off again.
  RefreshDeferred();
}

// Places the edit box over the row's name and opens it with the name selected. The list's own
// editor stays closed, as its OnEditing handler returns false after calling this.
void TfrmFileManager::lvFilesEditing(int row) {
  try {
    const TShellItem* item = list_.At(row);
    if (!item || item->IsUpRecord()) return;
    // Name and extension are stored apart, so "notes" and "txt" are joined to "notes.txt"; without
    // an extension no dot is added.
    edFileName.SetText(item->Extension.empty() ? item->Name : item->Name + L"." + item->Extension);
    const TRect r = lvFiles.ItemRect(row);
    // The row's rectangle is relative to the list, while the edit box is placed in the form, so
    // the list's own position is added.
    const int left = lvFiles.Left() + r.Left, top = lvFiles.Top() + r.Top;
    edFileName.SetBounds(left, top, lvFiles.ColumnWidth(0) + lvFiles.ColumnWidth(1) + 2, r.Height() - 2);
    // The edit box and the list overlap as siblings; without being raised the box could be hidden
    // behind the list.
    SetWindowPos(edFileName.Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    edFileName.SetVisible(true);
    edFileName.SelectAll();
    edFileName.SetFocus();
  } catch (const std::exception& e) {
    ShowTransparentMessage(L"Rename operation error", ExceptionMessage(e), 1);
  }
}

void TfrmFileManager::edFileNameKeyPress(wchar_t& ch) {
  if (ch == 13) {
    ch = 0;
    if (SelectedEntry()) {
      // Both paths are taken before the editor closes. RenameFile handles messages while it runs,
      // so the box must be gone by then.
      const std::wstring from = SelectedItemPath(), to = AppendPathName(currentPath_, edFileName.Text());
      HideEditor();
      RenameFile(Handle(), from, to, true);
      RefreshDeferred();
      return;
    }
    HideEditor();
  } else if (ch == 27) {
    ch = 0;
    HideEditor();
  }
}

void TfrmFileManager::HideEditor() {
  // Hiding the box and moving the focus can fire its OnExit, which calls this again; the second
  // call finds the box hidden and returns.
  if (!edFileName.Visible()) return;
  edFileName.SetVisible(false);
  lvFiles.SetFocus();
}

// --- Fades and closing

void TfrmFileManager::ApplyFade() {
  // The window stays layered for its whole life, as the transparent message
  // window does (a style toggled on a shown window re-creates its surface
  // under Wine); alpha blending off is full opacity.
  if (Handle() && Layered)
    SetLayeredWindowAttributes(Handle(), 0, BYTE(fade_.AlphaBlend() ? std::clamp(fade_.Opacity(), 0, 255) : 255),
                               LWA_ALPHA);
  // The timer runs just as long as the fade asks for it.
  tmrFiles.SetEnabled(fade_.TimerOn());
}

void TfrmFileManager::ApplyListColors() {
  if (!lvFiles.Handle()) return;
  const TPanelPalette& p = Palette();
  // Colours the list's empty area below the rows, which lvFilesDrawItem does not paint.
  SendMessageW(lvFiles.Handle(), LVM_SETBKCOLOR, 0, LPARAM(Resolve(p.PanelBackColor)));
  SendMessageW(lvFiles.Handle(), LVM_SETTEXTCOLOR, 0, LPARAM(Resolve(p.PanelTextColor)));
  InvalidateRect(lvFiles.Handle(), nullptr, TRUE);
}

void TfrmFileManager::SkinChanged(const std::wstring& skinName) {
  TForm::SkinChanged(skinName);
  if (Handle()) PostMessageW(Handle(), WM_APPLY_LIST_COLORS, 0, 0);
}

void TfrmFileManager::FormShow() {
  ApplyListColors();
  fade_.Show();
  ApplyFade();
}

void TfrmFileManager::tmrFilesTimer() {
  // The last opacity is applied before closing. Close then asks FormCloseQuery again, which still
  // refuses if a file operation has started meanwhile.
  const bool closeNow = fade_.Tick();
  ApplyFade();
  if (closeNow) Close();
}

bool TfrmFileManager::FormCloseQuery() {
  // The shell's file operation uses this window as its owner until it ends.
  if (FileOperationRunning()) return false;
  // When the fade does not agree to close yet, the close is refused and ApplyFade puts its new
  // state into effect; tmrFilesTimer calls Close again when the fade reports its end.
  if (fade_.CloseQuery(true, Docked())) return true;
  ApplyFade();
  return false;
}

void TfrmFileManager::FormClose(TCloseAction& action) {
  // A docked window leaves its host first (which may dissolve it).
  if (dock_.Docked()) dock_.FloatAt({0, 0, 0, 0}, false);
  action = TCloseAction::Free;
}

LRESULT TfrmFileManager::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  // Docking sees each message first; what it handles does not reach the code below.
  if (dock_.HandleMessage(msg, wp, lp)) return 0;
  if (msg == WM_FOLDER_CHANGED) {
    // Exceptions must not leave a window procedure, so a failed reread is reported here.
    try {
      WMFolderChanged();
    } catch (const std::exception& e) {
      Application().HandleException(e);
    }
    return 0;
  }
  if (msg == WM_APPLY_LIST_COLORS) {
    ApplyListColors();
    return 0;
  }
  return TForm::HandleMessage(msg, wp, lp);
}

// --- Opening windows

TfrmFileManager& OpenFileManager(const std::wstring& path) {
  TfrmFileManager& form = Application().CreateForm<TfrmFileManager>();
  form.Show();
  form.OpenPath(path);
  return form;
}

namespace {

// Lives until the program ends.
TWindowHandle g_opener;

// Takes the folder to open from another program's WM_COPYDATA message and answers with the new
// window's handle, or 0 when the data is not meant for it or opening failed.
LRESULT CALLBACK OpenerProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_COPYDATA) {
    const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lp);
    if (!data || data->dwData != kOpenFileManagerData || !data->lpData) return 0;
    // Copied, because the sender's data is valid only during the message. The size is in bytes: 10
    // bytes give 5 characters. Closing zeros a sender may count in are removed below.
    std::wstring path(static_cast<const wchar_t*>(data->lpData), data->cbData / sizeof(wchar_t));
    while (!path.empty() && path.back() == L'\0') path.pop_back();
    try {
      return reinterpret_cast<LRESULT>(OpenFileManager(path).Handle());
    } catch (const std::exception& e) {
      Application().HandleException(e);
      return 0;
    }
  }
  return DefWindowProcW(wnd, msg, wp, lp);
}

} // namespace

void CreateFileManagerOpener() {
  WNDCLASSW wc{};
  wc.lpfnWndProc = OpenerProc;
  wc.hInstance = Application().ModuleHandle();
  wc.lpszClassName = L"VFileManagerOpener";
  RegisterClassW(&wc);
  // A child of HWND_MESSAGE is never shown and receives no broadcasts; other programs can find it
  // by its class name.
  g_opener.reset(CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr));
}
