#pragma once
// Windowed controls of the UI kernel. Every control is a named component with
// a window of its own, placed by alignment or by explicit bounds and drawn
// with a named skin look.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "ui/AlignLayout.h"
#include "ui/Component.h"
#include "ui/Skin.h"
#include "base/win/Handles.h"

class TForm;

struct TFontSpec {
  std::wstring Name = L"Arial";
  int Size = 8; // points
  bool Bold = false;
  bool HasColor = false;
  TColor Color = 0;
};

// Fonts shared by all controls; they live until the program ends.
HFONT GetSharedFont(const TFontSpec& spec);

enum class TMouseButton { Left, Right, Middle };

class TControl : public TComponent {
public:
  TControl(std::wstring name, TComponentKind kind, TComponent* owner, TControl* parent);
  ~TControl() override;

  HWND Handle() const { return handle_; }
  TControl* Parent() const { return parent_; }
  const std::vector<TControl*>& Children() const { return children_; }
  TForm* OwnerForm() const;

  // Placement. Bounds are relative to the parent's client area (to the screen
  // for forms).
  TAlign Align = TAlign::None;
  void SetBounds(int left, int top, int width, int height);
  const TRect& Bounds() const { return bounds_; }
  int Left() const { return bounds_.Left; }
  int Top() const { return bounds_.Top; }
  int Width() const { return bounds_.Width(); }
  int Height() const { return bounds_.Height(); }
  void SetWidth(int w) { SetBounds(bounds_.Left, bounds_.Top, w, bounds_.Height()); }
  void SetHeight(int h) { SetBounds(bounds_.Left, bounds_.Top, bounds_.Width(), h); }
  TRect ClientRect() const { return {0, 0, bounds_.Width(), bounds_.Height()}; }
  // Places the aligned children again, inside AlignRect.
  void Realign();
  // Realigns this control and every control below it (after a skin change).
  void RealignTree();
  // The area aligned children share: the client area inside the look's border.
  TRect AlignRect() const;

  const std::wstring& Caption() const { return caption_; }
  virtual void SetCaption(const std::wstring& text);
  std::wstring Hint;
  bool ShowHint = false;
  bool Visible() const { return visible_; }
  virtual void SetVisible(bool v);
  bool Enabled = true;

  // Drawing: the skin look by name, or none (plain face colour).
  std::string Look;
  TFontSpec Font;
  TColor Color = RGBColor(212, 208, 200);
  bool ParentColor = false;
  TSkinData* Skin() const;
  void Invalidate();

  std::function<void(TControl&)> OnClick;
  std::function<void(TControl&, TMouseButton, TPoint)> OnMouseDown;
  std::function<void(TControl&, TMouseButton, TPoint)> OnMouseUp;
  std::function<void(TControl&, HDC, const TRect&)> OnPaint; // replaces the default drawing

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
  // Draws the control into a buffer the size of its client area.
  virtual void Paint(HDC dc, const TRect& client);
  void PaintText(HDC dc, const TRect& area, const std::wstring& text, TColor color, UINT format) const;
  LRESULT DefaultHandler(UINT msg, WPARAM wp, LPARAM lp);
  virtual void Resized() {}
  // Takes the bounds from the window after the system moved or sized it.
  void SyncBoundsFromWindow();

  bool mouseInside_ = false;
  bool pressed_ = false;

private:
  friend class TForm;
  static LRESULT CALLBACK WindowProc(HWND, UINT, WPARAM, LPARAM);
  static void RegisterWindowClass(const wchar_t* name, UINT style);
  void ApplyBounds();
  void TrackMouse();
  void AddTool();
  bool HintsShown() const;

  HWND handle_ = nullptr;
  TControl* parent_;
  std::vector<TControl*> children_;
  TRect bounds_;
  std::wstring caption_;
  bool visible_ = true;
  bool inRealign_ = false;
};

// A skinned panel ("panel" look by default).
class TPanel : public TControl {
public:
  TPanel(std::wstring name, TComponent* owner, TControl* parent, std::string look = "panel",
         TComponentKind kind = TComponentKind::SkinPanel)
      : TControl(std::move(name), kind, owner, parent) { Look = std::move(look); }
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
  TColor DefaultFontColor = 0; bool HasDefaultFontColor = false;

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
