#include "ui/win/Control.h"

#include <windowsx.h>

#include <map>
#include <set>
#include <tuple>

#include "ui/win/Application.h"
#include "ui/win/Form.h"
#include "ui/win/SkinPainter.h"

HFONT GetSharedFont(const TFontSpec& spec) {
  static std::map<std::tuple<std::wstring, int, bool>, TFont> fonts;
  auto key = std::make_tuple(spec.Name, spec.Size, spec.Bold);
  auto it = fonts.find(key);
  if (it != fonts.end()) return it->second.get();
  LOGFONTW lf{};
  lf.lfHeight = -MulDiv(spec.Size, 96, 72);
  lf.lfWeight = spec.Bold ? FW_BOLD : FW_NORMAL;
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfQuality = DEFAULT_QUALITY;
  lstrcpynW(lf.lfFaceName, spec.Name.c_str(), LF_FACESIZE);
  return fonts.emplace(key, TFont(CreateFontIndirectW(&lf))).first->second.get();
}

TControl::TControl(std::wstring name, TComponentKind kind, TComponent* owner, TControl* parent)
    : TComponent(std::move(name), kind, owner), parent_(parent) {
  if (parent_) parent_->children_.push_back(this);
  RegisterProperty(L"Caption", {TPropKind::String, [this] { return TPropValue(caption_); },
                                [this](const TPropValue& v) {
                                  if (auto s = std::get_if<std::wstring>(&v)) SetCaption(*s);
                                }});
  RegisterProperty(L"Hint", {TPropKind::String, [this] { return TPropValue(Hint); },
                             [this](const TPropValue& v) {
                               if (auto s = std::get_if<std::wstring>(&v)) Hint = *s;
                             }});
  auto intProp = [this](const wchar_t* n, auto get, auto set) {
    RegisterProperty(n, {TPropKind::Integer, [get] { return TPropValue(std::int64_t(get())); },
                         [set](const TPropValue& v) {
                           if (auto i = std::get_if<std::int64_t>(&v)) set(int(*i));
                         }});
  };
  intProp(L"Left", [this] { return Left(); }, [this](int v) { SetBounds(v, Top(), Width(), Height()); });
  intProp(L"Top", [this] { return Top(); }, [this](int v) { SetBounds(Left(), v, Width(), Height()); });
  intProp(L"Width", [this] { return Width(); }, [this](int v) { SetWidth(v); });
  intProp(L"Height", [this] { return Height(); }, [this](int v) { SetHeight(v); });
  intProp(L"Tag", [this] { return Tag; }, [this](int v) { Tag = v; });
}

TControl::~TControl() {
  for (TControl* c : children_) c->parent_ = nullptr;
  if (parent_) std::erase(parent_->children_, this);
  DestroyHandle();
}

TForm* TControl::OwnerForm() const {
  for (const TControl* c = this; c; c = c->parent_)
    if (c->Kind() == TComponentKind::Form) return const_cast<TForm*>(static_cast<const TForm*>(c));
  return nullptr;
}

TSkinData* TControl::Skin() const { return &TForm::SharedSkin(); }

HWND TControl::ParentWindow() const { return parent_ ? parent_->handle_ : nullptr; }

void TControl::RegisterWindowClass(const wchar_t* name, UINT style) {
  static std::set<std::wstring> registered;
  if (!registered.insert(name).second) return;
  WNDCLASSEXW wc{sizeof(wc)};
  wc.style = style;
  wc.lpfnWndProc = WindowProc;
  wc.cbWndExtra = sizeof(void*);
  wc.hInstance = Application().ModuleHandle();
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = name;
  RegisterClassExW(&wc);
}

void TControl::CreateHandle() {
  if (handle_) return;
  HWND parentWnd = ParentWindow();
  bool topLevel = Kind() == TComponentKind::Form;
  if (!topLevel && !parentWnd) return;
  // Whole-window redraw on size changes: a moved or resized control must not
  // keep stale pixels of its old layout.
  RegisterWindowClass(WindowClassName(), CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW);
  DWORD style = WindowStyle();
  if (!topLevel && visible_) style |= WS_VISIBLE;
  CreateWindowExW(WindowExStyle(), WindowClassName(), caption_.c_str(), style, bounds_.Left, bounds_.Top,
                  bounds_.Width(), bounds_.Height(), parentWnd, nullptr, Application().ModuleHandle(), this);
  if (!handle_) return;
  THandleCounter::Add(THandleKind::Window);
  for (TControl* c : children_) c->CreateHandle();
  Realign();
  AddTool();
}

void TControl::DestroyHandle() {
  if (!handle_) return;
  // Take the control's tool out of its form's tooltip window, or dead tools pile up.
  if (Kind() != TComponentKind::Form) {
    TForm* form = OwnerForm();
    if (HWND tip = form ? form->ExistingTooltipWindow() : nullptr) {
      TOOLINFOW ti{sizeof(ti)};
      ti.hwnd = handle_;
      ti.uId = reinterpret_cast<UINT_PTR>(handle_);
      SendMessageW(tip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
    }
  }
  HWND h = handle_;
  DestroyWindow(h); // WM_NCDESTROY clears handle_
  handle_ = nullptr;
}

LRESULT CALLBACK TControl::WindowProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  TControl* self = nullptr;
  if (msg == WM_NCCREATE) {
    self = static_cast<TControl*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
    SetWindowLongPtrW(w, 0, reinterpret_cast<LONG_PTR>(self));
    self->handle_ = w;
  } else {
    self = reinterpret_cast<TControl*>(GetWindowLongPtrW(w, 0));
  }
  if (!self) return DefWindowProcW(w, msg, wp, lp);
  if (msg == WM_NCDESTROY) {
    SetWindowLongPtrW(w, 0, 0);
    self->handle_ = nullptr;
    THandleCounter::Remove(THandleKind::Window);
    return DefWindowProcW(w, msg, wp, lp);
  }
  try {
    return self->HandleMessage(msg, wp, lp);
  } catch (const std::exception& e) {
    Application().HandleException(e);
  } catch (...) {
    Application().HandleException(L"Unknown error");
  }
  return DefWindowProcW(w, msg, wp, lp);
}

void TControl::SetBounds(int left, int top, int width, int height) {
  TRect nb = TRect::FromBounds(left, top, std::max(0, width), std::max(0, height));
  if (nb == bounds_) return;
  bounds_ = nb;
  ApplyBounds();
  if (parent_ && Align != TAlign::None && !parent_->inRealign_) parent_->Realign();
}

void TControl::ApplyBounds() {
  if (handle_)
    SetWindowPos(handle_, nullptr, bounds_.Left, bounds_.Top, bounds_.Width(), bounds_.Height(),
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void TControl::SyncBoundsFromWindow() {
  RECT wr;
  if (!handle_ || !GetWindowRect(handle_, &wr)) return;
  if (HWND p = GetParent(handle_); p && (GetWindowLongW(handle_, GWL_STYLE) & WS_CHILD))
    MapWindowPoints(HWND_DESKTOP, p, reinterpret_cast<POINT*>(&wr), 2);
  bounds_ = FromRECT(wr);
}

TRect TControl::AlignRect() const {
  TRect r = ClientRect();
  if (Look.empty()) return r;
  // Aligned children sit inside the look's border, as inside a panel's bevel.
  int inset = 0;
  switch (Skin()->Look(Look).Border) {
    case TSkinBorder::None: break;
    case TSkinBorder::Frame: inset = 2; break;
    default: inset = 1; break;
  }
  return {r.Left + inset, r.Top + inset, std::max(r.Left + inset, r.Right - inset), std::max(r.Top + inset, r.Bottom - inset)};
}

void TControl::RealignTree() {
  Realign();
  for (TControl* c : children_) c->RealignTree();
}

void TControl::Realign() {
  std::vector<TAlignItem> items;
  std::vector<TControl*> aligned;
  for (TControl* c : children_)
    if (c->Align != TAlign::None) {
      items.push_back({c->Align, c->bounds_, c->visible_});
      aligned.push_back(c);
    }
  if (aligned.empty()) return;
  AlignControls(AlignRect(), items);
  inRealign_ = true;
  for (size_t i = 0; i < aligned.size(); ++i) {
    TControl* c = aligned[i];
    if (c->visible_ && !(c->bounds_ == items[i].Bounds)) {
      c->bounds_ = items[i].Bounds;
      c->ApplyBounds();
      c->Realign();
      c->Resized();
    }
  }
  inRealign_ = false;
}

void TControl::SetCaption(const std::wstring& text) {
  if (text == caption_) return;
  caption_ = text;
  if (handle_) {
    SetWindowTextW(handle_, caption_.c_str());
    Invalidate();
  }
}

void TControl::SetVisible(bool v) {
  if (v == visible_) return;
  visible_ = v;
  if (handle_) ShowWindow(handle_, v ? SW_SHOWNA : SW_HIDE);
  if (parent_ && Align != TAlign::None) parent_->Realign();
}

void TControl::Invalidate() {
  if (handle_) InvalidateRect(handle_, nullptr, FALSE);
}

bool TControl::HintsShown() const {
  for (const TControl* c = this; c; c = c->parent_)
    if (c->ShowHint) return true;
  return false;
}

void TControl::AddTool() {
  // Hints show through one tooltip window per form; the text is asked for
  // when the tip appears, so a hint can change at any time.
  if (Kind() == TComponentKind::Form || !HintsShown()) return;
  TForm* form = OwnerForm();
  HWND tip = form ? form->TooltipWindow() : nullptr;
  if (!tip) return;
  TOOLINFOW ti{sizeof(ti)};
  ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  ti.hwnd = handle_;
  ti.uId = reinterpret_cast<UINT_PTR>(handle_);
  ti.lpszText = LPSTR_TEXTCALLBACKW;
  SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
}

void TControl::PaintText(HDC dc, const TRect& area, const std::wstring& text, TColor color, UINT format) const {
  if (text.empty()) return;
  TSelectGuard font(dc, GetSharedFont(Font));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, color);
  RECT rc = ToRECT(area);
  DrawTextW(dc, text.c_str(), int(text.size()), &rc, format);
}

void TControl::Paint(HDC dc, const TRect& client) {
  TRect inner = client;
  TColor text = Font.HasColor ? Font.Color : 0;
  if (!Look.empty()) {
    const TSkinLook& look = Skin()->Look(Look);
    inner = PaintLook(dc, client, look, TLookState::Normal);
    if (!Font.HasColor) text = look.Text;
  } else {
    FillSolid(dc, client, ParentColor && parent_ ? parent_->Color : Color);
  }
  PaintText(dc, inner, caption_, text, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void TControl::TrackMouse() {
  if (mouseInside_) return;
  mouseInside_ = true;
  TRACKMOUSEEVENT tme{sizeof(tme), TME_LEAVE, handle_, 0};
  TrackMouseEvent(&tme);
  Invalidate();
}

LRESULT TControl::DefaultHandler(UINT msg, WPARAM wp, LPARAM lp) { return DefWindowProcW(handle_, msg, wp, lp); }

LRESULT TControl::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  auto point = [lp] { return TPoint{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)}; };
  switch (msg) {
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      TPaintDC pdc(handle_);
      TRect client = ClientRect();
      if (client.Empty()) return 0;
      TMemDC mem(CreateCompatibleDC(pdc.get()));
      TBitmap bmp(CreateCompatibleBitmap(pdc.get(), client.Width(), client.Height()));
      {
        TSelectGuard sel(mem.get(), bmp.get());
        if (OnPaint) OnPaint(*this, mem.get(), client);
        else Paint(mem.get(), client);
        BitBlt(pdc.get(), 0, 0, client.Width(), client.Height(), mem.get(), 0, 0, SRCCOPY);
      }
      return 0;
    }
    case WM_SIZE:
      SyncBoundsFromWindow();
      Realign();
      Resized();
      return 0;
    case WM_MOUSEMOVE:
      TrackMouse();
      break;
    case WM_MOUSELEAVE:
      mouseInside_ = false;
      Invalidate();
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      pressed_ = true;
      SetCapture(handle_);
      Invalidate();
      if (OnMouseDown) OnMouseDown(*this, TMouseButton::Left, point());
      return 0;
    case WM_RBUTTONDOWN:
      if (OnMouseDown) OnMouseDown(*this, TMouseButton::Right, point());
      return 0;
    case WM_MBUTTONDOWN:
      if (OnMouseDown) OnMouseDown(*this, TMouseButton::Middle, point());
      return 0;
    case WM_LBUTTONUP: {
      bool wasPressed = pressed_;
      pressed_ = false;
      if (GetCapture() == handle_) ReleaseCapture();
      Invalidate();
      if (OnMouseUp) OnMouseUp(*this, TMouseButton::Left, point());
      if (wasPressed && Enabled && ClientRect().Contains(point()) && OnClick) OnClick(*this);
      return 0;
    }
    case WM_RBUTTONUP:
      if (OnMouseUp) OnMouseUp(*this, TMouseButton::Right, point());
      return 0;
    case WM_NOTIFY: {
      auto* hdr = reinterpret_cast<NMHDR*>(lp);
      if (hdr->code == TTN_GETDISPINFOW) {
        auto* info = reinterpret_cast<NMTTDISPINFOW*>(lp);
        info->lpszText = const_cast<wchar_t*>(Hint.c_str());
        return 0;
      }
      break;
    }
    case WM_CAPTURECHANGED:
      if (pressed_) { pressed_ = false; Invalidate(); }
      return 0;
    default:
      break;
  }
  return DefaultHandler(msg, wp, lp);
}

TButtonControl::TButtonControl(std::wstring name, TComponent* owner, TControl* parent, TComponentKind kind,
                               std::string look)
    : TControl(std::move(name), kind, owner, parent) {
  Look = std::move(look);
}

void TButtonControl::Paint(HDC dc, const TRect& client) {
  const TSkinLook& look = Skin()->Look(Look);
  bool down = Down || (pressed_ && mouseInside_);
  TLookState state = down ? TLookState::Down : (mouseInside_ && Enabled) ? TLookState::Hot : TLookState::Normal;
  TRect inner;
  if (Flat && state == TLookState::Normal) {
    TSkinLook flat = look;
    flat.Border = TSkinBorder::None;
    inner = PaintLook(dc, client, flat, state);
  } else {
    inner = PaintLook(dc, client, look, state);
  }
  TColor text = look.Text;
  if (HasDefaultFontColor) text = DefaultFontColor;
  if (Font.HasColor) text = Font.Color;
  if (state == TLookState::Down && look.HasTextDown) text = look.TextDown;
  else if (state == TLookState::Hot && look.HasTextHot) text = look.TextHot;

  const bool hasGlyph = Glyph || (Images && ImageIndex >= 0);
  const int glyph = hasGlyph ? 16 : 0;
  std::wstring caption = ShowCaption ? Caption() : std::wstring();
  SIZE ts{};
  if (!caption.empty()) {
    TSelectGuard font(dc, GetSharedFont(Font));
    GetTextExtentPoint32W(dc, caption.c_str(), int(caption.size()), &ts);
  }
  int content = glyph + (glyph && !caption.empty() ? Spacing : 0) + ts.cx;
  int x = Margin >= 0 ? inner.Left + Margin : inner.Left + (inner.Width() - content) / 2;
  int shift = down ? 1 : 0;
  if (hasGlyph) {
    int y = inner.Top + (inner.Height() - 16) / 2 + shift;
    if (Glyph) DrawIconEx(dc, x + shift, y, Glyph, 16, 16, 0, nullptr, DI_NORMAL);
    else ImageList_Draw(Images, ImageIndex, dc, x + shift, y, ILD_TRANSPARENT);
    x += glyph + Spacing;
  }
  if (!caption.empty())
    PaintText(dc, {x + shift, inner.Top + shift, inner.Right, inner.Bottom + shift}, caption, text,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
}

void TLabel::Paint(HDC dc, const TRect& client) {
  TColor face = Color;
  const TControl* p = Parent();
  if (p && !p->Look.empty()) {
    const TSkinLook& look = Skin()->Look(p->Look);
    face = look.Face.empty() ? face : look.Face.front();
  } else if (p) {
    face = p->Color;
  }
  FillSolid(dc, client, face);
  PaintText(dc, client, Caption(), Font.HasColor ? Font.Color : 0, Format);
}

TTimer::TTimer(std::wstring name, TForm* owner, UINT intervalMs, std::function<void()> onTimer)
    : TComponent(std::move(name), TComponentKind::Timer, owner), OnTimer(std::move(onTimer)), form_(owner),
      interval_(intervalMs) {
  id_ = form_->AddTimer(this);
}

TTimer::~TTimer() {
  SetEnabled(false);
  if (form_) form_->RemoveTimer(this);
}

void TTimer::Arm() {
  if (!form_ || !form_->Handle()) return;
  if (enabled_ && interval_ > 0) SetTimer(form_->Handle(), id_, interval_, nullptr);
  else KillTimer(form_->Handle(), id_);
}

void TTimer::SetEnabled(bool on) {
  if (on == enabled_) return;
  enabled_ = on;
  Arm();
}

void TTimer::SetInterval(UINT ms) {
  interval_ = ms;
  Arm();
}
