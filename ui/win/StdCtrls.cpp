/*
 * Drives the system's button, edit, combo box and list box windows from objects that also work
 * before their window exists. Setters store a value in the object and, once there is a window,
 * send it there too; HandleCreated loads the stored checks and lines into a new window. User
 * changes arrive as codes in CommandNotify, which updates the stored copy before it runs the event
 * handlers. Lists set no sorting style, so one index means the same line in items_ and in the
 * window.
 */
#include "ui/win/StdCtrls.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>

#include "base/Text.h"
#include "ui/win/Application.h"
#include "ui/win/Form.h"
#include "ui/win/SkinPainter.h"

namespace {

constexpr UINT_PTR kComboEditSubclassId = 2;

// The extra character is room for the terminating null. The reported length may exceed the real
// one, so the string is cut to the count actually copied.
std::wstring WindowText(HWND w) {
  const int n = GetWindowTextLengthW(w);
  std::wstring text(size_t(n) + 1, L'\0');
  text.resize(size_t(GetWindowTextW(w, text.data(), n + 1)));
  return text;
}

// Registers the string-list property "Items" over a list of lines, for the
// language files' "name(index)=text" entries.
template <typename Get, typename Set>
void RegisterItems(TComponent& c, Get get, Set set) {
  c.RegisterProperty(L"Items", {TPropKind::StringList, [get] { return TPropValue(get()); },
                                [set](const TPropValue& v) {
                                  if (auto lines = std::get_if<std::vector<std::wstring>>(&v)) set(*lines);
                                }});
}

} // namespace

TWinControl::TWinControl(std::wstring name, TComponentKind kind, TComponent* owner, TControl* parent)
    : TControl(std::move(name), kind, owner, parent) {}

// WS_GROUP starts a new group at this control, so it also ends a run of radio buttons before it.
DWORD TWinControl::WindowStyle() const {
  return WS_CHILD | WS_CLIPSIBLINGS | WS_GROUP | (TabStop ? WS_TABSTOP : 0);
}

LRESULT TWinControl::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  LRESULT common;
  if (HandleCommonMessage(msg, wp, lp, common)) return common;
  // A push button sends BN_CLICKED while it handles the release of the left button, so its OnClick
  // runs inside DefaultHandler, before OnMouseUp.
  auto mouse = [&](TMouseButton b, bool down) {
    // The control's own handling first (a list selects the item under the
    // mouse), then the event.
    LRESULT r = DefaultHandler(msg, wp, lp);
    // The coordinates are signed: while the mouse is captured and left of the window, a low word
    // of 0xFFFB means x = -5, where LOWORD would give 65531.
    const TPoint p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
    if (down && OnMouseDown) OnMouseDown(*this, b, p);
    if (!down && OnMouseUp) OnMouseUp(*this, b, p);
    return r;
  };
  switch (msg) {
    case WM_GETDLGCODE:
      return DialogCode(DefaultHandler(msg, wp, lp));
    // The second press of a double click is a press too (a quick second
    // right click still opens a list's menu).
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: return mouse(TMouseButton::Left, true);
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK: return mouse(TMouseButton::Right, true);
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK: return mouse(TMouseButton::Middle, true);
    case WM_LBUTTONUP: return mouse(TMouseButton::Left, false);
    case WM_RBUTTONUP: return mouse(TMouseButton::Right, false);
    case WM_MBUTTONUP: return mouse(TMouseButton::Middle, false);
    default:
      break;
  }
  return DefaultHandler(msg, wp, lp);
}

// --- TButton

TButton::TButton(std::wstring name, TComponent* owner, TControl* parent)
    : TWinControl(std::move(name), TComponentKind::Button, owner, parent) {
  AccessibleRole = TAccessibleRole::None;
}

DWORD TButton::WindowStyle() const {
  return TWinControl::WindowStyle() | (default_ ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
}

void TButton::SetDefault(bool on) {
  default_ = on;
  if (Handle()) SendMessageW(Handle(), BM_SETSTYLE, on ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
}

// User clicks, through CommandNotify, and calls from code take the same path. A disabled button
// neither sets the form's result nor runs OnClick.
void TButton::Click() {
  if (!Enabled()) return;
  // The form's result first: the click handler may still take it back.
  if (ModalResult != TModalResult::None)
    if (TForm* form = OwnerForm()) form->ModalResult = ModalResult;
  if (OnClick) OnClick(*this);
}

bool TButton::CommandNotify(WORD code) {
  if (code != BN_CLICKED) return false;
  Click();
  return true;
}

LRESULT TButton::DialogCode(LRESULT standard) {
  // Enter presses the button that has the focus, as in a dialog, where the
  // default moves to the focused push button.
  if (Focused()) return (standard & ~LRESULT(DLGC_UNDEFPUSHBUTTON)) | DLGC_DEFPUSHBUTTON;
  return standard;
}

// --- TCheckBox, TRadioButton

TCheckBox::TCheckBox(std::wstring name, TComponent* owner, TControl* parent, TComponentKind kind)
    : TWinControl(std::move(name), kind, owner, parent) {}

DWORD TCheckBox::WindowStyle() const {
  if (Kind() != TComponentKind::RadioButton) return TWinControl::WindowStyle() | BS_AUTOCHECKBOX;
  // A radio button right after another on the same parent continues its
  // group: no group start, and no tab stop (Tab reaches the group once, the
  // arrow keys move inside it).
  DWORD style = WS_CHILD | WS_CLIPSIBLINGS | BS_AUTORADIOBUTTON;
  // The order of the siblings when the window is made decides. For check box, radio A, radio B,
  // only A starts a group: the control before A is no radio button, the one before B is.
  const auto& siblings = Parent() ? Parent()->Children() : std::vector<TControl*>{};
  auto me = std::find(siblings.begin(), siblings.end(), this);
  // Without a parent the list is empty, so me equals begin and the button starts a group of its
  // own.
  const bool continues = me != siblings.begin() && me != siblings.end() && (*(me - 1))->Kind() == TComponentKind::RadioButton;
  if (!continues) style |= WS_GROUP | (TabStop ? WS_TABSTOP : 0);
  return style;
}

void TCheckBox::HandleCreated() { SendMessageW(Handle(), BM_SETCHECK, checked_ ? BST_CHECKED : BST_UNCHECKED, 0); }

// The window is asked first because an automatic radio button clears the others of its group by
// itself, and only the clicked one updates checked_ in CommandNotify.
bool TCheckBox::Checked() const {
  return Handle() ? SendMessageW(Handle(), BM_GETCHECK, 0, 0) == BST_CHECKED : checked_;
}

void TCheckBox::SetChecked(bool on) {
  if (on && Kind() == TComponentKind::RadioButton && Parent()) {
    // The others of the group go off: the radio buttons next to this one.
    const auto& siblings = Parent()->Children();
    auto me = std::find(siblings.begin(), siblings.end(), this);
    // Both ends grow outwards until another kind of control or the end of the children stops them.
    // With check box, radio A, B, C, group box and this being B, they stop at A and C.
    auto first = me, last = me;
    while (first != siblings.begin() && (*(first - 1))->Kind() == TComponentKind::RadioButton) --first;
    while (last + 1 != siblings.end() && (*(last + 1))->Kind() == TComponentKind::RadioButton) ++last;
    // The range includes last. These calls pass false, so they skip the search above and go no
    // deeper.
    for (auto it = first; it <= last; ++it)
      if (*it != this) static_cast<TCheckBox*>(*it)->SetChecked(false);
  }
  checked_ = on;
  // BM_SETCHECK sends no BN_CLICKED, so OnClick does not run for a state set by code.
  if (Handle()) SendMessageW(Handle(), BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
}

bool TCheckBox::CommandNotify(WORD code) {
  if (code != BN_CLICKED) return false;
  // An automatic button has already switched itself when BN_CLICKED arrives, so the window holds
  // the new state.
  checked_ = Checked();
  if (OnClick) OnClick(*this);
  return true;
}

// --- TGroupBox, TStaticText

TGroupBox::TGroupBox(std::wstring name, TComponent* owner, TControl* parent)
    : TWinControl(std::move(name), TComponentKind::GroupBox, owner, parent) {
  TabStop = false;
}

// The base style is not used, so the box gets no tab stop whatever TabStop says, while WS_GROUP
// still ends a run of radio buttons before it.
DWORD TGroupBox::WindowStyle() const { return WS_CHILD | WS_CLIPSIBLINGS | WS_GROUP | BS_GROUPBOX; }

LRESULT TGroupBox::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  // A group box draws only its frame and caption; its inside, between the
  // controls it holds, is the face it stands on.
  if (msg == WM_ERASEBKGND) {
    auto dc = reinterpret_cast<HDC>(wp);
    RECT rc;
    GetClientRect(Handle(), &rc);
    FillRect(dc, &rc, BackgroundBrush(dc));
    return 1;
  }
  return TWinControl::HandleMessage(msg, wp, lp);
}

TStaticText::TStaticText(std::wstring name, TComponent* owner, TControl* parent)
    : TWinControl(std::move(name), TComponentKind::StaticText, owner, parent) {
  TabStop = false;
}

DWORD TStaticText::WindowStyle() const { return WS_CHILD | WS_CLIPSIBLINGS | SS_LEFT | SS_NOPREFIX; }

// --- TEdit

TEdit::TEdit(std::wstring name, TComponent* owner, TControl* parent, TComponentKind kind)
    : TWinControl(std::move(name), kind, owner, parent) {
  RegisterProperty(L"Text", {TPropKind::String, [this] { return TPropValue(Text()); },
                             [this](const TPropValue& v) {
                               if (auto s = std::get_if<std::wstring>(&v)) SetText(*s);
                             }});
}

DWORD TEdit::WindowStyle() const {
  return TWinControl::WindowStyle() | ES_AUTOHSCROLL | (ReadOnly ? ES_READONLY : 0);
}

std::wstring TEdit::Text() const { return Handle() ? WindowText(Handle()) : Caption(); }

void TEdit::SetText(const std::wstring& text) {
  StoreCaption(text);
  // A one-line edit sends EN_CHANGE for this as well, so OnChange can run for a text set by code,
  // not just for typing.
  if (Handle()) SetWindowTextW(Handle(), text.c_str());
}

void TEdit::SelectAll() {
  if (Handle()) SendMessageW(Handle(), EM_SETSEL, 0, -1);
}

bool TEdit::CommandNotify(WORD code) {
  if (code != EN_CHANGE) return false;
  StoreCaption(WindowText(Handle()));
  if (OnChange) OnChange(*this);
  return true;
}

LRESULT TEdit::DialogCode(LRESULT standard) { return WantReturns ? standard | DLGC_WANTALLKEYS : standard; }

// --- TComboBox

TComboBox::TComboBox(std::wstring name, TComponent* owner, TControl* parent, TComboStyle style)
    : TWinControl(std::move(name), TComponentKind::ComboBox, owner, parent), style_(style) {
  RegisterItems(*this, [this] { return items_.Text; }, [this](const std::vector<std::wstring>& l) { SetItems(l); });
  RegisterProperty(L"Text", {TPropKind::String, [this] { return TPropValue(Text()); },
                             [this](const TPropValue& v) {
                               if (auto s = std::get_if<std::wstring>(&v)) SetText(*s);
                             }});
}

DWORD TComboBox::WindowStyle() const {
  return TWinControl::WindowStyle() | WS_VSCROLL | CBS_AUTOHSCROLL |
         (style_ == TComboStyle::DropDown ? CBS_DROPDOWN : CBS_DROPDOWNLIST);
}

TRect TComboBox::WindowBounds() const {
  // Without version 6 of the common controls the window's height is the
  // height of the dropped-down list too.
  TRect r = Bounds();
  // The default DropDownCount of 8 adds 8 * 16 + 4 = 132 pixels. Bounds() keeps the closed size.
  r.Bottom += DropDownCount * 16 + 4;
  return r;
}

void TComboBox::HandleCreated() {
  SendMessageW(Handle(), CB_SETMINVISIBLE, WPARAM(DropDownCount), 0);
  LoadItems();
  COMBOBOXINFO info{sizeof(info)};
  if (style_ == TComboStyle::DropDown && GetComboBoxInfo(Handle(), &info) && info.hwndItem && info.hwndItem != Handle()) {
    // The keys typed into the combo box go to its edit: watch them there.
    edit_ = info.hwndItem;
    // EditProc gets this object back as ref, so the object must live as long as the edit window or
    // the subclass.
    SetWindowSubclass(edit_, EditProc, kComboEditSubclassId, reinterpret_cast<DWORD_PTR>(this));
  }
}

void TComboBox::LoadItems() {
  HWND h = Handle();
  SendMessageW(h, CB_RESETCONTENT, 0, 0);
  for (size_t i = 0; i < items_.Text.size(); ++i) {
    LRESULT at = SendMessageW(h, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(items_.Text[i].c_str()));
    if (at >= 0) SendMessageW(h, CB_SETITEMDATA, WPARAM(at), LPARAM(items_.Data[i]));
  }
  // The selection has to go first: CB_SETCURSEL puts the selected line into the edit, or clears it
  // for -1, and would overwrite a free text set before it.
  SendMessageW(h, CB_SETCURSEL, WPARAM(itemIndex_), 0);
  if (style_ == TComboStyle::DropDown) SetWindowTextW(h, text_.c_str());
}

// Sees the inner edit's messages before the edit does and raises the combo box's key and focus
// events from them. A break passes the message on, a return 0 swallows it. After an exception from
// a handler the message still goes on.
LRESULT CALLBACK TComboBox::EditProc(HWND w, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR ref) {
  auto* self = reinterpret_cast<TComboBox*>(ref);
  // Focus moving between the edit and the rest of the combo box is neither entering nor leaving.
  // In the focus messages wp is the other window; null counts as outside.
  auto inCombo = [self](HWND other) { return other && (other == self->Handle() || IsChild(self->Handle(), other)); };
  try {
    switch (msg) {
      case WM_NCDESTROY:
        RemoveWindowSubclass(w, EditProc, kComboEditSubclassId);
        if (self->edit_ == w) self->edit_ = nullptr;
        break;
      case WM_GETDLGCODE:
        // Windows asks the window with the focus, which is the edit, so the combo box's rule has
        // to be applied here too.
        return self->DialogCode(DefSubclassProc(w, msg, wp, lp));
      case WM_KEYDOWN:
      case WM_SYSKEYDOWN:
        if (self->OnKeyDown) {
          WORD key = WORD(wp);
          self->OnKeyDown(*self, key, TShiftState::Current());
          // A handler swallows the key by setting it to 0. Any other change to it is not passed
          // on: the edit still gets the original wp.
          if (key == 0) return 0;
        }
        break;
      case WM_CHAR:
        if (self->OnKeyPress) {
          wchar_t ch = wchar_t(wp);
          self->OnKeyPress(*self, ch);
          if (ch == 0) return 0;
          // Unlike a key, a changed character is passed on: a handler that turns 'a' into 'A'
          // makes the edit insert 'A'.
          wp = ch;
        }
        break;
      case WM_SETFOCUS:
        if (!inCombo(reinterpret_cast<HWND>(wp)) && self->OnEnter) self->OnEnter(*self);
        break;
      case WM_KILLFOCUS:
        if (!inCombo(reinterpret_cast<HWND>(wp)) && self->OnExit) self->OnExit(*self);
        break;
      default:
        break;
    }
  } catch (const std::exception& e) {
    Application().HandleException(e);
  }
  return DefSubclassProc(w, msg, wp, lp);
}

int TItems::Insert(int index, const std::wstring& text, std::intptr_t data, int& selected) {
  index = std::clamp(index, 0, Count());
  Text.insert(Text.begin() + index, text);
  Data.insert(Data.begin() + index, data);
  if (selected >= index) ++selected;
  return index;
}

bool TItems::Erase(int index, int& selected) {
  if (index < 0 || index >= Count()) return false;
  Text.erase(Text.begin() + index);
  Data.erase(Data.begin() + index);
  if (selected == index) selected = -1;
  else if (selected > index) --selected;
  return true;
}

int TComboBox::AddItem(const std::wstring& text, std::intptr_t data) {
  InsertItem(ItemCount(), text, data);
  return ItemCount() - 1;
}

void TComboBox::InsertItem(int index, const std::wstring& text, std::intptr_t data) {
  // The clamped index comes back, so the window inserts at the same place as items_.
  index = items_.Insert(index, text, data, itemIndex_);
  if (!Handle()) return;
  LRESULT at = SendMessageW(Handle(), CB_INSERTSTRING, WPARAM(index), reinterpret_cast<LPARAM>(text.c_str()));
  if (at >= 0) SendMessageW(Handle(), CB_SETITEMDATA, WPARAM(at), LPARAM(data));
}

void TComboBox::DeleteItem(int index) {
  if (items_.Erase(index, itemIndex_) && Handle()) SendMessageW(Handle(), CB_DELETESTRING, WPARAM(index), 0);
}

void TComboBox::ClearItems() {
  items_ = {};
  itemIndex_ = -1;
  if (Handle()) SendMessageW(Handle(), CB_RESETCONTENT, 0, 0);
}

int TComboBox::IndexOf(const std::wstring& text) const {
  for (int i = 0; i < ItemCount(); ++i)
    if (SameText(items_.Text[size_t(i)], text)) return i;
  return -1;
}

// Data and selection go by position, so translated lines keep theirs: data 7, 8, 9 with two new
// lines becomes 7, 8, and added lines get 0. A selected index past the new end becomes -1.
void TComboBox::SetItems(const std::vector<std::wstring>& lines) {
  // Selection and text are read before the change, because LoadItems empties the window and a
  // DropDownList finds its text in items_.
  const int keep = ItemIndex();
  const std::wstring text = Text();
  items_.Data.resize(lines.size(), 0);
  items_.Text = lines;
  itemIndex_ = keep < ItemCount() ? keep : -1;
  if (style_ == TComboStyle::DropDown) text_ = text;
  if (Handle()) LoadItems();
}

int TComboBox::ItemIndex() const {
  return Handle() ? int(SendMessageW(Handle(), CB_GETCURSEL, 0, 0)) : itemIndex_;
}

// An index out of range clears the selection. CB_SETCURSEL sends no CBN_SELCHANGE, so a selection
// made by code does not run OnSelect.
void TComboBox::SetItemIndex(int index) {
  itemIndex_ = index >= 0 && index < ItemCount() ? index : -1;
  if (style_ == TComboStyle::DropDown && itemIndex_ >= 0) text_ = items_.Text[size_t(itemIndex_)];
  if (Handle()) SendMessageW(Handle(), CB_SETCURSEL, WPARAM(itemIndex_), 0);
}

std::wstring TComboBox::Text() const {
  if (style_ == TComboStyle::DropDown) return Handle() ? WindowText(Handle()) : text_;
  const int i = ItemIndex();
  return i >= 0 && i < ItemCount() ? items_.Text[size_t(i)] : std::wstring();
}

void TComboBox::SetText(const std::wstring& text) {
  if (style_ == TComboStyle::DropDownList) {
    SetItemIndex(IndexOf(text));
    return;
  }
  text_ = text;
  if (Handle()) SetWindowTextW(Handle(), text.c_str());
}

bool TComboBox::CommandNotify(WORD code) {
  switch (code) {
    case CBN_SELCHANGE:
      itemIndex_ = int(SendMessageW(Handle(), CB_GETCURSEL, 0, 0));
      if (style_ == TComboStyle::DropDown && itemIndex_ >= 0) text_ = items_.Text.at(size_t(itemIndex_));
      // Choosing a line runs both events, OnSelect first; typing runs only OnChange.
      if (OnSelect) OnSelect(*this);
      if (OnChange) OnChange(*this);
      return true;
    case CBN_EDITCHANGE:
      text_ = WindowText(Handle());
      if (OnChange) OnChange(*this);
      return true;
    case CBN_DROPDOWN:
      if (OnDropDown) OnDropDown(*this);
      return true;
    default:
      return false;
  }
}

bool TComboBox::DroppedDown() const { return Handle() && SendMessageW(Handle(), CB_GETDROPPEDSTATE, 0, 0); }

LRESULT TComboBox::DialogCode(LRESULT standard) {
  // An open list takes Enter and Escape itself, to close.
  return WantReturns || DroppedDown() ? standard | DLGC_WANTALLKEYS : standard;
}

// --- TListBox

TListBox::TListBox(std::wstring name, TComponent* owner, TControl* parent, TListBoxStyle style)
    : TWinControl(std::move(name), TComponentKind::ListBox, owner, parent), style_(style) {
  RegisterItems(*this, [this] { return items_.Text; }, [this](const std::vector<std::wstring>& l) { SetItems(l); });
}

DWORD TListBox::WindowStyle() const {
  // Without LBS_NOTIFY the list would not report selections and double clicks, and CommandNotify
  // would have nothing to act on.
  DWORD s = TWinControl::WindowStyle() | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT;
  // Owner-drawn lines keep their text, so that accessibility clients and
  // type-ahead still find it.
  if (style_ == TListBoxStyle::OwnerDrawFixed) s |= LBS_OWNERDRAWFIXED | LBS_HASSTRINGS;
  return s;
}

void TListBox::HandleCreated() {
  // Windows asks for the height with WM_MEASUREITEM while the window is still being made, which
  // may be too early for MeasureItem to answer, so it is set again here.
  if (style_ == TListBoxStyle::OwnerDrawFixed) SendMessageW(Handle(), LB_SETITEMHEIGHT, 0, ItemHeight);
  LoadItems();
}

void TListBox::LoadItems() {
  HWND h = Handle();
  TRedrawGuard hold(*this);
  SendMessageW(h, LB_RESETCONTENT, 0, 0);
  for (size_t i = 0; i < items_.Text.size(); ++i) {
    LRESULT at = SendMessageW(h, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(items_.Text[i].c_str()));
    if (at >= 0) SendMessageW(h, LB_SETITEMDATA, WPARAM(at), LPARAM(items_.Data[i]));
  }
  SendMessageW(h, LB_SETCURSEL, WPARAM(itemIndex_), 0);
}

int TListBox::AddItem(const std::wstring& text, std::intptr_t data) {
  items_.Insert(ItemCount(), text, data, itemIndex_);
  if (Handle()) {
    LRESULT at = SendMessageW(Handle(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    if (at >= 0) SendMessageW(Handle(), LB_SETITEMDATA, WPARAM(at), LPARAM(data));
  }
  return ItemCount() - 1;
}

void TListBox::DeleteItem(int index) {
  if (items_.Erase(index, itemIndex_) && Handle()) SendMessageW(Handle(), LB_DELETESTRING, WPARAM(index), 0);
}

void TListBox::ClearItems() {
  items_ = {};
  itemIndex_ = -1;
  if (Handle()) SendMessageW(Handle(), LB_RESETCONTENT, 0, 0);
}

void TListBox::SetItems(const std::vector<std::wstring>& lines) {
  const int keep = ItemIndex();
  items_.Data.resize(lines.size(), 0);
  items_.Text = lines;
  itemIndex_ = keep < ItemCount() ? keep : -1;
  if (Handle()) LoadItems();
}

void TListBox::SetItemText(int index, const std::wstring& text) {
  if (index < 0 || index >= ItemCount()) return;
  items_.Text[size_t(index)] = text;
  if (!Handle()) return;
  // A list box has no message that replaces a line's text, so the line is deleted and inserted
  // again. That loses its data and, if it was selected, the selection. Both are put back, so the
  // selection must be read before the delete.
  const int selected = ItemIndex();
  SendMessageW(Handle(), LB_DELETESTRING, WPARAM(index), 0);
  SendMessageW(Handle(), LB_INSERTSTRING, WPARAM(index), reinterpret_cast<LPARAM>(text.c_str()));
  SendMessageW(Handle(), LB_SETITEMDATA, WPARAM(index), LPARAM(items_.Data[size_t(index)]));
  if (selected == index) SendMessageW(Handle(), LB_SETCURSEL, WPARAM(index), 0);
}

int TListBox::ItemIndex() const {
  return Handle() ? int(SendMessageW(Handle(), LB_GETCURSEL, 0, 0)) : itemIndex_;
}

void TListBox::SetItemIndex(int index) {
  itemIndex_ = index >= 0 && index < ItemCount() ? index : -1;
  if (Handle()) SendMessageW(Handle(), LB_SETCURSEL, WPARAM(itemIndex_), 0);
}

int TListBox::ItemAtPos(TPoint p) const {
  if (!Handle()) return -1;
  LRESULT r = SendMessageW(Handle(), LB_ITEMFROMPOINT, 0, MAKELPARAM(p.X, p.Y));
  if (HIWORD(r)) return -1; // outside every item
  const int i = LOWORD(r);
  return i < ItemCount() ? i : -1;
}

TRect TListBox::ItemRect(int index) const {
  RECT rc{};
  if (Handle()) SendMessageW(Handle(), LB_GETITEMRECT, WPARAM(index), reinterpret_cast<LPARAM>(&rc));
  return FromRECT(rc);
}

bool TListBox::CommandNotify(WORD code) {
  switch (code) {
    case LBN_SELCHANGE:
      // The arrow keys send LBN_SELCHANGE as well, so OnClick also runs when the selection moves
      // by keyboard.
      itemIndex_ = ItemIndex();
      if (OnClick) OnClick(*this);
      return true;
    case LBN_DBLCLK:
      if (OnDblClick) OnDblClick(*this);
      return true;
    default:
      return false;
  }
}

bool TListBox::MeasureItem(MEASUREITEMSTRUCT& mis) {
  mis.itemHeight = UINT(ItemHeight);
  return true;
}

bool TListBox::DrawItem(const DRAWITEMSTRUCT& dis) {
  const int index = int(dis.itemID);
  // For an empty list that has the focus Windows sends an itemID of -1, which names no line, so
  // there is nothing to draw.
  if (index < 0 || index >= ItemCount()) return true;
  const TRect r = FromRECT(dis.rcItem);
  const TOwnerDrawState state{(dis.itemState & ODS_SELECTED) != 0, (dis.itemState & ODS_FOCUS) != 0,
                              (dis.itemState & ODS_DISABLED) != 0};
  if (OnDrawItem) {
    // The handler draws the whole line, selection and focus included; nothing below runs after it.
    OnDrawItem(*this, index, dis.hDC, r, state);
    return true;
  }
  FillSolid(dis.hDC, r, state.Selected ? GetSysColor(COLOR_HIGHLIGHT) : Color().value_or(GetSysColor(COLOR_WINDOW)));
  PaintText(dis.hDC, {r.Left + 2, r.Top, r.Right, r.Bottom}, ItemText(index),
            state.Selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : Font().Color.value_or(GetSysColor(COLOR_WINDOWTEXT)),
            DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
  if (state.Focused) {
    RECT rc = dis.rcItem;
    // DrawFocusRect inverts the pixels under it, so it has to come after the fill and the text; a
    // second call on the same place would remove it.
    DrawFocusRect(dis.hDC, &rc);
  }
  return true;
}
