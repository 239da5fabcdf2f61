#pragma once
// The task buttons on screen: one skinned speed button per entry of the
// task button model, children of the taskbar's tbApplButtons. The model
// decides; this class makes, changes and destroys the controls and measures
// their text.
#include <windows.h>

#include <memory>
#include <vector>

#include "taskbar/TaskButtons.h"
#include "ui/win/Control.h"

// Other programs' windows as the task button rules ask about them. Nothing
// here sends a message to the window or waits for its program.
class TWinTaskWindows : public ITaskWindows {
public:
  bool Exists(TWnd w) override;
  std::uint32_t Style(TWnd w) override;
  std::uint32_t ExStyle(TWnd w) override;
  bool IsVisible(TWnd w) override;
  TWnd Owner(TWnd w) override;
  TWnd Parent(TWnd w) override;
  std::intptr_t UserData(TWnd w) override;
  std::wstring Caption(TWnd w) override;
  bool IsMinimized(TWnd w) override;
  void Restore(TWnd w) override;
  void Minimize(TWnd w) override;
  void BringToTop(TWnd w) override;
};

inline HWND ToHWND(TWnd w) { return reinterpret_cast<HWND>(w); }
inline TWnd ToWnd(HWND w) { return reinterpret_cast<TWnd>(w); }

// The glyph of a window's task button: the small icon of the window's class,
// else the first small icon of its program's executable, else the icon of the
// executable's file type (none when fileTypeIcon is false). Never sends the
// window a message.
TIcon TaskWindowIcon(HWND w, bool fileTypeIcon = true);

// Whether a window is an application window by the task button rule.
bool IsTaskWindow(HWND w);

class TTaskButtonBar : public ITaskButtonView {
public:
  TTaskButtonBar(TComponent* owner, TControl* bar);
  ~TTaskButtonBar() override;

  TTaskButtons& Model() { return model_; }
  const TTaskButtons& Model() const { return model_; }
  // Lays the row out on the bar's current width.
  void Layout();
  // Text colours of normal and active buttons (set with each skin).
  void SetTextColors(TColor normal, TColor active);
  // The windows of all buttons, in button order.
  std::vector<HWND> Windows() const;
  // While the bar is not yet seen, a button whose program has no icon of its
  // own waits for its file-type icon: the first look-up of one builds the
  // shell's image lists, which costs the start a good part of its time and
  // memory. FillFileTypeIcons gives them theirs and ends the waiting.
  void DeferFileTypeIcons() { deferFileTypeIcons_ = true; }
  void FillFileTypeIcons();

  // ITaskButtonView
  void ButtonAdded(std::size_t index) override;
  void ButtonRemoved(std::size_t index) override;
  void ButtonChanged(std::size_t index) override;
  int TextWidth(std::size_t index, std::wstring_view text) override;

private:
  class TTaskButtonControl;
  void Apply(std::size_t index);

  TComponent* owner_;
  TControl* bar_;
  TWinTaskWindows windows_;
  TTaskButtons model_{windows_, *this};
  std::vector<std::unique_ptr<TTaskButtonControl>> controls_;
  TMemDC measure_;
  TColor normalColor_, activeColor_;
  bool deferFileTypeIcons_ = false;
};
