#pragma once
// The shell's own small file manager: one shell folder in a virtual report
// list, a path box with the folders visited, a folder monitor that refreshes
// the list, the command keys and the shell's context menu. It fades in when
// shown and out before it closes.
#include <windows.h>
#include <shlobj.h>

#include <memory>
#include <string>
#include <vector>

#include "base/win/Handles.h"
#include "docking/win/DockClient.h"
#include "filemanager/FileList.h"
#include "filemanager/FileManagerFade.h"
#include "filemanager/MonDirThread.h"
#include "filemanager/PathHistory.h"
#include "filemanager/WindowGeometry.h"
#include "filemanager/win/ContextMenu.h"
#include "ui/ListModel.h"
#include "ui/win/ComCtrls.h"
#include "ui/win/Form.h"
#include "ui/win/StdCtrls.h"

class TfrmFileManager : public TForm, private IListModel {
public:
  TfrmFileManager();
  ~TfrmFileManager() override;

  TListView lvFiles{L"lvFiles", this, this};
  TPanel CoolBar1{L"CoolBar1", this, this};
  TComboBox cbPath{L"cbPath", this, &CoolBar1, TComboStyle::DropDown};
  TEdit edFileName{L"edFileName", this, this};
  TTimer tmrFiles{L"tmrFiles", this, 3, [this] { tmrFilesTimer(); }};

  // Navigation.
  void OpenPath(const std::wstring& path);
  // refresh: the folder read again after a change, which moves the focus to
  // the list only when the focus is in this window already.
  void BrowseTo(const void* pidl, bool refresh = false);
  void btnBackClick();
  void lvFilesDblClick();

  // The other file manager window that copies and moves go to: the partner
  // in the same dock host; until windows dock, the one other free window
  // when exactly two are open. Null when there is none.
  TfrmFileManager* OtherPanel();
  // The half of the client area a drop at a screen point would take, in
  // screen coordinates, and its side.
  TDockDrop DockRectFor(POINT screenPoint) const;
  bool Docked() const { return dock_.Docked(); }
  // The window's side of docking: its place in a host and its DockShare.
  TDockClient& DockClient() { return dock_; }

  const std::wstring& CurrentPath() const { return currentPath_; }
  const TFileList& Items() const { return list_; }
  std::wstring SelectedItemPath() const;
  void AddBookmark();

  // Every file manager window, oldest first.
  static const std::vector<TfrmFileManager*>& Windows();

protected:
  void FormCreate() override;
  void FormShow() override;
  bool FormCloseQuery() override;
  void FormClose(TCloseAction& action) override;
  void FormDestroy() override;
  DWORD WindowExStyle() const override;
  void HandleCreated() override;
  void Resized() override;
  void SkinChanged(const std::wstring& skinName) override;
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

private:
  // IListModel: the list control asks for the rows it shows.
  int RowCount() const override { return int(list_.Count()); }
  std::wstring CellText(int row, int column) override;
  int ImageIndex(int row) override;
  void CacheHint(int first, int last) override { list_.DataHint(first, last); }
  int FindItem(const std::wstring& text, int start, bool wrap) override { return list_.FindPrefix(text, start, wrap); }

  void FillItemList(std::shared_ptr<IFileListFolder> folder, bool unsorted);
  void lvFilesDrawItem(int row, HDC dc, const TRect& r, TOwnerDrawState state);
  void lvFilesColumnClick(int column);
  void lvFilesColumnResized();
  void lvFilesKeyDown(WORD& key, TShiftState shift);
  void RunCommand(TFileCommand command);
  void lvFilesMouseDown(TMouseButton button, TPoint p);
  void pmContextPopup();
  void lvFilesEditing(int row);
  void edFileNameKeyPress(wchar_t& ch);
  void HideEditor();
  void cbPathKeyDown(WORD& key);
  void cbPathClick();
  void WMFolderChanged();
  static void RefreshDeferred();
  void tmrFilesTimer();
  void ApplyFade();
  // The list's own background and text in the skin's panel colours.
  void ApplyListColors();
  void NewFolder();
  void DeleteSelected();
  void CopyOrMove(bool move);
  // The record of the selected row, unless none or the ".." row.
  TShellItem* SelectedEntry() const;
  // Another file manager window was dropped onto this free one: both go
  // into a new floating dock host, the dropped one on the side it was
  // dropped on.
  void CMDockClient(TDockClient& dropped, POINT screen);

  TDockClient dock_{*this, L"TfrmFileManager"};

  TFileList list_;
  TListFormats formats_;
  TComPtr<IShellFolder> desktop_;
  TIdList currentPidl_ = NoIdList();
  std::wstring currentPath_;
  TPathHistory history_;
  TMonDirThread* monitor_ = nullptr; // frees itself once told to end
  std::unique_ptr<TContextMenu> contextMenu_;
  TIcon upIcon_;
  TFileManagerFade fade_;
  bool columnSyncing_ = false;
  bool newFolderPending_ = false;
  bool refreshPending_ = false; // a change arrived during a file operation
  HWND monitoredWnd_ = nullptr;
  int cachedRow_ = -1;
  TRowTexts cachedTexts_;
};

// A test seam, made only with the "/debug" switch: a message-only window of
// class "VFileManagerOpener" that opens a file manager window for the path in
// a WM_COPYDATA (dwData kOpenFileManagerData, UTF-16 text) and answers with
// the new window's handle. The start panel's Files section opens them for
// users.
constexpr ULONG_PTR kOpenFileManagerData = 0x464D; // "FM"
void CreateFileManagerOpener();
// Creates, shows and fills a file manager window for path.
TfrmFileManager& OpenFileManager(const std::wstring& path);
