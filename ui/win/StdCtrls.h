#pragma once
// The platform's standard controls as components: push, check and radio
// buttons, group box, static text, edit, combo box and list box. Each wraps
// a window of the system class, subclassed, so that its messages and the
// notifications it sends its parent reach this object. Texts that a language
// file may replace are properties: Caption for buttons, Text for edits,
// Items for the lines of list and combo boxes.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ui/Modal.h"
#include "ui/win/Control.h"

// A platform control. Tab walks through those with TabStop set.
class TWinControl : public TControl {
public:
  TWinControl(std::wstring name, TComponentKind kind, TComponent* owner, TControl* parent);
  bool TabStop = true; // set before the window is made
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

protected:
  bool IsNative() const override { return true; }
  DWORD WindowStyle() const override;
  // Extra DLGC_* flags for WM_GETDLGCODE (the keys the control keeps from
  // the dialog keys).
  virtual LRESULT DialogCode(LRESULT standard) { return standard; }
};

// A push button. Clicking it runs OnClick and, if it has a modal result,
// ends its modal form with that result.
class TButton : public TWinControl {
public:
  TButton(std::wstring name, TComponent* owner, TControl* parent);
  // Pressed by Enter anywhere in the form.
  bool Default() const { return default_; }
  void SetDefault(bool on);
  // Pressed by Escape anywhere in the form.
  bool Cancel = false;
  TModalResult ModalResult = TModalResult::None;
  // As if the user had clicked it.
  void Click();

protected:
  const wchar_t* WindowClassName() const override { return L"BUTTON"; }
  DWORD WindowStyle() const override;
  bool CommandNotify(WORD code) override;
  LRESULT DialogCode(LRESULT standard) override;

private:
  bool default_ = false;
};

// A check box (Checked) or a radio button; radio buttons that follow each
// other on one parent form a group, of which one is checked.
class TCheckBox : public TWinControl {
public:
  TCheckBox(std::wstring name, TComponent* owner, TControl* parent, TComponentKind kind = TComponentKind::CheckBox);
  bool Checked() const;
  void SetChecked(bool on);

protected:
  const wchar_t* WindowClassName() const override { return L"BUTTON"; }
  DWORD WindowStyle() const override;
  void HandleCreated() override;
  bool CommandNotify(WORD code) override;

private:
  bool checked_ = false;
};

class TRadioButton : public TCheckBox {
public:
  TRadioButton(std::wstring name, TComponent* owner, TControl* parent)
      : TCheckBox(std::move(name), owner, parent, TComponentKind::RadioButton) {}
};

// A group box: a captioned frame round other controls.
class TGroupBox : public TWinControl {
public:
  TGroupBox(std::wstring name, TComponent* owner, TControl* parent);
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

protected:
  const wchar_t* WindowClassName() const override { return L"BUTTON"; }
  DWORD WindowStyle() const override;
  DWORD WindowExStyle() const override { return WS_EX_CONTROLPARENT; }
};

// Static text of the platform (its own labels are TLabel).
class TStaticText : public TWinControl {
public:
  TStaticText(std::wstring name, TComponent* owner, TControl* parent);

protected:
  const wchar_t* WindowClassName() const override { return L"STATIC"; }
  DWORD WindowStyle() const override;
};

// A one-line edit box.
class TEdit : public TWinControl {
public:
  TEdit(std::wstring name, TComponent* owner, TControl* parent, TComponentKind kind = TComponentKind::Edit);
  std::wstring Text() const;
  void SetText(const std::wstring& text);
  void SelectAll();
  bool ReadOnly = false; // set before the window is made
  bool Border = true;    // set before the window is made
  // Enter and Escape reach the edit (OnKeyPress) instead of the form's
  // default and cancel buttons: an in-place editor.
  bool WantReturns = false;
  std::function<void(TEdit&)> OnChange;

protected:
  const wchar_t* WindowClassName() const override { return L"EDIT"; }
  DWORD WindowStyle() const override;
  DWORD WindowExStyle() const override { return Border ? WS_EX_CLIENTEDGE : 0; }
  bool CommandNotify(WORD code) override;
  LRESULT DialogCode(LRESULT standard) override;
};

// Lines of text with an integer of data each (list and combo boxes share it).
struct TItems {
  std::vector<std::wstring> Text;
  std::vector<std::intptr_t> Data;

  int Count() const { return int(Text.size()); }
  // Inserts at index (clamped to the ends); the selected index follows its line.
  int Insert(int index, const std::wstring& text, std::intptr_t data, int& selected);
  // False when index is out of range; a removed selection becomes -1.
  bool Erase(int index, int& selected);
};

enum class TComboStyle { DropDown, DropDownList };

// A combo box: a list that drops down under an edit (DropDown, the text is
// free) or under a fixed field (DropDownList).
class TComboBox : public TWinControl {
public:
  TComboBox(std::wstring name, TComponent* owner, TControl* parent, TComboStyle style = TComboStyle::DropDownList);
  TComboStyle Style() const { return style_; }

  int ItemCount() const { return int(items_.Text.size()); }
  const std::wstring& ItemText(int index) const { return items_.Text.at(std::size_t(index)); }
  std::intptr_t ItemData(int index) const { return items_.Data.at(std::size_t(index)); }
  int AddItem(const std::wstring& text, std::intptr_t data = 0);
  void InsertItem(int index, const std::wstring& text, std::intptr_t data = 0);
  void DeleteItem(int index);
  void ClearItems();
  // The first item with that text, ignoring case; -1 if none.
  int IndexOf(const std::wstring& text) const;
  void SetItems(const std::vector<std::wstring>& lines);

  int ItemIndex() const;
  void SetItemIndex(int index);
  // The edit's text (DropDown) or the selected item's (DropDownList).
  std::wstring Text() const;
  void SetText(const std::wstring& text);
  // Height of the list when it drops down, in items.
  int DropDownCount = 8;
  // Enter and Escape reach OnKeyDown and OnKeyPress (a run box).
  bool WantReturns = false;

  std::function<void(TComboBox&)> OnChange;   // the text or the selection changed
  std::function<void(TComboBox&)> OnSelect;   // an item was chosen from the list
  std::function<void(TComboBox&)> OnDropDown; // the list is about to drop down

protected:
  const wchar_t* WindowClassName() const override { return L"COMBOBOX"; }
  DWORD WindowStyle() const override;
  TRect WindowBounds() const override;
  void HandleCreated() override;
  bool CommandNotify(WORD code) override;
  LRESULT DialogCode(LRESULT standard) override;

private:
  static LRESULT CALLBACK EditProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
  void LoadItems();
  bool DroppedDown() const;
  TComboStyle style_;
  TItems items_;
  std::wstring text_;
  int itemIndex_ = -1;
  HWND edit_ = nullptr;
};

// The states of an item being drawn by its owner.
struct TOwnerDrawState {
  bool Selected = false, Focused = false, Disabled = false;
};

enum class TListBoxStyle { Standard, OwnerDrawFixed };

// A list box; owner-drawn with items of one fixed height where the caller
// draws them (OnDrawItem; the text stays in the list for accessibility).
class TListBox : public TWinControl {
public:
  TListBox(std::wstring name, TComponent* owner, TControl* parent, TListBoxStyle style = TListBoxStyle::Standard);
  TListBoxStyle Style() const { return style_; }
  int ItemHeight = 16; // of an owner-drawn list; set before the window is made
  bool Border = true;  // set before the window is made

  int ItemCount() const { return int(items_.Text.size()); }
  const std::wstring& ItemText(int index) const { return items_.Text.at(std::size_t(index)); }
  std::intptr_t ItemData(int index) const { return items_.Data.at(std::size_t(index)); }
  int AddItem(const std::wstring& text, std::intptr_t data = 0);
  void DeleteItem(int index);
  void ClearItems();
  void SetItems(const std::vector<std::wstring>& lines);
  void SetItemText(int index, const std::wstring& text);

  int ItemIndex() const;
  void SetItemIndex(int index);
  // The item under a point of the client area; -1 if none.
  int ItemAtPos(TPoint p) const;
  TRect ItemRect(int index) const;

  std::function<void(TListBox&, int index, HDC dc, const TRect& rect, TOwnerDrawState state)> OnDrawItem;

protected:
  const wchar_t* WindowClassName() const override { return L"LISTBOX"; }
  DWORD WindowStyle() const override;
  DWORD WindowExStyle() const override { return Border ? WS_EX_CLIENTEDGE : 0; }
  void HandleCreated() override;
  bool CommandNotify(WORD code) override;
  bool DrawItem(const DRAWITEMSTRUCT& dis) override;
  bool MeasureItem(MEASUREITEMSTRUCT& mis) override;

private:
  void LoadItems();
  TListBoxStyle style_;
  TItems items_;
  int itemIndex_ = -1;
};
