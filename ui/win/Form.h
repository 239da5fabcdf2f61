#pragma once
// A top-level form: a window of its own registered class, with the creation,
// show, close-query, close and destroy events of a form library, modal
// showing, the dialog keys (Tab, arrows, Enter, Escape), shortcuts, help and
// the answer to an application-wide skin change.
#include <functional>
#include <vector>

#include "ui/Modal.h"
#include "ui/win/Control.h"
#include "ui/win/Tooltip.h"

class TButton;

enum class TBorderStyle { None, Single, Sizeable, Dialog, ToolWindow, SizeToolWindow };

// A key with modifiers that runs a handler wherever the focus is in a form.
struct TShortCut {
  WORD Key = 0;
  TShiftState Shift;
  std::function<void()> Handler;
};

class TForm : public TControl {
public:
  // className: the window class name other programs find the form by.
  TForm(std::wstring name, std::wstring className);
  ~TForm() override;

  const std::wstring& ClassName() const { return className_; }
  TBorderStyle BorderStyle = TBorderStyle::Sizeable;
  bool StayOnTop = false;
  bool ToolWindow = false; // no task button of its own
  bool VisibleOnRun = false; // the main form: shown when the message loop starts
  // The window that owns this one; the application window when null, no
  // owner at all when Unowned.
  HWND OwnerWindow = nullptr;
  bool Unowned = false;
  bool Layered = false;
  // Tab and the arrow keys move the focus, Enter presses the default button
  // and Escape the cancel button. A form whose controls want those keys
  // themselves (a file list) turns this off.
  bool DialogKeys = true;

  void SetCaption(const std::wstring& text) override;
  void Show();
  void Hide();
  void SetVisible(bool v) override;
  // Asks FormCloseQuery, then FormClose; the main form's close ends the
  // program, a modal form's close ends the dialog with Cancel.
  void Close();
  bool Closing() const { return closing_; }

  // Shows the form as a dialog: its owner ignores input, a message loop of
  // its own runs until a modal result is set (a button with one, Enter,
  // Escape, Close) and the form agrees to close. Returns the result.
  TModalResult ShowModal();
  bool Modal() const { return modal_; }
  TModalResult ModalResult = TModalResult::None;

  // Runs handler when the key with exactly these modifiers is pressed in
  // the form (before any control sees it).
  void AddShortCut(WORD key, TShiftState shift, std::function<void()> handler);
  // Called by the application's message loop for a key message of one of
  // the form's windows; true when the message has been handled.
  bool PreTranslateKey(MSG& m);

  // The skin was changed (TApplication::NotifySkinChanged): the form takes
  // the new looks. The default realigns and redraws the form.
  virtual void SkinChanged(const std::wstring& skinName);

  // Shared skin data of all skinned forms.
  static TSkinData& SharedSkin();

  // Timers register here; WM_TIMER finds them by id.
  UINT_PTR AddTimer(TTimer* t);
  void RemoveTimer(TTimer* t);

  // Creates the window and its controls, then runs FormCreate.
  void Create();
  // Runs FormDestroy once, while the derived form still exists; the owner
  // calls it before deleting the form.
  void Release();
  // The form's tooltip for its controls' hints.
  TTooltip& Hints() { return hints_; }
  // The tooltip's window, made on first use.
  HWND TooltipWindow();
  HWND ExistingTooltipWindow() const { return hints_.Handle(); }

  // The default and cancel buttons of the form (Enter and Escape); null if none.
  TButton* DefaultButton() const;
  TButton* CancelButton() const;

protected:
  virtual void FormCreate() {}
  virtual void FormShow() {}
  virtual bool FormCloseQuery() { return true; }
  virtual void FormClose(TCloseAction& action) { (void)action; }
  virtual void FormDestroy() {}

  const wchar_t* WindowClassName() const override { return className_.c_str(); }
  DWORD WindowStyle() const override;
  DWORD WindowExStyle() const override;
  HWND ParentWindow() const override;
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;
  // The face only: a form's caption belongs in its title bar.
  void Paint(HDC dc, const TRect& client) override;

private:
  void NextControl(WPARAM wp, LPARAM lp);
  void Activated(bool active);
  // What to do once Close has run FormClose: free, hide, minimize.
  void FinishClose(TCloseAction action);

  std::wstring className_;
  TTooltip hints_;
  std::vector<TTimer*> timers_;
  std::vector<TShortCut> shortCuts_;
  UINT_PTR nextTimerId_ = 100;
  HWND lastFocus_ = nullptr;
  bool closing_ = false;
  bool destroyed_ = false;
  bool modal_ = false;
};
