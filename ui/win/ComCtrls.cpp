/*
 * Wraps the platform's list view and tab controls as components that can be filled before their
 * windows exist. Columns, rows and the active page are kept in members, HandleCreated sends them
 * to the new window, and later changes go to both. A list with OwnerData set shows no stored rows:
 * it gives the window a row count and answers its requests for text from the model. User actions
 * come back as notifications, which Notify and HeaderNotify turn into handler calls. A page
 * control shows one of its child sheets at a time and rebuilds its tabs from their captions.
 */
#include "ui/win/ComCtrls.h"

#include <commctrl.h>

#include <algorithm>

#include "ui/win/SkinPainter.h"

namespace {

// Posted to a list view after the user dropped a column: its header has
// applied the new order only once the drop's notification has returned.
constexpr UINT WM_COLUMN_MOVED = WM_APP + 20;

int ColumnFormat(TColumnAlign a) {
  switch (a) {
    case TColumnAlign::Right: return LVCFMT_RIGHT;
    case TColumnAlign::Center: return LVCFMT_CENTER;
    default: return LVCFMT_LEFT;
  }
}

// Copies text into a buffer of size characters, cut to fit, always ended.
void CopyText(const std::wstring& text, wchar_t* buffer, int size) {
  // With no buffer, or no room even for the terminator, nothing is written.
  if (!buffer || size <= 0) return;
  // One character is kept for the terminator: "Documents" into a buffer of 5 gives n = 4, so
  // "Docu" and the ending zero.
  const size_t n = std::min(text.size(), size_t(size - 1));
  std::copy_n(text.data(), n, buffer);
  buffer[n] = L'\0';
}

} // namespace

// --- TListView

TListView::TListView(std::wstring name, TComponent* owner, TControl* parent)
    : TWinControl(std::move(name), TComponentKind::ListView, owner, parent) {
  // Header captions, for the language files ("lvFiles.Columns(0)=Name").
  RegisterProperty(L"Columns", {TPropKind::StringList,
                                [this] {
                                  // Read from the stored columns, so the captions are available
                                  // before the window exists.
                                  std::vector<std::wstring> captions;
                                  for (auto& c : columns_) captions.push_back(c.Caption);
                                  return TPropValue(captions);
                                },
                                [this](const TPropValue& v) {
                                  // A value of another type is ignored. Surplus lines are dropped,
                                  // and columns beyond the last line keep their captions: two
                                  // lines for three columns leave the third alone.
                                  if (auto lines = std::get_if<std::vector<std::wstring>>(&v))
                                    for (size_t i = 0; i < lines->size() && i < columns_.size(); ++i)
                                      SetColumnCaption(int(i), (*lines)[i]);
                                }});
}

// The option members are read when the style is asked for; changing one later does not by itself
// restyle an existing window. LVS_SHAREIMAGELISTS keeps the control from destroying the image list
// along with itself.
DWORD TListView::WindowStyle() const {
  DWORD s = TWinControl::WindowStyle() | LVS_REPORT | LVS_SHAREIMAGELISTS | LVS_SHOWSELALWAYS;
  if (!MultiSelect) s |= LVS_SINGLESEL;
  if (OwnerData) s |= LVS_OWNERDATA;
  if (OwnerDraw) s |= LVS_OWNERDRAWFIXED;
  if (EditLabels) s |= LVS_EDITLABELS;
  if (!ShowColumnHeaders) s |= LVS_NOCOLUMNHEADER;
  return s;
}

// Replays the stored state into the new window. Columns go in before rows, as a row's further
// texts need columns to appear in, and the check box style is set before InsertRow restores the
// checks.
void TListView::HandleCreated() {
  // (No double buffering: under Wine it doubles the time a list takes to paint.)
  DWORD ex = LVS_EX_INFOTIP;
  if (RowSelect) ex |= LVS_EX_FULLROWSELECT;
  if (GridLines) ex |= LVS_EX_GRIDLINES;
  if (CheckBoxes) ex |= LVS_EX_CHECKBOXES;
  if (ColumnDrag) ex |= LVS_EX_HEADERDRAGDROP;
  // The first ex is the mask and the second the value, so just the bits collected here are
  // switched on and the other extended styles stay as they are.
  SendMessageW(Handle(), LVM_SETEXTENDEDLISTVIEWSTYLE, ex, ex);
  for (int i = 0; i < ColumnCount(); ++i) InsertColumn(i);
  if (smallImages_) SendMessageW(Handle(), LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(smallImages_));
  ApplyColors();
  // A virtual list gets a row count instead of rows; its texts are fetched through
  // LVN_GETDISPINFOW when needed.
  if (OwnerData) RowsChanged();
  else
    for (int i = 0; i < int(rows_.size()); ++i) InsertRow(i);
}

// Does nothing before the window exists, which is why HandleCreated calls it again. The text
// background gets the same colour as the list, or cells would show blocks of another colour behind
// their text.
void TListView::ApplyColors() {
  if (!Handle()) return;
  const COLORREF back = Color().value_or(GetSysColor(COLOR_WINDOW));
  SendMessageW(Handle(), LVM_SETBKCOLOR, 0, LPARAM(back));
  SendMessageW(Handle(), LVM_SETTEXTBKCOLOR, 0, LPARAM(back));
  SendMessageW(Handle(), LVM_SETTEXTCOLOR, 0, LPARAM(Font().Color.value_or(GetSysColor(COLOR_WINDOWTEXT))));
}

void TListView::ColorChanged() {
  ApplyColors();
  TWinControl::ColorChanged();
}

void TListView::FontChanged() {
  ApplyColors();
  TWinControl::FontChanged();
}

// Returns the new column's index. Without a window the column is just stored, and HandleCreated
// inserts it later.
int TListView::AddColumn(const std::wstring& caption, int width, TColumnAlign align) {
  columns_.push_back({caption, width, align});
  if (Handle()) InsertColumn(ColumnCount() - 1);
  return ColumnCount() - 1;
}

void TListView::InsertColumn(int index) {
  const TColumn& c = columns_[size_t(index)];
  LVCOLUMNW col{};
  col.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT | LVCF_SUBITEM;
  col.fmt = ColumnFormat(c.Align);
  col.cx = c.Width;
  // The structure wants a writable pointer, but inserting a column only reads the text.
  col.pszText = const_cast<wchar_t*>(c.Caption.c_str());
  // Ties the column to the text of the same index in each row, a link that stays when the user
  // drags the column elsewhere.
  col.iSubItem = index;
  SendMessageW(Handle(), LVM_INSERTCOLUMNW, WPARAM(index), reinterpret_cast<LPARAM>(&col));
}

// The window's width wins while there is one; before that the stored width is given, or 0 for an
// unknown column.
int TListView::ColumnWidth(int column) const {
  if (Handle()) return int(SendMessageW(Handle(), LVM_GETCOLUMNWIDTH, WPARAM(column), 0));
  return column >= 0 && column < ColumnCount() ? columns_[size_t(column)].Width : 0;
}

void TListView::SetColumnWidth(int column, int width) {
  if (column < 0 || column >= ColumnCount()) return;
  columns_[size_t(column)].Width = width;
  if (Handle()) SendMessageW(Handle(), LVM_SETCOLUMNWIDTH, WPARAM(column), MAKELPARAM(width, 0));
}

// Just LVCF_TEXT is in the mask, so the column keeps its width and alignment.
void TListView::SetColumnCaption(int column, const std::wstring& caption) {
  if (column < 0 || column >= ColumnCount()) return;
  columns_[size_t(column)].Caption = caption;
  if (!Handle()) return;
  LVCOLUMNW col{};
  col.mask = LVCF_TEXT;
  col.pszText = const_cast<wchar_t*>(caption.c_str());
  SendMessageW(Handle(), LVM_SETCOLUMNW, WPARAM(column), reinterpret_cast<LPARAM>(&col));
}

// Element i is the column shown at place i. The vector starts as 0, 1, 2, which is also the answer
// without a window; dragging the last of three columns to the front gives 2, 0, 1.
std::vector<int> TListView::ColumnOrder() const {
  std::vector<int> order(static_cast<size_t>(ColumnCount()));
  for (int i = 0; i < ColumnCount(); ++i) order[size_t(i)] = i;
  if (Handle() && !order.empty())
    SendMessageW(Handle(), LVM_GETCOLUMNORDERARRAY, WPARAM(order.size()), reinterpret_cast<LPARAM>(order.data()));
  return order;
}

// The pointer itself is kept and used by later notifications, so the model must stay alive until
// another one, or null, is set here. Null shows an empty list.
void TListView::SetModel(IListModel* model) {
  model_ = model;
  RowsChanged();
}

// To be called whenever the model's rows change, as the window remembers the count it was last
// given. The scroll position is kept, and the whole list is repainted because rows can differ
// while their number stays the same.
void TListView::RowsChanged() {
  if (!Handle() || !OwnerData) return;
  const int count = model_ ? model_->RowCount() : 0;
  SendMessageW(Handle(), LVM_SETITEMCOUNT, WPARAM(std::max(0, count)), LVSICF_NOSCROLL);
  InvalidateRect(Handle(), nullptr, TRUE);
}

// The caption becomes text 0 and the sub-items follow as texts 1, 2 and so on. The row is stored
// first because InsertRow reads it from there; the result is its index.
int TListView::AddItem(const std::wstring& caption, const std::vector<std::wstring>& subItems, int image,
                       std::intptr_t data) {
  TRow row;
  row.Texts.push_back(caption);
  row.Texts.insert(row.Texts.end(), subItems.begin(), subItems.end());
  row.Image = image;
  row.Data = data;
  rows_.push_back(std::move(row));
  if (Handle() && !OwnerData) InsertRow(int(rows_.size()) - 1);
  return int(rows_.size()) - 1;
}

void TListView::InsertRow(int index) {
  TRow& row = rows_[size_t(index)];
  LVITEMW item{};
  // The row's Data is not handed to the control; ItemData reads it from the stored row.
  item.mask = LVIF_TEXT | LVIF_IMAGE;
  item.iItem = index;
  item.pszText = const_cast<wchar_t*>(row.Texts[0].c_str());
  item.iImage = row.Image;
  // Inserting an item sets the text of column 0 alone, so the other columns follow one by one,
  // using the index the control returned. A negative index means the insertion failed.
  const int at = int(SendMessageW(Handle(), LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
  if (at < 0) return;
  for (size_t c = 1; c < row.Texts.size(); ++c) {
    LVITEMW sub{};
    sub.iSubItem = int(c);
    sub.pszText = const_cast<wchar_t*>(row.Texts[c].c_str());
    SendMessageW(Handle(), LVM_SETITEMTEXTW, WPARAM(at), reinterpret_cast<LPARAM>(&sub));
  }
  if (row.Checked) SetChecked(at, true);
}

// The stored row and the window's item go together, so that one index keeps naming the same row in
// both. Rows after it move down by one.
void TListView::DeleteItem(int index) {
  if (index < 0 || index >= int(rows_.size())) return;
  rows_.erase(rows_.begin() + index);
  if (Handle()) SendMessageW(Handle(), LVM_DELETEITEM, WPARAM(index), 0);
}

// A virtual list's window is left alone, as its rows come from the model's count.
void TListView::ClearItems() {
  rows_.clear();
  if (Handle() && !OwnerData) SendMessageW(Handle(), LVM_DELETEALLITEMS, 0, 0);
}

// A bad index gives an empty text, and so does a column beyond the texts a stored row has.
std::wstring TListView::ItemText(int index, int column) const {
  if (OwnerData) return model_ && index >= 0 && index < model_->RowCount() ? model_->CellText(index, column) : L"";
  if (index < 0 || index >= int(rows_.size())) return L"";
  const TRow& row = rows_[size_t(index)];
  return column >= 0 && column < int(row.Texts.size()) ? row.Texts[size_t(column)] : L"";
}

void TListView::SetItemText(int index, int column, const std::wstring& text) {
  if (OwnerData || index < 0 || index >= int(rows_.size()) || column < 0) return;
  TRow& row = rows_[size_t(index)];
  // A short row grows to reach the column: setting column 3 of a row with one text makes four,
  // with columns 1 and 2 empty.
  if (column >= int(row.Texts.size())) row.Texts.resize(size_t(column) + 1);
  row.Texts[size_t(column)] = text;
  if (!Handle()) return;
  LVITEMW sub{};
  sub.iSubItem = column;
  sub.pszText = const_cast<wchar_t*>(row.Texts[size_t(column)].c_str());
  SendMessageW(Handle(), LVM_SETITEMTEXTW, WPARAM(index), reinterpret_cast<LPARAM>(&sub));
}

// An index outside the stored rows gives 0, the same answer as a row whose data is 0.
std::intptr_t TListView::ItemData(int index) const {
  return index >= 0 && index < int(rows_.size()) ? rows_[size_t(index)].Data : 0;
}

// The window is asked first, because clicks on a check box are not copied into the stored rows by
// Notify.
bool TListView::Checked(int index) const {
  if (Handle()) {
    const UINT state = UINT(SendMessageW(Handle(), LVM_GETITEMSTATE, WPARAM(index), LVIS_STATEIMAGEMASK));
    // Bits 12 to 15 hold the state image number, 1 for unchecked and 2 for checked: 0x2000 >> 12
    // is 2. A list without check boxes has 0 there, so its rows count as unchecked.
    return (state >> 12) == 2;
  }
  return index >= 0 && index < int(rows_.size()) && rows_[size_t(index)].Checked;
}

void TListView::SetChecked(int index, bool on) {
  // Stored as well, so that InsertRow can restore the check when the window is created later.
  if (index >= 0 && index < int(rows_.size())) rows_[size_t(index)].Checked = on;
  if (!Handle()) return;
  LVITEMW item{};
  // The mask confines the change to the state image, leaving selection and focus untouched.
  item.stateMask = LVIS_STATEIMAGEMASK;
  item.state = INDEXTOSTATEIMAGEMASK(on ? 2 : 1);
  SendMessageW(Handle(), LVM_SETITEMSTATE, WPARAM(index), reinterpret_cast<LPARAM>(&item));
}

int TListView::ItemCount() const {
  if (Handle()) return int(SendMessageW(Handle(), LVM_GETITEMCOUNT, 0, 0));
  return OwnerData ? (model_ ? model_->RowCount() : 0) : int(rows_.size());
}

// Searching from -1 starts at the top, so with several rows selected this is the first of them. It
// is -1 when none is selected or there is no window.
int TListView::ItemIndex() const {
  if (!Handle()) return -1;
  return int(SendMessageW(Handle(), LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED));
}

void TListView::SetItemIndex(int index) {
  if (!Handle()) return;
  LVITEMW none{};
  none.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  // Item -1 stands for every item. Clearing them all first leaves a multiple selection with just
  // the new row.
  SendMessageW(Handle(), LVM_SETITEMSTATE, WPARAM(-1), reinterpret_cast<LPARAM>(&none));
  // Checked after the clearing, so -1 or an index past the end serves to deselect everything.
  if (index < 0 || index >= ItemCount()) return;
  LVITEMW item{};
  item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  item.state = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageW(Handle(), LVM_SETITEMSTATE, WPARAM(index), reinterpret_cast<LPARAM>(&item));
  EnsureVisible(index);
}

void TListView::EnsureVisible(int index) {
  // FALSE asks for the whole row, so one that is partly in view is scrolled too.
  if (Handle()) SendMessageW(Handle(), LVM_ENSUREVISIBLE, WPARAM(index), FALSE);
}

int TListView::TopIndex() const { return Handle() ? int(SendMessageW(Handle(), LVM_GETTOPINDEX, 0, 0)) : 0; }

int TListView::VisibleRowCount() const {
  return Handle() ? int(SendMessageW(Handle(), LVM_GETCOUNTPERPAGE, 0, 0)) : 0;
}

TRect TListView::ItemRect(int index, bool iconOnly) const {
  RECT rc{};
  // The left field carries the question in, the icon or the full row, and the control overwrites
  // it with the answer.
  rc.left = iconOnly ? LVIR_ICON : LVIR_BOUNDS;
  if (Handle()) SendMessageW(Handle(), LVM_GETITEMRECT, WPARAM(index), reinterpret_cast<LPARAM>(&rc));
  return {rc.left, rc.top, rc.right, rc.bottom};
}

// The point is in the list's client coordinates; the result is -1 where there is no item.
int TListView::ItemAtPos(TPoint p) const {
  if (!Handle()) return -1;
  LVHITTESTINFO hit{};
  hit.pt = {p.X, p.Y};
  return int(SendMessageW(Handle(), LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
}

void TListView::EditCaption(int index) {
  // The control edits a label only while it has the keyboard focus, so the focus is set first.
  if (Handle()) {
    ::SetFocus(Handle());
    SendMessageW(Handle(), LVM_EDITLABELW, WPARAM(index), 0);
  }
}

// The handle is kept for HandleCreated and shared with the control, so it must outlive its use by
// the list.
void TListView::SetSmallImages(HIMAGELIST images) {
  smallImages_ = images;
  if (Handle()) SendMessageW(Handle(), LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(images));
}

// Returns true when the notification is dealt with here, with the answer for the control in
// result; false leaves it to the caller. The header sits at the start of each larger structure, so
// the code tells which one it may be cast to.
bool TListView::Notify(NMHDR& hdr, LRESULT& result) {
  result = 0;
  switch (hdr.code) {
    case LVN_GETDISPINFOW: {
      auto& info = reinterpret_cast<NMLVDISPINFOW&>(hdr);
      LVITEMW& item = info.item;
      // The window may still ask for a row the model has since dropped; such a request is left
      // unfilled.
      if (!model_ || item.iItem < 0 || item.iItem >= model_->RowCount()) return true;
      // The text is copied into the control's own buffer, so the model's string need not last
      // beyond this line.
      if (item.mask & LVIF_TEXT) CopyText(model_->CellText(item.iItem, item.iSubItem), item.pszText, item.cchTextMax);
      if ((item.mask & LVIF_IMAGE) && item.iSubItem == 0) item.iImage = model_->ImageIndex(item.iItem);
      return true;
    }
    case LVN_ODCACHEHINT: {
      auto& hint = reinterpret_cast<NMLVCACHEHINT&>(hdr);
      // Both ends of the range are included: 10 to 19 means ten rows.
      if (model_ && hint.iFrom >= 0 && hint.iTo >= hint.iFrom) model_->CacheHint(hint.iFrom, hint.iTo);
      return true;
    }
    case LVN_ODFINDITEMW: {
      auto& find = reinterpret_cast<NMLVFINDITEMW&>(hdr);
      // -1 tells the control that nothing was found, and stands when there is no model or the
      // search is of another kind.
      result = -1;
      // Only the two text searches (prefix and whole caption), both as prefixes.
      if (model_ && (find.lvfi.flags & (LVFI_STRING | LVFI_PARTIAL)) && find.lvfi.psz)
        result = model_->FindItem(find.lvfi.psz, find.iStart, (find.lvfi.flags & LVFI_WRAP) != 0);
      return true;
    }
    case LVN_COLUMNCLICK:
      if (OnColumnClick) OnColumnClick(*this, reinterpret_cast<NMLISTVIEW&>(hdr).iSubItem);
      return true;
    case LVN_ITEMCHANGED: {
      auto& change = reinterpret_cast<NMLISTVIEW&>(hdr);
      // The exclusive or leaves the bits that changed, so a row that gains the focus while staying
      // selected calls no handler. In a virtual list the item can be -1, meaning all rows at once.
      if ((change.uChanged & LVIF_STATE) && ((change.uNewState ^ change.uOldState) & LVIS_SELECTED) && OnSelectItem)
        OnSelectItem(*this, change.iItem, (change.uNewState & LVIS_SELECTED) != 0);
      return true;
    }
    case LVN_BEGINLABELEDITW: {
      auto& edit = reinterpret_cast<NMLVDISPINFOW&>(hdr);
      // TRUE forbids the edit. Without a handler every label may be edited.
      result = OnEditing && !OnEditing(*this, edit.item.iItem) ? TRUE : FALSE;
      return true;
    }
    case LVN_ENDLABELEDITW: {
      auto& edit = reinterpret_cast<NMLVDISPINFOW&>(hdr);
      if (!edit.item.pszText) return true; // cancelled
      std::wstring text = edit.item.pszText;
      bool accept = true;
      if (OnEdited) OnEdited(*this, edit.item.iItem, text, accept);
      if (accept && !OwnerData) {
        // Updates the stored row and the window together. A virtual list has no stored text, so
        // there OnEdited has to pass the new caption on to the model's data.
        SetItemText(edit.item.iItem, 0, text);
        result = FALSE; // the text is set already
      }
      return true;
    }
    case NM_CLICK:
      if (OnClick) OnClick(*this);
      return true;
    case NM_DBLCLK:
      if (OnDblClick) OnDblClick(*this);
      return true;
    case NM_CUSTOMDRAW:
      result = OnCustomDraw ? OnCustomDraw(*this, reinterpret_cast<NMLVCUSTOMDRAW&>(hdr)) : CDRF_DODEFAULT;
      return true;
    default:
      return false;
  }
}

bool TListView::HeaderNotify(NMHDR& hdr) {
  switch (hdr.code) {
    case HDN_ENDTRACKW:
    case HDN_ENDTRACKA: {
      auto& h = reinterpret_cast<NMHEADERW&>(hdr);
      // The width comes from the notification when it carries one, otherwise from the list.
      // Storing it keeps the column's size for a window created later.
      int width = ColumnWidth(h.iItem);
      if (h.pitem && (h.pitem->mask & HDI_WIDTH)) width = h.pitem->cxy;
      if (h.iItem >= 0 && h.iItem < ColumnCount()) columns_[size_t(h.iItem)].Width = width;
      if (OnColumnResized) OnColumnResized(*this, h.iItem, width);
      return true;
    }
    case HDN_ENDDRAG:
      PostMessageW(Handle(), WM_COLUMN_MOVED, 0, 0);
      return true;
    default:
      return false;
  }
}

LRESULT TListView::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NOTIFY) {
    // Notifications of the list's own header: the list handles them first.
    auto* hdr = reinterpret_cast<NMHDR*>(lp);
    // The header is a child of the list, so its notifications arrive here and not at the list's
    // parent.
    HWND header = reinterpret_cast<HWND>(SendMessageW(Handle(), LVM_GETHEADER, 0, 0));
    if (header && hdr->hwndFrom == header) {
      // The control's own answer is returned whatever HeaderNotify makes of the message.
      LRESULT r = DefaultHandler(msg, wp, lp);
      HeaderNotify(*hdr);
      return r;
    }
  }
  if (msg == WM_COLUMN_MOVED) {
    if (OnColumnMoved) OnColumnMoved(*this);
    return 0;
  }
  return TWinControl::HandleMessage(msg, wp, lp);
}

// False means that no handler is set and nothing was drawn. The state bits can be combined, so
// each is tested by itself.
bool TListView::DrawItem(const DRAWITEMSTRUCT& dis) {
  if (!OnDrawItem) return false;
  const TOwnerDrawState state{(dis.itemState & ODS_SELECTED) != 0, (dis.itemState & ODS_FOCUS) != 0,
                              (dis.itemState & ODS_DISABLED) != 0};
  OnDrawItem(*this, int(dis.itemID), dis.hDC, {dis.rcItem.left, dis.rcItem.top, dis.rcItem.right, dis.rcItem.bottom},
             state);
  return true;
}

bool TListView::MeasureItem(MEASUREITEMSTRUCT& mis) {
  // Zero or less leaves the height as the control proposed it. An owner-drawn list asks as its
  // window is made, so RowHeight has to be set before that.
  if (RowHeight <= 0) return false;
  mis.itemHeight = UINT(RowHeight);
  return true;
}

// --- TPageControl, TTabSheet

TPageControl::TPageControl(std::wstring name, TComponent* owner, TControl* parent, bool showTabs)
    : TWinControl(std::move(name), TComponentKind::PageControl, owner, parent), showTabs_(showTabs) {
  TabStop = false;
  // Page captions, for the language files ("nbSettings.Pages(2)=...").
  RegisterProperty(L"Pages", {TPropKind::StringList,
                              [this] {
                                std::vector<std::wstring> captions;
                                for (TTabSheet* s : Sheets()) captions.push_back(s->Caption());
                                return TPropValue(captions);
                              },
                              [this](const TPropValue& v) {
                                // A value that is not a list changes nothing, and pages beyond the
                                // last line keep their captions.
                                auto lines = std::get_if<std::vector<std::wstring>>(&v);
                                auto sheets = Sheets();
                                for (size_t i = 0; lines && i < lines->size() && i < sheets.size(); ++i)
                                  sheets[i]->SetCaption((*lines)[i]);
                              }});
}

DWORD TPageControl::WindowStyle() const {
  // Built without TWinControl::WindowStyle, so a style bit added there does not reach this
  // control.
  return WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | (showTabs_ ? 0 : SS_LEFT);
}

// Page numbers are places in this list: sheets in child order, with children of other kinds
// skipped. It is built anew on each call, so loops take one copy.
std::vector<TTabSheet*> TPageControl::Sheets() const {
  std::vector<TTabSheet*> sheets;
  for (TControl* c : Children())
    if (auto* s = dynamic_cast<TTabSheet*>(c)) sheets.push_back(s);
  return sheets;
}

int TPageControl::PageCount() const { return int(Sheets().size()); }

// An index out of range throws std::out_of_range; a negative one does too, as it becomes a huge
// size_t.
TTabSheet& TPageControl::Page(int index) const { return *Sheets().at(size_t(index)); }

void TPageControl::HandleCreated() {
  TabsChanged();
  // The size it was made with came before the window was ours.
  LayoutPages();
  // Shows the page chosen before the window existed and hides the others.
  SetActivePageIndex(active_);
}

void TPageControl::TabsChanged() {
  if (!Handle() || !showTabs_) return;
  // Tabs are rebuilt as a whole, so their order matches the sheets. Deleting them loses the
  // selection, which is set again below, and the pages are laid out anew because the room the tabs
  // take may have changed.
  SendMessageW(Handle(), TCM_DELETEALLITEMS, 0, 0);
  int i = 0;
  for (TTabSheet* s : Sheets()) {
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<wchar_t*>(s->Caption().c_str());
    SendMessageW(Handle(), TCM_INSERTITEMW, WPARAM(i++), reinterpret_cast<LPARAM>(&item));
  }
  SendMessageW(Handle(), TCM_SETCURSEL, WPARAM(active_), 0);
  LayoutPages();
}

void TPageControl::LayoutPages() {
  RECT rc{0, 0, Width(), Height()};
  // With FALSE the control turns its whole area into the part left for a page. Without tabs the
  // pages fill the control. Hidden pages are sized too, so they fit when shown.
  if (Handle() && showTabs_) SendMessageW(Handle(), TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&rc));
  for (TTabSheet* s : Sheets()) s->SetBounds(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
}

void TPageControl::SetActivePageIndex(int index) {
  auto sheets = Sheets();
  // A bad index leaves the current page as it is.
  if (index < 0 || index >= int(sheets.size())) return;
  active_ = index;
  // TCM_SETCURSEL sends no TCN_SELCHANGE, so changing the page from code does not run OnChange.
  if (Handle() && showTabs_) SendMessageW(Handle(), TCM_SETCURSEL, WPARAM(index), 0);
  // The new page first, so that no moment shows none.
  sheets[size_t(index)]->SetVisible(true);
  for (int i = 0; i < int(sheets.size()); ++i)
    if (i != index) sheets[size_t(i)]->SetVisible(false);
}

bool TPageControl::Notify(NMHDR& hdr, LRESULT& result) {
  result = 0;
  if (hdr.code != TCN_SELCHANGE) return false;
  // The control has already switched its tab by now, so its selection is the new page. The sheets
  // change before OnChange, and the handler finds the new page showing.
  SetActivePageIndex(int(SendMessageW(Handle(), TCM_GETCURSEL, 0, 0)));
  if (OnChange) OnChange(*this);
  return true;
}

LRESULT TPageControl::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_SIZE) {
    // The base class takes the new size first, since LayoutPages works from Width and Height.
    LRESULT r = TWinControl::HandleMessage(msg, wp, lp);
    LayoutPages();
    return r;
  }
  return TWinControl::HandleMessage(msg, wp, lp);
}

TTabSheet::TTabSheet(std::wstring name, TComponent* owner, TPageControl* pages)
    : TControl(std::move(name), TComponentKind::TabSheet, owner, pages), pages_(pages) {
  // Only the active page shows.
  SetVisible(pages_ && pages_->PageCount() == 1);
}

void TTabSheet::SetCaption(const std::wstring& text) {
  TControl::SetCaption(text);
  // The tabs hold copies of the captions, so they are rebuilt after a change.
  if (pages_) pages_->TabsChanged();
}

void TTabSheet::Paint(HDC dc, const TRect& client) {
  if (Color()) FillSolid(dc, client, *Color());
  else PaintBackground(dc, client);
}

// The sheet's place among its page control's sheets, or -1 when it has no page control or is not
// found there.
int TTabSheet::PageIndex() const {
  if (!pages_) return -1;
  auto sheets = pages_->Sheets();
  auto it = std::find(sheets.begin(), sheets.end(), this);
  return it == sheets.end() ? -1 : int(it - sheets.begin());
}
