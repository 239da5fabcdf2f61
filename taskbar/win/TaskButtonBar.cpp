#include "taskbar/win/TaskButtonBar.h"

#include <shellapi.h>

#include <algorithm>

#include "shellintegration/win/ShellUtilsWin.h"
#include "taskbar/TaskTextColors.h"

bool TWinTaskWindows::Exists(TWnd w) { return IsWindow(ToHWND(w)); }
std::uint32_t TWinTaskWindows::Style(TWnd w) { return std::uint32_t(GetWindowLongW(ToHWND(w), GWL_STYLE)); }
std::uint32_t TWinTaskWindows::ExStyle(TWnd w) { return std::uint32_t(GetWindowLongW(ToHWND(w), GWL_EXSTYLE)); }
bool TWinTaskWindows::IsVisible(TWnd w) { return IsWindowVisible(ToHWND(w)); }
TWnd TWinTaskWindows::Owner(TWnd w) { return ToWnd(GetWindow(ToHWND(w), GW_OWNER)); }

TWnd TWinTaskWindows::Parent(TWnd w) {
  // GetParent answers the owner for owned pop-ups; the real parent of a
  // top-level window is the desktop.
  HWND p = GetAncestor(ToHWND(w), GA_PARENT);
  return p && p != GetDesktopWindow() ? ToWnd(p) : 0;
}

std::intptr_t TWinTaskWindows::UserData(TWnd w) { return GetWindowLongPtrW(ToHWND(w), GWLP_USERDATA); }

std::wstring TWinTaskWindows::Caption(TWnd w) {
  // InternalGetWindowText reads the stored text without a message, so a
  // hung program cannot stall the taskbar.
  wchar_t text[kMaxHintLength + 1];
  int n = InternalGetWindowText(ToHWND(w), text, int(std::size(text)));
  return std::wstring(text, n > 0 ? size_t(n) : 0);
}

bool TWinTaskWindows::IsMinimized(TWnd w) { return IsIconic(ToHWND(w)); }
void TWinTaskWindows::Restore(TWnd w) { ShowWindowAsync(ToHWND(w), SW_RESTORE); }
void TWinTaskWindows::Minimize(TWnd w) { ShowWindowAsync(ToHWND(w), SW_MINIMIZE); }

void TWinTaskWindows::BringToTop(TWnd w) { BringWindowForward(ToHWND(w)); }

TIcon TaskWindowIcon(HWND w, bool fileTypeIcon) {
  // The class's small icon is read from the window system, not asked of the
  // window (WM_GETICON would wait for a hung program). The handle belongs to
  // the window's class: the button keeps a copy of its own.
  if (HICON own = reinterpret_cast<HICON>(GetClassLongPtrW(w, GCLP_HICONSM)))
    if (HICON copy = CopyIcon(own)) return TIcon(copy);
  const std::wstring exe = GetWindowModuleName(w);
  if (!exe.empty()) {
    HICON small = nullptr;
    if (ExtractIconExW(exe.c_str(), 0, nullptr, &small, 1) > 0 && small) return TIcon(small);
  }
  // An executable without an icon of its own, or one that cannot be found
  // (the generic icon of an empty name).
  return fileTypeIcon ? GetShellIcon(exe, true) : TIcon();
}

bool IsTaskWindow(HWND w) {
  TWinTaskWindows windows;
  return IsTaskWindow(windows, ToWnd(w));
}

// A task button: a skinned speed button that owns its glyph.
class TTaskButtonBar::TTaskButtonControl : public TButtonControl {
public:
  TTaskButtonControl(TComponent* owner, TControl* parent)
      : TButtonControl(L"", owner, parent, TComponentKind::SkinSpeedButton, "resizebutton") {}
  TIcon Icon;
  bool WantsFileTypeIcon = false;
};

TTaskButtonBar::TTaskButtonBar(TComponent* owner, TControl* bar)
    : owner_(owner), bar_(bar), measure_(CreateCompatibleDC(nullptr)) {
  // Both fonts of the buttons are shared for the whole run; made now, they
  // do not show up later as handles that a burst of events left behind.
  TFontSpec font;
  GetSharedFont(font);
  font.Bold = true;
  GetSharedFont(font);
  TTaskTextColors c = kDefaultTaskTextColors;
  normalColor_ = c.Normal;
  activeColor_ = c.Active;
}

TTaskButtonBar::~TTaskButtonBar() = default;

void TTaskButtonBar::Layout() { model_.Layout(bar_->Width()); }

void TTaskButtonBar::SetTextColors(TColor normal, TColor active) {
  normalColor_ = normal;
  activeColor_ = active;
  for (size_t i = 0; i < controls_.size(); ++i) Apply(i);
}

std::vector<HWND> TTaskButtonBar::Windows() const {
  std::vector<HWND> list;
  for (const TTaskButton& b : model_.Buttons()) list.push_back(ToHWND(b.Window));
  return list;
}

void TTaskButtonBar::ButtonAdded(std::size_t index) {
  const TTaskButton& b = model_.Buttons()[index];
  auto c = std::make_unique<TTaskButtonControl>(owner_, bar_);
  c->Tag = int(b.Window); // window handles are 32-bit values on both platforms
  c->Margin = kTaskButtonMargin;
  c->Spacing = kTaskButtonSpacing;
  c->Icon = TaskWindowIcon(ToHWND(b.Window), !deferFileTypeIcons_);
  c->WantsFileTypeIcon = !c->Icon;
  c->Glyph = c->Icon.get();
  TTaskButtonControl* raw = c.get();
  c->OnMouseDown = [this, raw](TControl&, TMouseButton, TPoint) {
    auto it = std::find_if(controls_.begin(), controls_.end(), [raw](auto& p) { return p.get() == raw; });
    if (it != controls_.end()) model_.Click(size_t(it - controls_.begin()));
  };
  controls_.insert(controls_.begin() + std::ptrdiff_t(index), std::move(c));
  Apply(index);
  controls_[index]->CreateHandle();
}

void TTaskButtonBar::FillFileTypeIcons() {
  deferFileTypeIcons_ = false;
  for (std::size_t i = 0; i < controls_.size() && i < model_.Buttons().size(); ++i) {
    auto& c = controls_[i];
    if (!c->WantsFileTypeIcon) continue;
    c->WantsFileTypeIcon = false;
    c->Icon = TaskWindowIcon(ToHWND(model_.Buttons()[i].Window));
    c->Glyph = c->Icon.get();
    c->Invalidate();
  }
}

void TTaskButtonBar::ButtonRemoved(std::size_t index) {
  if (index < controls_.size()) controls_.erase(controls_.begin() + std::ptrdiff_t(index));
}

void TTaskButtonBar::ButtonChanged(std::size_t index) { Apply(index); }

void TTaskButtonBar::Apply(std::size_t index) {
  if (index >= controls_.size()) return;
  const TTaskButton& b = model_.Buttons()[index];
  TTaskButtonControl& c = *controls_[index];
  const int height = std::max(0, bar_->Height() - 2);
  c.SetBounds(b.Left, 1, b.Width, height);
  c.SetHint(b.Hint);
  c.Down = b.Down;
  c.ChangeFont([&](TFontSpec& f) { f.Bold = b.Active; });
  c.DefaultFontColor = b.Active ? activeColor_ : normalColor_;
  c.SetCaption(b.Caption);
  c.Invalidate();
}

int TTaskButtonBar::TextWidth(std::size_t index, std::wstring_view text) {
  if (index >= controls_.size() || !measure_) return 0;
  TSelectGuard font(measure_.get(), GetSharedFont(controls_[index]->Font()));
  SIZE size{};
  GetTextExtentPoint32W(measure_.get(), text.data(), int(text.size()), &size);
  return size.cx;
}
