#pragma once
// The common controls as components: the report list view (virtual rows
// from a model, or rows of its own), and the page control with its sheets.
#include <windows.h>
#include <commctrl.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ui/ListModel.h"
#include "ui/win/StdCtrls.h"

enum class TColumnAlign { Left, Right, Center };

// A list view in report view. With OwnerData it keeps no rows: it shows
// Model's rows, asking only for those it draws (display-info requests),
// announcing those it is about to draw (cache hints) and asking the model to
// find a row when the user types (find-item requests). Without it, rows are
// added with AddItem.
class TListView : public TWinControl {
public:
  TListView(std::wstring name, TComponent* owner, TControl* parent);

  // Set before the window is made.
  bool OwnerData = false;
  bool OwnerDraw = false;   // whole rows drawn by OnDrawItem
  bool RowSelect = true;
  bool GridLines = false;
  bool MultiSelect = false;
  bool CheckBoxes = false;
  bool EditLabels = false;  // captions edited in place (OnEditing, OnEdited)
  bool ColumnDrag = false;  // columns can be reordered by dragging their headers
  bool ShowColumnHeaders = true;
  bool Border = true;
  int RowHeight = 0;        // of owner-drawn rows; 0: the font's

  // Columns.
  int AddColumn(const std::wstring& caption, int width, TColumnAlign align = TColumnAlign::Left);
  int ColumnCount() const { return int(columns_.size()); }
  int ColumnWidth(int column) const;
  void SetColumnWidth(int column, int width);
  const std::wstring& ColumnCaption(int column) const { return columns_.at(std::size_t(column)).Caption; }
  void SetColumnCaption(int column, const std::wstring& caption);
  // Column indexes in the order they are shown (after the user moved them).
  std::vector<int> ColumnOrder() const;

  // Virtual rows: the model is not owned and must outlive the list.
  void SetModel(IListModel* model);
  IListModel* Model() const { return model_; }
  // The model's row count changed (or its rows did): shows it again.
  void RowsChanged();

  // Rows of its own (without OwnerData).
  int AddItem(const std::wstring& caption, const std::vector<std::wstring>& subItems = {}, int image = -1,
              std::intptr_t data = 0);
  void DeleteItem(int index);
  void ClearItems();
  std::wstring ItemText(int index, int column = 0) const;
  void SetItemText(int index, int column, const std::wstring& text);
  std::intptr_t ItemData(int index) const;
  bool Checked(int index) const;
  void SetChecked(int index, bool on);

  int ItemCount() const;
  // The selected row (the first, with MultiSelect); -1 if none.
  int ItemIndex() const;
  // Selects and focuses one row (-1: none) and scrolls it into view.
  void SetItemIndex(int index);
  void EnsureVisible(int index);
  int TopIndex() const;
  int VisibleRowCount() const;
  // The row's rectangle in the client area; iconOnly: its icon's.
  TRect ItemRect(int index, bool iconOnly = false) const;
  int ItemAtPos(TPoint p) const;
  // Starts editing a row's caption in place.
  void EditCaption(int index);

  // The small images; not owned (the system image list is shared, so the
  // list view is made never to destroy its image lists).
  void SetSmallImages(HIMAGELIST images);

  std::function<void(TListView&, int column)> OnColumnClick;
  // A column's width drag has ended: the column and its new width.
  std::function<void(TListView&, int column, int width)> OnColumnResized;
  // The user moved a column (ColumnOrder tells where).
  std::function<void(TListView&)> OnColumnMoved;
  std::function<void(TListView&, int index, bool selected)> OnSelectItem;
  // Caption editing starts; false refuses it.
  std::function<bool(TListView&, int index)> OnEditing;
  // Caption editing ended with text; accept keeps it in a list of own rows.
  std::function<void(TListView&, int index, std::wstring& text, bool& accept)> OnEdited;
  // Draws a whole row (OwnerDraw).
  std::function<void(TListView&, int index, HDC dc, const TRect& rect, TOwnerDrawState state)> OnDrawItem;
  // Custom drawing: gets each NM_CUSTOMDRAW and answers it (CDRF_* flags).
  std::function<LRESULT(TListView&, NMLVCUSTOMDRAW& draw)> OnCustomDraw;

  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

protected:
  const wchar_t* WindowClassName() const override { return WC_LISTVIEWW; }
  DWORD WindowStyle() const override;
  DWORD WindowExStyle() const override { return Border ? WS_EX_CLIENTEDGE : 0; }
  void HandleCreated() override;
  bool Notify(NMHDR& hdr, LRESULT& result) override;
  bool DrawItem(const DRAWITEMSTRUCT& dis) override;
  bool MeasureItem(MEASUREITEMSTRUCT& mis) override;
  void ColorChanged() override;
  void FontChanged() override;

private:
  struct TColumn {
    std::wstring Caption;
    int Width;
    TColumnAlign Align;
  };
  struct TRow {
    std::vector<std::wstring> Texts;
    int Image = -1;
    std::intptr_t Data = 0;
    bool Checked = false;
  };
  void InsertColumn(int index);
  void InsertRow(int index);
  bool HeaderNotify(NMHDR& hdr);
  void ApplyColors();

  std::vector<TColumn> columns_;
  std::vector<TRow> rows_;
  IListModel* model_ = nullptr;
  HIMAGELIST smallImages_ = nullptr;
};

class TTabSheet;

// Pages on top of each other, one shown at a time: with tabs to choose them
// (a tab control), or without (a notebook whose pages the code selects).
class TPageControl : public TWinControl {
public:
  TPageControl(std::wstring name, TComponent* owner, TControl* parent, bool showTabs = true);
  bool ShowTabs() const { return showTabs_; }

  int PageCount() const;
  TTabSheet& Page(int index) const;
  int ActivePageIndex() const { return active_; }
  void SetActivePageIndex(int index);
  // The user chose another page.
  std::function<void(TPageControl&)> OnChange;

  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

protected:
  const wchar_t* WindowClassName() const override { return showTabs_ ? WC_TABCONTROLW : L"STATIC"; }
  DWORD WindowStyle() const override;
  DWORD WindowExStyle() const override { return WS_EX_CONTROLPARENT; }
  void HandleCreated() override;
  bool Notify(NMHDR& hdr, LRESULT& result) override;

private:
  friend class TTabSheet;
  std::vector<TTabSheet*> Sheets() const;
  void TabsChanged();
  void LayoutPages();

  bool showTabs_;
  int active_ = 0;
};

// One page of a page control; its caption is the tab's text.
class TTabSheet : public TControl {
public:
  TTabSheet(std::wstring name, TComponent* owner, TPageControl* pages);
  void SetCaption(const std::wstring& text) override;
  int PageIndex() const;

protected:
  DWORD WindowExStyle() const override { return WS_EX_CONTROLPARENT; }
  // The face it stands on only: the caption is the tab's.
  void Paint(HDC dc, const TRect& client) override;

private:
  TPageControl* pages_;
};
