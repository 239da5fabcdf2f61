#pragma once
// A top-level form: a window of its own registered class, with the creation,
// show, close-query, close and destroy events of a form library.
#include "ui/win/Control.h"

enum class TBorderStyle { None, Single, Sizeable, Dialog, ToolWindow, SizeToolWindow };
enum class TCloseAction { None, Hide, Free, Minimize };

class TForm : public TControl {
public:
  // className: the window class name other programs find the form by.
  TForm(std::wstring name, std::wstring className);
  ~TForm() override;

  const std::wstring& ClassName() const { return className_; }
  TBorderStyle BorderStyle = TBorderStyle::Sizeable;
  bool StayOnTop = false;
  bool ToolWindow = false; // no task button of its own
  int HelpContext = 0;
  bool VisibleOnRun = false; // the main form: shown when the message loop starts
  // The window that owns this one; the application window when null, no
  // owner at all when Unowned.
  HWND OwnerWindow = nullptr;
  bool Unowned = false;
  bool Layered = false;

  void SetCaption(const std::wstring& text) override;
  void Show();
  void Hide();
  void SetVisible(bool v) override;
  // Asks FormCloseQuery, then FormClose; the main form's close ends the program.
  void Close();
  bool Closing() const { return closing_; }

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
  // The form's tooltip window for its controls' hints (made on first use).
  HWND TooltipWindow();
  HWND ExistingTooltipWindow() const { return tooltip_.get(); }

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
  std::wstring className_;
  TWindowHandle tooltip_;
  std::vector<TTimer*> timers_;
  UINT_PTR nextTimerId_ = 100;
  bool closing_ = false;
  bool destroyed_ = false;
};
