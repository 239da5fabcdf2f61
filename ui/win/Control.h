#pragma once
// Windowed controls of the form library. Every control is a named component
// with a window of its own, placed by alignment or by explicit bounds. Two
// families share this class: controls we draw ourselves (a window class of
// ours, painted with a named skin look) and the platform's own controls
// (list box, edit, list view, ...; see StdCtrls.h), whose windows are
// subclassed so that their messages reach the same one handler. A parent
// hands the notifications its children send (WM_COMMAND, WM_NOTIFY,
// WM_DRAWITEM, WM_MEASUREITEM, WM_CTLCOLOR*) to the child's object.
#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/win/Handles.h"
#include "ui/AccessibleRole.h"
#include "ui/AlignLayout.h"
#include "ui/Component.h"
#include "ui/Skin.h"
#include "ui/Suspend.h"

class TForm;
class TPopupMenu;

struct TFontSpec {
  std::wstring Name = L"Arial";
  int Size = 8; // points
  bool Bold = false;
  std::optional<TColor> Color; // text colour; none: the look's or the system's
  friend bool operator==(const TFontSpec&, const TFontSpec&) = default;
};

// Fonts shared by all controls; they live until the program ends.
HFONT GetSharedFont(const TFontSpec& spec);

// The face colour of a control that has none of its own and no parent.
constexpr TColor kDefaultFaceColor = RGBColor(212, 208, 200);

enum class TMouseButton { Left, Right, Middle };

// Modifier keys held with a key or a click.
struct TShiftState {
  bool Shift = false, Ctrl = false, Alt = false;
  static TShiftState Current();
  friend bool operator==(const TShiftState&, const TShiftState&) = default;
};

class TControl : public TComponent {
public:
  TControl(std::wstring name, TComponentKind kind, TComponent* owner, TControl* parent);
  ~TControl() override;

  HWND Handle() const { return handle_; }
  TControl* Parent() const { return parent_; }
  const std::vector<TControl*>& Children() const { return children_; }
  TForm* OwnerForm() const;
  // The control whose window this is; null for windows that are not ours
  // (also for windows of other processes, whatever they claim).
  static TControl* FromHandle(HWND w);

  // Placement. Bounds are relative to the parent's client area (to the screen
  // for forms).
  TAlign Align() const { return align_; }
  void SetAlign(TAlign align);
  void SetBounds(int left, int top, int width, int height);
  const TRect& Bounds() const { return bounds_; }
  int Left() const { return bounds_.Left; }
  int Top() const { return bounds_.Top; }
  int Width() const { return bounds_.Width(); }
  int Height() const { return bounds_.Height(); }
  void SetWidth(int w) { SetBounds(bounds_.Left, bounds_.Top, w, bounds_.Height()); }
  void SetHeight(int h) { SetBounds(bounds_.Left, bounds_.Top, bounds_.Width(), h); }
  // The client area: a form's lies inside its caption and frame.
  TRect ClientRect() const;
  // Places the aligned children again, inside AlignRect (later, while
  // realignment is held).
  void Realign();
  // Realigns this control and every control below it (after a skin change).
  void RealignTree();
  // The area aligned children share: the client area inside the look's border.
  TRect AlignRect() const;
  // Holds the children's realignment during bulk changes; the last release
  // realigns once if anything asked for it meanwhile. See TAlignGuard.
  void DisableAlign() { alignHold_.Suspend(); }
  void EnableAlign();
  // Holds the window's redrawing during a reload (WM_SETREDRAW); the last
  // release redraws it whole. See TRedrawGuard.
  void BeginRedrawHold();
  void EndRedrawHold();

  const std::wstring& Caption() const { return caption_; }
  virtual void SetCaption(const std::wstring& text);
  const std::wstring& Hint() const { return hint_; }
  void SetHint(const std::wstring& hint);
  bool ShowHint = false; // hints of this control and those below it show (set before creation)
  bool Visible() const { return visible_; }
  virtual void SetVisible(bool v);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool on);
  // F1 on this control opens this topic of the application's help file;
  // 0 leaves it to the parent.
  int HelpContext = 0;
  // What accessibility clients are told this control is (None: the
  // platform's description of the window). The name is the window text.
  TAccessibleRole AccessibleRole = TAccessibleRole::None;
  // Shown on a right click (WM_CONTEXTMENU); not owned.
  TPopupMenu* PopupMenu = nullptr;

  // Drawing: the skin look by name, or none (the face colour).
  std::string Look;
  // The control's own font, or its parent's while it has none.
  const TFontSpec& Font() const;
  void SetFont(const TFontSpec& font);
  // Changes the font in place: control.ChangeFont([](TFontSpec& f) { f.Bold = true; }).
  template <typename F> void ChangeFont(F&& change) {
    TFontSpec f = Font();
    change(f);
    SetFont(f);
  }
  bool ParentFont() const { return !font_; }
  // The control's own colour; none: its parent's face.
  const std::optional<TColor>& Color() const { return color_; }
  void SetColor(std::optional<TColor> color);
  // The colour the control is filled with: its own, its parent's face, or
  // the default face.
  TColor FaceColor() const;
  TSkinData* Skin() const;
  void Invalidate();

  bool Focused() const;
  void SetFocus();

  std::function<void(TControl&)> OnClick;
  std::function<void(TControl&)> OnDblClick;
  std::function<void(TControl&, TMouseButton, TPoint)> OnMouseDown;
  std::function<void(TControl&, TMouseButton, TPoint)> OnMouseUp;
  std::function<void(TControl&, HDC, const TRect&)> OnPaint; // replaces the default drawing
  // A key pressed while the control has the focus; setting key to 0 keeps
  // it from the control's own handling.
  std::function<void(TControl&, WORD& key, TShiftState)> OnKeyDown;
  // A character typed; setting it to 0 swallows it.
  std::function<void(TControl&, wchar_t& ch)> OnKeyPress;
  std::function<void(TControl&)> OnEnter; // got the focus
  std::function<void(TControl&)> OnExit;  // lost the focus

  // Creates the window (and those of the children) when the parent has one.
  virtual void CreateHandle();
  void DestroyHandle();

  // The one place a control's messages are handled; derived controls extend it.
  virtual LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp);

protected:
  virtual const wchar_t* WindowClassName() const { return L"TVelmoraControl"; }
  virtual DWORD WindowStyle() const { return WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN; }
  virtual DWORD WindowExStyle() const { return 0; }
  virtual HWND ParentWindow() const;
  // A platform control: WindowClassName is a system class, and the window is
  // subclassed instead of having a class of ours.
  virtual bool IsNative() const { return false; }
  // The window exists; native controls load their items and settings here.
  virtual void HandleCreated() {}
  // Draws the control into a buffer the size of its client area.
  virtual void Paint(HDC dc, const TRect& client);
  void PaintText(HDC dc, const TRect& area, const std::wstring& text, TColor color, UINT format) const;
  // The window's default handling: the class's own procedure for native
  // controls, DefWindowProc for ours.
  LRESULT DefaultHandler(UINT msg, WPARAM wp, LPARAM lp);
  virtual void Resized() {}
  // Takes the bounds from the window after the system moved or sized it.
  void SyncBoundsFromWindow();
  // The rectangle given to the window for the bounds (a combo box's window
  // also holds its dropped-down list).
  virtual TRect WindowBounds() const { return bounds_; }
  // Keeps the caption in step with text the window changed itself (an edit
  // the user typed in), without setting the window's text again.
  void StoreCaption(const std::wstring& text) { caption_ = text; }
  // What every control answers the same way: the notifications of child
  // windows, help, accessibility, focus and key events, the context menu.
  // True when handled; result is then the answer.
  bool HandleCommonMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);

  // Notifications this control's window sent its parent, handed back to it.
  virtual bool CommandNotify(WORD code) { (void)code; return false; }
  virtual bool Notify(NMHDR& hdr, LRESULT& result) { (void)hdr; (void)result; return false; }
  virtual bool DrawItem(const DRAWITEMSTRUCT& dis) { (void)dis; return false; }
  virtual bool MeasureItem(MEASUREITEMSTRUCT& mis) { (void)mis; return false; }
  // WM_CTLCOLOR*: sets the DC's colours and returns the background brush,
  // or null for the platform's colours.
  virtual HBRUSH ControlColor(HDC dc, UINT msg);
  // The font or colour changed (also through the parent); the window follows.
  virtual void FontChanged();
  virtual void ColorChanged();
  // A brush of the face colour, kept until the colour changes.
  HBRUSH FaceBrush();
  // What lies behind this control on the nearest control with a colour or a
  // look: painted into dc (the control's client area), or as a brush aligned
  // to it for the platform's controls (a gradient look gives a pattern).
  void PaintBackground(HDC dc, const TRect& client) const;
  HBRUSH BackgroundBrush(HDC dc);
  UINT ControlId() const { return id_; }

  bool mouseInside_ = false;
  bool pressed_ = false;

private:
  friend class TForm;
  static LRESULT CALLBACK WindowProc(HWND, UINT, WPARAM, LPARAM);
  static LRESULT CALLBACK SubclassProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
  LRESULT Dispatch(HWND w, UINT msg, WPARAM wp, LPARAM lp);
  static void RegisterWindowClass(const wchar_t* name, UINT style);
  void Attach(HWND w);
  void Detach();
  TControl* ChildById(UINT id) const;
  void ApplyBounds();
  void TrackMouse();
  void AddTool();
  bool HintsShown() const;
  void FontChangedTree();
  void ColorChangedTree();

  HWND handle_ = nullptr;
  TControl* parent_;
  std::vector<TControl*> children_;
  TRect bounds_;
  TAlign align_ = TAlign::None;
  std::wstring caption_;
  std::wstring hint_;
  std::optional<TFontSpec> font_;
  std::optional<TColor> color_;
  TBrush faceBrush_;
  TColor faceBrushColor_ = 0;
  // The look's gradient as a brush, for controls standing on it.
  TBrush lookBrush_;
  int lookBrushHeight_ = -1;
  unsigned lookBrushGeneration_ = 0;
  const TControl* Backdrop() const;
  HBRUSH LookBrush();
  UINT id_ = 0;
  bool visible_ = true;
  bool enabled_ = true;
  bool inRealign_ = false;
  TSuspendCounter alignHold_;
  TSuspendCounter redrawHold_;
};

// Holds a control's realignment for a scope.
class TAlignGuard {
public:
  explicit TAlignGuard(TControl& c) : c_(c) { c_.DisableAlign(); }
  ~TAlignGuard() { c_.EnableAlign(); }
  TAlignGuard(const TAlignGuard&) = delete;
  TAlignGuard& operator=(const TAlignGuard&) = delete;

private:
  TControl& c_;
};

// Holds a control's redrawing for a scope (a list being refilled).
class TRedrawGuard {
public:
  explicit TRedrawGuard(TControl& c) : c_(c) { c_.BeginRedrawHold(); }
  ~TRedrawGuard() { c_.EndRedrawHold(); }
  TRedrawGuard(const TRedrawGuard&) = delete;
  TRedrawGuard& operator=(const TRedrawGuard&) = delete;

private:
  TControl& c_;
};

// A skinned panel ("panel" look by default).
class TPanel : public TControl {
public:
  TPanel(std::wstring name, TComponent* owner, TControl* parent, std::string look = "panel",
         TComponentKind kind = TComponentKind::SkinPanel)
      : TControl(std::move(name), kind, owner, parent) { Look = std::move(look); }

protected:
  // Tab and arrow keys walk into the controls on it.
  DWORD WindowExStyle() const override { return WS_EX_CONTROLPARENT; }
};

// A skinned push or speed button with an optional glyph beside its caption.
class TButtonControl : public TControl {
public:
  TButtonControl(std::wstring name, TComponent* owner, TControl* parent,
                 TComponentKind kind = TComponentKind::SkinButton, std::string look = "button");

  bool Flat = false;
  bool Down = false;   // drawn pressed (checked)
  int Margin = -1;     // glyph distance from the left edge; -1 centres glyph and caption
  int Spacing = 4;     // between glyph and caption
  int ImageIndex = -1; // image of the images list, or -1
  HIMAGELIST Images = nullptr; // not owned
  HICON Glyph = nullptr;       // not owned
  bool ShowCaption = true;
  std::optional<TColor> DefaultFontColor; // used when the font has no colour

protected:
  void Paint(HDC dc, const TRect& client) override;
};

// A label: caption text on the parent's face.
class TLabel : public TControl {
public:
  TLabel(std::wstring name, TComponent* owner, TControl* parent)
      : TControl(std::move(name), TComponentKind::Label, owner, parent) {}
  UINT Format = DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;

protected:
  void Paint(HDC dc, const TRect& client) override;
};

// A bevel: a sunken line or frame, as between the sections of a panel.
class TBevel : public TControl {
public:
  enum class TShape { Box, TopLine, BottomLine, LeftLine, RightLine };
  TBevel(std::wstring name, TComponent* owner, TControl* parent)
      : TControl(std::move(name), TComponentKind::Bevel, owner, parent) {}
  TShape Shape = TShape::Box;

protected:
  void Paint(HDC dc, const TRect& client) override;
};

// A timer that belongs to a form; its window receives the ticks.
class TTimer : public TComponent {
public:
  TTimer(std::wstring name, TForm* owner, UINT intervalMs, std::function<void()> onTimer);
  ~TTimer() override;
  void SetEnabled(bool on);
  bool Enabled() const { return enabled_; }
  void SetInterval(UINT ms);
  UINT Interval() const { return interval_; }
  std::function<void()> OnTimer;

private:
  friend class TForm;
  void Arm();
  TForm* form_;
  UINT interval_;
  UINT_PTR id_;
  bool enabled_ = false;
};
