/*
 * Ties each control object to a window and carries messages between them. CreateHandle makes
 * windows from the parent down; WindowProc (own classes) and SubclassProc (system controls) bring
 * messages to Dispatch, which calls HandleMessage. Notifications that Windows sends to a parent
 * are handed to the child they concern through the handle registry, so Attach and Detach must stay
 * paired. State set before a window exists is kept in the object and applied when the window is
 * made. Layout runs from a parent to its aligned children, while font, face colour and backdrop
 * are looked up from a child towards its ancestors. Buttons, labels and bevels add their painting,
 * and timers run on their form's window.
 */
#include "ui/win/Control.h"

#include <commctrl.h>
#include <windowsx.h>

#include <map>
#include <set>
#include <stdexcept>
#include <tuple>
#include <unordered_map>

#include "base/Text.h"
#include "ui/Gradient.h"
#include "ui/SystemClasses.h"
#include "ui/win/Accessible.h"
#include "ui/win/Application.h"
#include "ui/win/Form.h"
#include "ui/win/Menus.h"
#include "ui/win/SkinPainter.h"

namespace {

// A subclass is identified by its procedure together with this id, so SetWindowSubclass and
// RemoveWindowSubclass must pass the same pair.
constexpr UINT_PTR kSubclassId = 1;

// Our windows and their objects. Only windows made here are in it, so a
// handle that a message names is looked up, never trusted.
std::unordered_map<HWND, TControl*>& Registry() {
  static std::unordered_map<HWND, TControl*> map;
  return map;
}

// Control ids, unique among the live controls in practice: notifications
// name their sender by id where they give no handle (WM_MEASUREITEM during
// the sender's creation). Below 1000 lie the dialog command ids.
UINT NextControlId() {
  static UINT next = 1000;
  // Runs from 1000 to 0xBFFF and then starts over: the call that returns 0xBFFF sets next back to
  // 1000.
  UINT id = next;
  next = next >= 0xBFFF ? 1000 : next + 1;
  return id;
}

} // namespace


// Fonts are created once per name, size and bold flag and stay in the static map, so callers must
// not delete the handle they get. The colour is not part of the key because a GDI font has none;
// it is set on the DC when text is drawn.
HFONT GetSharedFont(const TFontSpec& spec) {
  static std::map<std::tuple<std::wstring, int, bool>, TFont> fonts;
  auto key = std::make_tuple(spec.Name, spec.Size, spec.Bold);
  auto it = fonts.find(key);
  if (it != fonts.end()) return it->second.get();
  LOGFONTW lf{};
  // A negative height asks for the character height without internal leading. The scale is fixed
  // at 96 dots per inch: 9 points give -MulDiv(9, 96, 72) = -12 pixels.
  lf.lfHeight = -MulDiv(spec.Size, 96, 72);
  lf.lfWeight = spec.Bold ? FW_BOLD : FW_NORMAL;
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfQuality = DEFAULT_QUALITY;
  // Copies at most LF_FACESIZE - 1 characters and terminates the string, so a longer font name is
  // cut instead of overrunning lfFaceName.
  lstrcpynW(lf.lfFaceName, spec.Name.c_str(), LF_FACESIZE);
  return fonts.emplace(key, TFont(CreateFontIndirectW(&lf))).first->second.get();
}

TShiftState TShiftState::Current() {
  // GetKeyState tells the state as of the message being handled, not of this instant, so the shift
  // state fits the key message it is passed along with. The high bit means held down; the low bit
  // is a toggle.
  return {(GetKeyState(VK_SHIFT) & 0x8000) != 0, (GetKeyState(VK_CONTROL) & 0x8000) != 0,
          (GetKeyState(VK_MENU) & 0x8000) != 0};
}

// Links the control to its parent and registers its properties, but makes no window; that waits
// for CreateHandle. The lambdas capture this, so they are valid as long as the control is. A
// property value of the wrong kind is ignored, since get_if then yields null.
TControl::TControl(std::wstring name, TComponentKind kind, TComponent* owner, TControl* parent)
    : TComponent(std::move(name), kind, owner), parent_(parent) {
  AccessibleRole = AccessibleRoleFor(kind);
  if (parent_) parent_->children_.push_back(this);
  RegisterProperty(L"Caption", {TPropKind::String, [this] { return TPropValue(caption_); },
                                [this](const TPropValue& v) {
                                  if (auto s = std::get_if<std::wstring>(&v)) SetCaption(*s);
                                }});
  RegisterProperty(L"Hint", {TPropKind::String, [this] { return TPropValue(hint_); },
                             [this](const TPropValue& v) {
                               if (auto s = std::get_if<std::wstring>(&v)) SetHint(*s);
                             }});
  // Adapts an int getter and setter to the 64-bit integer property type. Left and Top go through
  // SetBounds with the other three values kept, so setting them moves the window and may realign
  // the parent.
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
  intProp(L"HelpContext", [this] { return HelpContext; }, [this](int v) { HelpContext = v; });
}

// Children are not deleted here, only orphaned, so they don't reach for a dead parent later. Their
// windows still go with this one, as Windows destroys child windows along with their parent, and
// their own WM_NCDESTROY detaches them. parent_ stays set through DestroyHandle, which needs it to
// find the form and its tooltip.
TControl::~TControl() {
  for (TControl* c : children_) c->parent_ = nullptr;
  if (parent_) std::erase(parent_->children_, this);
  DestroyHandle();
}

TControl* TControl::FromHandle(HWND w) {
  if (!w) return nullptr;
  auto it = Registry().find(w);
  return it == Registry().end() ? nullptr : it->second;
}

void TControl::Attach(HWND w) {
  handle_ = w;
  Registry()[w] = this;
  THandleCounter::Add(THandleKind::Window);
}

// Does nothing without a handle, so it may run from WM_NCDESTROY and again from DestroyHandle
// while the window is counted out once.
void TControl::Detach() {
  if (!handle_) return;
  Registry().erase(handle_);
  handle_ = nullptr;
  THandleCounter::Remove(THandleKind::Window);
}

// The search starts at the control itself, so a form is its own owner form. Null if no form is
// found up the parent chain.
TForm* TControl::OwnerForm() const {
  for (const TControl* c = this; c; c = c->parent_)
    if (c->Kind() == TComponentKind::Form) return const_cast<TForm*>(static_cast<const TForm*>(c));
  return nullptr;
}

TSkinData* TControl::Skin() const { return &TForm::SharedSkin(); }

HWND TControl::ParentWindow() const { return parent_ ? parent_->handle_ : nullptr; }

TControl* TControl::ChildById(UINT id) const {
  for (TControl* c : children_)
    if (c->id_ == id) return c;
  return nullptr;
}

// Registers a class on the first call for its name; later calls return early, so the style of the
// first call stays in force. System class names are refused because the class would get WindowProc
// in place of the system control's procedure.
void TControl::RegisterWindowClass(const wchar_t* name, UINT style) {
  if (IsSystemClassName(name))
    throw std::invalid_argument("a control class may not take the system class name " + Utf8FromWide(name));
  static std::set<std::wstring> registered;
  if (!registered.insert(name).second) return;
  WNDCLASSEXW wc{sizeof(wc)};
  wc.style = style;
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = Application().ModuleHandle();
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = name;
  RegisterClassExW(&wc);
}

// Makes this window, then those of the children, which need it as their parent. Returns quietly if
// the window exists already or, for anything but a form, if the parent has none yet; the parent's
// own CreateHandle comes back to this control later.
void TControl::CreateHandle() {
  if (handle_) return;
  HWND parentWnd = ParentWindow();
  const bool topLevel = Kind() == TComponentKind::Form;
  if (!topLevel && !parentWnd) return;
  // Whole-window redraw on size changes: a moved or resized control must not
  // keep stale pixels of its old layout.
  if (!IsNative()) RegisterWindowClass(WindowClassName(), CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW);
  DWORD style = WindowStyle();
  HMENU idOrMenu = nullptr;
  if (!topLevel) {
    if (visible_) style |= WS_VISIBLE;
    if (!enabled_) style |= WS_DISABLED;
    // For a child window the menu argument of CreateWindowExW carries the control id. It is stored
    // before the call because WM_MEASUREITEM can arrive during creation and is matched by
    // ChildById.
    id_ = NextControlId();
    idOrMenu = reinterpret_cast<HMENU>(UINT_PTR(id_));
  }
  const TRect wb = WindowBounds();
  // Own classes get this as the creation parameter, which WindowProc picks up in WM_NCCREATE.
  // System controls get null, as their own procedure receives that message.
  HWND w = CreateWindowExW(WindowExStyle(), WindowClassName(), caption_.c_str(), style, wb.Left, wb.Top, wb.Width(),
                           wb.Height(), parentWnd, idOrMenu, Application().ModuleHandle(), IsNative() ? nullptr : this);
  if (!w) return;
  // A system control is attached only after it has been created, so messages it received during
  // creation did not pass through HandleMessage. It also has to be told its font, while own
  // classes fetch theirs when they paint.
  if (IsNative()) {
    Attach(w);
    SetWindowSubclass(w, SubclassProc, kSubclassId, reinterpret_cast<DWORD_PTR>(this));
    SendMessageW(w, WM_SETFONT, reinterpret_cast<WPARAM>(GetSharedFont(Font())), FALSE);
  }
  if (!handle_) return; // destroyed while being created
  HandleCreated();
  for (TControl* c : children_) c->CreateHandle();
  // Comes after the children have windows, so that the layout moves those windows and not just the
  // stored bounds.
  Realign();
  AddTool();
}

void TControl::DestroyHandle() {
  if (!handle_) return;
  // Take the control's tool out of its form's tooltip, or dead tools pile up.
  if (Kind() != TComponentKind::Form) {
    if (TForm* form = OwnerForm()) form->Hints().RemoveTool(handle_);
  }
  DestroyWindow(handle_); // WM_NCDESTROY detaches
  Detach();
}

// An exception must not travel through the system code that called the window procedure. It is
// reported here, and the message then gets its default handling so that Windows still receives an
// answer.
LRESULT TControl::Dispatch(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  try {
    return HandleMessage(msg, wp, lp);
  } catch (const std::exception& e) {
    Application().HandleException(e);
  } catch (...) {
    Application().HandleException(L"Unknown error");
  }
  return IsNative() ? DefSubclassProc(w, msg, wp, lp) : DefWindowProcW(w, msg, wp, lp);
}

LRESULT CALLBACK TControl::WindowProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  TControl* self = nullptr;
  // WM_NCCREATE brings the object pointer, and from then on the registry finds it. A message that
  // comes earlier, such as the WM_GETMINMAXINFO a top-level window receives, finds no object and
  // gets the default handling.
  if (msg == WM_NCCREATE) {
    self = static_cast<TControl*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
    if (self) self->Attach(w);
  } else {
    self = FromHandle(w);
  }
  if (!self) return DefWindowProcW(w, msg, wp, lp);
  // The last message a window gets. Detaching here also covers windows destroyed by the system
  // along with their parent, where DestroyHandle was not called.
  if (msg == WM_NCDESTROY) {
    self->Detach();
    return DefWindowProcW(w, msg, wp, lp);
  }
  return self->Dispatch(w, msg, wp, lp);
}

LRESULT CALLBACK TControl::SubclassProc(HWND w, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR ref) {
  auto* self = reinterpret_cast<TControl*>(ref);
  if (msg == WM_NCDESTROY) {
    RemoveWindowSubclass(w, SubclassProc, kSubclassId);
    if (self->handle_ == w) self->Detach();
    return DefSubclassProc(w, msg, wp, lp);
  }
  // Once the object is detached or holds another window, messages still arriving for this one go
  // straight to the system's handling.
  if (self->handle_ != w) return DefSubclassProc(w, msg, wp, lp);
  return self->Dispatch(w, msg, wp, lp);
}

void TControl::SetAlign(TAlign align) {
  if (align == align_) return;
  align_ = align;
  if (parent_) parent_->Realign();
}

// Negative sizes become 0, so a width of -5 is stored as 0. Returning on equal bounds keeps a
// repeated call from starting another layout. While the parent is placing its children
// (inRealign_), a change made here does not make it start over.
void TControl::SetBounds(int left, int top, int width, int height) {
  TRect nb = TRect::FromBounds(left, top, std::max(0, width), std::max(0, height));
  if (nb == bounds_) return;
  bounds_ = nb;
  ApplyBounds();
  if (parent_ && align_ != TAlign::None && !parent_->inRealign_) parent_->Realign();
}

void TControl::ApplyBounds() {
  // Without a window the stored bounds are enough, since CreateHandle reads them through
  // WindowBounds.
  if (!handle_) return;
  const TRect wb = WindowBounds();
  SetWindowPos(handle_, nullptr, wb.Left, wb.Top, wb.Width(), wb.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

void TControl::SyncBoundsFromWindow() {
  RECT wr;
  if (!handle_ || !GetWindowRect(handle_, &wr)) return;
  // GetWindowRect answers in screen coordinates, but a child's bounds are relative to its parent's
  // client area. GetParent also returns the owner of a top-level window, so the WS_CHILD test
  // keeps such a window in screen coordinates.
  if (HWND p = GetParent(handle_); p && (GetWindowLongW(handle_, GWL_STYLE) & WS_CHILD))
    MapWindowPoints(HWND_DESKTOP, p, reinterpret_cast<POINT*>(&wr), 2);
  bounds_ = FromRECT(wr);
}

TRect TControl::ClientRect() const {
  RECT rc;
  // A form's client area is smaller than its bounds by its frame and caption, so the window is
  // asked. For other controls the size of the bounds is used, which also works before there is a
  // window.
  if (handle_ && Kind() == TComponentKind::Form && GetClientRect(handle_, &rc)) return FromRECT(rc);
  return {0, 0, bounds_.Width(), bounds_.Height()};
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
  // With a Frame border a 100 by 50 control gives {2, 2, 98, 48}. The max keeps a tiny control
  // from yielding an inverted rectangle: at width 3, Right would be 1 but becomes 2, an empty
  // width.
  return {r.Left + inset, r.Top + inset, std::max(r.Left + inset, r.Right - inset), std::max(r.Top + inset, r.Bottom - inset)};
}

void TControl::RealignTree() {
  Realign();
  for (TControl* c : children_) c->RealignTree();
}

void TControl::EnableAlign() {
  if (alignHold_.Resume()) Realign();
}

// Gathers the aligned children in order, lets AlignControls work out their new bounds in items,
// then applies those that differ. items and aligned run in parallel, so both must be filled under
// the same condition. Hidden children are passed with their flag but are not moved.
void TControl::Realign() {
  if (!alignHold_.Request()) return;
  std::vector<TAlignItem> items;
  std::vector<TControl*> aligned;
  for (TControl* c : children_)
    if (c->align_ != TAlign::None) {
      items.push_back({c->align_, c->bounds_, c->visible_});
      aligned.push_back(c);
    }
  if (aligned.empty()) return;
  AlignControls(AlignRect(), items);
  // While set, a child that calls SetBounds, for instance from Resized, does not start the
  // parent's layout again in the middle of this loop.
  inRealign_ = true;
  for (size_t i = 0; i < aligned.size(); ++i) {
    TControl* c = aligned[i];
    if (c->visible_ && !(c->bounds_ == items[i].Bounds)) {
      c->bounds_ = items[i].Bounds;
      c->ApplyBounds();
      // The child is laid out and told of its size here as well as in WM_SIZE, because without a
      // window ApplyBounds does nothing and no message follows.
      c->Realign();
      c->Resized();
    }
  }
  inRealign_ = false;
}

void TControl::BeginRedrawHold() {
  // Only a window on screen is held: turning redrawing back on shows a
  // window (the flag is its visibility), which a hidden one must not be.
  redrawHold_.Suspend();
  // Holds can nest, so just the outermost one switches redrawing off.
  if (redrawHold_.Depth() == 1 && handle_ && IsWindowVisible(handle_)) {
    SendMessageW(handle_, WM_SETREDRAW, FALSE, 0);
    redrawHold_.Request(); // remembered: the end turns it back on
  }
}

void TControl::EndRedrawHold() {
  if (!redrawHold_.Resume() || !handle_) return;
  SendMessageW(handle_, WM_SETREDRAW, TRUE, 0);
  // Turning WM_SETREDRAW back on does not repaint what changed meanwhile, so the window, its frame
  // and its children are all invalidated here.
  RedrawWindow(handle_, nullptr, nullptr, RDW_ERASE | RDW_FRAME | RDW_INVALIDATE | RDW_ALLCHILDREN);
}

void TControl::SetCaption(const std::wstring& text) {
  if (text == caption_) return;
  caption_ = text;
  if (handle_) {
    SetWindowTextW(handle_, caption_.c_str());
    Invalidate();
  }
}

void TControl::SetHint(const std::wstring& hint) {
  if (hint == hint_) return;
  hint_ = hint;
  // A tip on screen asks for its text again.
  TForm* form = handle_ ? OwnerForm() : nullptr;
  if (form && form != this) form->Hints().Update(handle_);
}

void TControl::SetVisible(bool v) {
  if (v == visible_) return;
  visible_ = v;
  // SW_SHOWNA shows the window without activating it. Before there is a window the flag alone is
  // kept, and CreateHandle turns it into WS_VISIBLE.
  if (handle_) ShowWindow(handle_, v ? SW_SHOWNA : SW_HIDE);
  // An aligned control takes up space in its parent, so the siblings have to be placed anew when
  // it appears or goes.
  if (parent_ && align_ != TAlign::None) parent_->Realign();
}

void TControl::SetEnabled(bool on) {
  if (on == enabled_) return;
  enabled_ = on;
  if (handle_) {
    EnableWindow(handle_, on);
    Invalidate();
  }
}

const TFontSpec& TControl::Font() const {
  if (font_) return *font_;
  if (parent_) return parent_->Font();
  static const TFontSpec defaults;
  return defaults;
}

void TControl::SetFont(const TFontSpec& font) {
  // A font equal to the inherited one is still stored when the control had none of its own; from
  // then on it no longer follows its parent.
  if (font_ && *font_ == font) return;
  font_ = font;
  FontChangedTree();
}

// Passes a font change down to the children that use their parent's font. One with its own font
// stops the walk for everything below it, since those controls inherit from it.
void TControl::FontChangedTree() {
  FontChanged();
  for (TControl* c : children_)
    if (c->ParentFont()) c->FontChangedTree();
}

void TControl::FontChanged() {
  if (!handle_) return;
  // A control does not take ownership of a font set with WM_SETFONT, so the cached handle from
  // GetSharedFont must outlive it, as it does.
  if (IsNative()) SendMessageW(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(GetSharedFont(Font())), TRUE);
  else Invalidate();
}

void TControl::SetColor(std::optional<TColor> color) {
  if (color == color_) return;
  color_ = color;
  ColorChangedTree();
}

// Stops at a child with a colour of its own, because FaceColor of the controls below it does not
// look further up than that child.
void TControl::ColorChangedTree() {
  ColorChanged();
  for (TControl* c : children_)
    if (!c->color_) c->ColorChangedTree();
}

void TControl::ColorChanged() {
  if (handle_) InvalidateRect(handle_, nullptr, TRUE);
}

// The order is own colour, then the first face colour of the look, then the parent's answer. For a
// gradient this is just its first stop; where the whole gradient matters, PaintBackground or
// BackgroundBrush is used.
TColor TControl::FaceColor() const {
  if (color_) return *color_;
  if (!Look.empty()) {
    const TSkinLook& look = Skin()->Look(Look);
    if (!look.Face.empty()) return look.Face.front();
  }
  return parent_ ? parent_->FaceColor() : kDefaultFaceColor;
}

// The brush stays owned by the control and is kept until the colour changes. It is handed to
// Windows in answer to WM_CTLCOLOR messages, and Windows does not delete such brushes.
HBRUSH TControl::FaceBrush() {
  const TColor face = FaceColor();
  if (!faceBrush_ || faceBrushColor_ != face) {
    faceBrush_.reset(CreateSolidBrush(face));
    faceBrushColor_ = face;
  }
  return faceBrush_.get();
}

// The nearest control, this one included, that decides what the face looks like, by a colour or by
// a look. Null if none up to the top has either.
const TControl* TControl::Backdrop() const {
  for (const TControl* c = this; c; c = c->parent_)
    if (c->color_ || !c->Look.empty()) return c;
  return nullptr;
}

// Makes a brush of the look's gradient for BackgroundBrush, which calls it on the backdrop
// control. It is rebuilt when the height or the skin's generation changes; the width does not
// matter.
HBRUSH TControl::LookBrush() {
  const std::vector<TColor>& stops = Skin()->Look(Look).Face;
  const int height = std::max(1, Height());
  if (lookBrush_ && lookBrushHeight_ == height && lookBrushGeneration_ == Skin()->Generation()) return lookBrush_.get();
  // One column of the gradient as a DIB, which the brush copies: it repeats
  // across, so it paints the look's face at any place of the control.
  std::vector<BYTE> dib(sizeof(BITMAPINFOHEADER) + sizeof(RGBQUAD) * size_t(height));
  auto* header = reinterpret_cast<BITMAPINFOHEADER*>(dib.data());
  header->biSize = sizeof(BITMAPINFOHEADER);
  header->biWidth = 1;
  header->biHeight = height; // bottom-up
  header->biPlanes = 1;
  header->biBitCount = 32;
  header->biCompression = BI_RGB;
  auto* pixels = reinterpret_cast<RGBQUAD*>(dib.data() + sizeof(BITMAPINFOHEADER));
  for (int y = 0; y < height; ++y) {
    const TColor c = GradientColorAt(stops, y, height);
    // Rows are stored from the bottom up: with height 10 the top row y = 0 goes to index 9. A
    // COLORREF holds red in its lowest byte while RGBQUAD begins with blue, so 0x00FF8040 becomes
    // blue FF, green 80, red 40.
    pixels[height - 1 - y] = RGBQUAD{BYTE((c >> 16) & 0xFF), BYTE((c >> 8) & 0xFF), BYTE(c & 0xFF), 0};
  }
  lookBrush_.reset(CreateDIBPatternBrushPt(dib.data(), DIB_RGB_COLORS));
  lookBrushHeight_ = height;
  lookBrushGeneration_ = Skin()->Generation();
  return lookBrush_.get();
}

void TControl::PaintBackground(HDC dc, const TRect& client) const {
  const TControl* back = Backdrop();
  // A plain fill does when the backdrop has a single colour, and it is the fallback when either
  // window is missing, since the offset between them can't be found then.
  if (!back || back->color_ || Skin()->Look(back->Look).Face.size() <= 1 || !back->handle_ || !handle_) {
    FillSolid(dc, client, FaceColor());
    return;
  }
  // The backdrop's gradient, placed where this control lies on it.
  POINT at{0, 0};
  MapWindowPoints(handle_, back->handle_, &at, 1);
  // The gradient is drawn at the backdrop's full size, shifted so that this control shows its own
  // part. For a control at (30, 20) on a 200 by 100 backdrop the rectangle is {-30, -20, 170, 80},
  // so the first 20 rows fall above the control.
  PaintGradient(dc, {client.Left - at.x, client.Top - at.y, client.Left - at.x + back->Width(), client.Top - at.y + back->Height()},
                Skin()->Look(back->Look).Face);
}

HBRUSH TControl::BackgroundBrush(HDC dc) {
  TControl* back = const_cast<TControl*>(Backdrop());
  if (!back || back->color_ || Skin()->Look(back->Look).Face.size() <= 1 || !back->handle_ || !handle_) {
    SetBkColor(dc, FaceColor());
    return FaceBrush();
  }
  POINT at{0, 0};
  MapWindowPoints(handle_, back->handle_, &at, 1);
  // The pattern normally starts at the DC's origin, so it is moved back to where the backdrop
  // begins. A control at (30, 20) sets the origin to (-30, -20) and its gradient joins the one
  // around it.
  SetBrushOrgEx(dc, -at.x, -at.y, nullptr);
  SetBkColor(dc, FaceColor());
  return back->LookBrush();
}

// Answers a WM_CTLCOLOR message with a brush and sets the text colours on the DC. Null means
// nothing was set, and HandleCommonMessage then leaves the message to the default handling.
HBRUSH TControl::ControlColor(HDC dc, UINT msg) {
  const TFontSpec& font = Font();
  // Statics, check boxes and group boxes stand on their parent's face; edits
  // and lists keep the system's window colour unless they have one of their own.
  const bool onFace = msg == WM_CTLCOLORSTATIC || msg == WM_CTLCOLORBTN || msg == WM_CTLCOLORDLG;
  if (!color_ && !onFace && !font.Color) return nullptr;
  if (font.Color) SetTextColor(dc, *font.Color);
  // The colours set on the DC count only if a brush is returned. So a font colour alone on an edit
  // or list needs the system's window brush and background given explicitly.
  if (!color_ && !onFace) {
    SetBkColor(dc, GetSysColor(COLOR_WINDOW));
    return GetSysColorBrush(COLOR_WINDOW);
  }
  if (color_) {
    SetBkColor(dc, *color_);
    return FaceBrush();
  }
  // Text straight on the face, which may be a gradient.
  SetBkMode(dc, TRANSPARENT);
  return BackgroundBrush(dc);
}

void TControl::Invalidate() {
  // System controls erase their own background, so they are asked to. The other controls cover
  // their whole client area in WM_PAINT, and erasing first would just flicker.
  if (handle_) InvalidateRect(handle_, nullptr, IsNative());
}

bool TControl::Focused() const { return handle_ && GetFocus() == handle_; }

void TControl::SetFocus() {
  if (handle_) ::SetFocus(handle_);
}

bool TControl::HintsShown() const {
  // One ShowHint on the way up is enough: a form that has it set turns hints on for everything on
  // it, whatever the controls themselves say.
  for (const TControl* c = this; c; c = c->parent_)
    if (c->ShowHint) return true;
  return false;
}

void TControl::AddTool() {
  // Hints show through one tooltip per form; the text is asked for when the
  // tip appears, so a hint can change at any time.
  if (Kind() == TComponentKind::Form || !HintsShown()) return;
  if (TForm* form = OwnerForm(); form && form->TooltipWindow()) form->Hints().AddTool(handle_);
}

void TControl::PaintText(HDC dc, const TRect& area, const std::wstring& text, TColor color, UINT format) const {
  if (text.empty()) return;
  TSelectGuard font(dc, GetSharedFont(Font()));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, color);
  RECT rc = ToRECT(area);
  DrawTextW(dc, text.c_str(), int(text.size()), &rc, format);
}

// A look comes before a plain colour, and without either the backdrop shows through. The font's
// own colour wins over the look's text colour; with neither the text is black.
void TControl::Paint(HDC dc, const TRect& client) {
  TRect inner = client;
  TColor text = Font().Color.value_or(0);
  if (!Look.empty()) {
    const TSkinLook& look = Skin()->Look(Look);
    inner = PaintLook(dc, client, look, TLookState::Normal);
    if (!Font().Color) text = look.Text;
  } else if (color_) {
    FillSolid(dc, client, *color_);
  } else {
    PaintBackground(dc, client);
  }
  PaintText(dc, inner, caption_, text, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

// TrackMouseEvent reports one WM_MOUSELEAVE per request. mouseInside_ therefore limits it to one
// request per visit, and the leave message clears the flag for the next one.
void TControl::TrackMouse() {
  if (mouseInside_) return;
  mouseInside_ = true;
  TRACKMOUSEEVENT tme{sizeof(tme), TME_LEAVE, handle_, 0};
  TrackMouseEvent(&tme);
  Invalidate();
}

LRESULT TControl::DefaultHandler(UINT msg, WPARAM wp, LPARAM lp) {
  return IsNative() ? DefSubclassProc(handle_, msg, wp, lp) : DefWindowProcW(handle_, msg, wp, lp);
}

// Handles what system controls and own windows have in common. True means the message is done and
// result is its answer; on false the caller goes on and must ignore result. Messages that Windows
// sends to a parent about a child are passed to that child. The tests against this keep a control
// from taking a message about itself as one from a child.
bool TControl::HandleCommonMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  result = 0;
  switch (msg) {
    case WM_COMMAND:
      if (lp) {
        TControl* child = FromHandle(reinterpret_cast<HWND>(lp));
        if (child && child != this && child->CommandNotify(HIWORD(wp))) return true;
      }
      break;
    case WM_NOTIFY: {
      auto* hdr = reinterpret_cast<NMHDR*>(lp);
      TForm* form = OwnerForm();
      if (hdr->code == TTN_GETDISPINFOW && form && hdr->hwndFrom == form->Hints().Handle()) {
        auto* info = reinterpret_cast<NMTTDISPINFOW*>(lp);
        // A tool is registered under its window handle, so idFrom names the control whose hint is
        // wanted. The tooltip is given a pointer into hint_, not a copy.
        TControl* tool = FromHandle(reinterpret_cast<HWND>(hdr->idFrom));
        info->lpszText = const_cast<wchar_t*>((tool ? tool : this)->hint_.c_str());
        return true;
      }
      TControl* child = FromHandle(hdr->hwndFrom);
      if (child && child != this && child->Notify(*hdr, result)) return true;
      break;
    }
    case WM_DRAWITEM: {
      auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lp);
      result = TRUE;
      if (dis->CtlType == ODT_MENU) return TPopupMenu::OwnerDrawItem(*dis);
      TControl* child = FromHandle(dis->hwndItem);
      if (child && child != this && child->DrawItem(*dis)) return true;
      break;
    }
    case WM_MEASUREITEM: {
      auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lp);
      result = TRUE;
      if (mis->CtlType == ODT_MENU) return TPopupMenu::OwnerMeasureItem(*mis);
      // Fixed-height lists ask while they are being created, before their
      // handle is known: find them by id.
      TControl* child = ChildById(mis->CtlID);
      if (child && child->MeasureItem(*mis)) return true;
      break;
    }
    case WM_MENUCHAR:
      return TPopupMenu::MenuChar(LOWORD(wp), reinterpret_cast<HMENU>(lp), result);
    case WM_INITMENUPOPUP:
      TPopupMenu::SubmenuOpening(reinterpret_cast<HMENU>(wp));
      break;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: {
      TControl* child = FromHandle(reinterpret_cast<HWND>(lp));
      if (child && child != this) {
        if (HBRUSH b = child->ControlColor(reinterpret_cast<HDC>(wp), msg)) {
          result = reinterpret_cast<LRESULT>(b);
          return true;
        }
      }
      break;
    }
    // Without a help context the message goes to the default procedure, which passes it to the
    // parent window, so an ancestor with a context can answer it.
    case WM_HELP:
      if (HelpContext != 0) {
        TForm* form = OwnerForm();
        Application().ShowHelpContext(HelpContext, form ? form->Handle() : nullptr);
        result = TRUE;
        return true;
      }
      break;
    case WM_GETOBJECT:
      // The object id is a negative 32-bit number, so lp is cut to LONG before comparing; in 64
      // bits the upper half may not be sign-extended. A result that is not positive holds no
      // object, and the default handling answers instead.
      if (static_cast<LONG>(lp) == OBJID_CLIENT && AccessibleRole != TAccessibleRole::None) {
        result = AccessibleObjectResult(*this, wp);
        if (result > 0) return true;
      }
      break;
    case WM_CONTEXTMENU:
      // Also for a control below this one that has no menu of its own.
      if (PopupMenu && (reinterpret_cast<HWND>(wp) == handle_ || IsChild(handle_, reinterpret_cast<HWND>(wp)))) {
        POINT pt{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
        if (lp == -1) { // from the keyboard: at the control's top left
          pt = {0, 0};
          ClientToScreen(handle_, &pt);
        }
        PopupMenu->Popup(pt.x, pt.y);
        return true;
      }
      break;
    case WM_SETFOCUS:
      if (OnEnter) OnEnter(*this);
      break;
    case WM_KILLFOCUS:
      if (OnExit) OnExit(*this);
      break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (OnKeyDown) {
        WORD key = WORD(wp);
        OnKeyDown(*this, key, TShiftState::Current());
        // A handler swallows the key by setting it to 0. Any other change to key is ignored: the
        // original message carries on.
        if (key == 0) return true;
      }
      break;
    case WM_CHAR:
      if (OnKeyPress) {
        wchar_t ch = wchar_t(wp);
        OnKeyPress(*this, ch);
        if (ch == 0) return true;
        // A replaced character goes straight to the default handler: if the handler turns 'a' into
        // 'A', an edit receives 'A'. Passing on the original message would enter the old
        // character.
        if (ch != wchar_t(wp)) {
          result = DefaultHandler(msg, ch, lp);
          return true;
        }
      }
      break;
    default:
      break;
  }
  result = 0;
  return false;
}

LRESULT TControl::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  LRESULT common;
  if (HandleCommonMessage(msg, wp, lp, common)) return common;
  auto point = [lp] { return TPoint{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)}; };
  switch (msg) {
    case WM_ERASEBKGND:
      // Claims the background as erased, because WM_PAINT covers the whole client area from its
      // buffer.
      return 1;
    case WM_PAINT: {
      // Opened before the test for an empty client area, since the update region must be validated
      // even when nothing is drawn; otherwise Windows would send WM_PAINT over and over.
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
      // The bounds come first, since Realign and Resized work with the new size.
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
      // With the capture the button's release arrives here even if the mouse has left the control,
      // so pressed_ gets cleared.
      SetCapture(handle_);
      Invalidate();
      // The handlers come last: they may free the control.
      if (msg == WM_LBUTTONDBLCLK && OnDblClick) OnDblClick(*this);
      if (OnMouseDown) OnMouseDown(*this, TMouseButton::Left, point());
      return 0;
    case WM_RBUTTONDOWN:
      if (OnMouseDown) OnMouseDown(*this, TMouseButton::Right, point());
      return 0;
    case WM_MBUTTONDOWN:
      if (OnMouseDown) OnMouseDown(*this, TMouseButton::Middle, point());
      return 0;
    case WM_LBUTTONUP: {
      // Kept in a local because pressed_ is cleared before ReleaseCapture, which sends
      // WM_CAPTURECHANGED at once. With the flag already down, that message is not taken for an
      // interrupted press.
      bool wasPressed = pressed_;
      pressed_ = false;
      if (GetCapture() == handle_) ReleaseCapture();
      Invalidate();
      if (OnMouseUp) OnMouseUp(*this, TMouseButton::Left, point());
      // A click needs both the press and the release on this control: pressing, dragging off and
      // letting go gives OnMouseUp but no OnClick.
      if (wasPressed && enabled_ && ClientRect().Contains(point()) && OnClick) OnClick(*this);
      return 0;
    }
    case WM_RBUTTONUP:
      if (OnMouseUp) OnMouseUp(*this, TMouseButton::Right, point());
      break; // the default handling asks for the context menu
    case WM_CAPTURECHANGED:
      // Another window has taken the capture during a press. The press is dropped, so a later
      // release does not count as a click.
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
  // A press shows as down only while the mouse is over the button; Down keeps it so regardless of
  // the mouse. Down also takes precedence over the hot state.
  bool down = Down || (pressed_ && mouseInside_);
  TLookState state = down ? TLookState::Down : (mouseInside_ && Enabled()) ? TLookState::Hot : TLookState::Normal;
  TRect inner;
  if (Flat && state == TLookState::Normal) {
    // A flat button gets its border when hot or down. The look is copied because the skin's own is
    // shared by other controls.
    TSkinLook flat = look;
    flat.Border = TSkinBorder::None;
    inner = PaintLook(dc, client, flat, state);
  } else {
    inner = PaintLook(dc, client, look, state);
  }
  // The font's own colour comes first, then DefaultFontColor, then the look's. A look with a
  // separate down or hot colour overrides all of these in that state.
  TColor text = Font().Color.value_or(DefaultFontColor.value_or(look.Text));
  if (state == TLookState::Down && look.HasTextDown) text = look.TextDown;
  else if (state == TLookState::Hot && look.HasTextHot) text = look.TextHot;

  const bool hasGlyph = Glyph || (Images && ImageIndex >= 0);
  const int glyph = hasGlyph ? 16 : 0;
  std::wstring caption = ShowCaption ? Caption() : std::wstring();
  SIZE ts{};
  if (!caption.empty()) {
    TSelectGuard font(dc, GetSharedFont(Font()));
    GetTextExtentPoint32W(dc, caption.c_str(), int(caption.size()), &ts);
  }
  // Glyph and caption are centred as one block unless Margin fixes the left edge. With a 16 pixel
  // glyph, Spacing 4 and a 40 pixel caption, content is 60; in an inner width of 100 the glyph
  // starts at 20 and the caption at 40.
  int content = glyph + (glyph && !caption.empty() ? Spacing : 0) + ts.cx;
  int x = Margin >= 0 ? inner.Left + Margin : inner.Left + (inner.Width() - content) / 2;
  // Moves the contents one pixel right and down while pressed, so the button seems to sink.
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
  if (Color()) FillSolid(dc, client, *Color());
  else PaintBackground(dc, client);
  PaintText(dc, client, Caption(), Font().Color.value_or(0), Format);
}

void TBevel::Paint(HDC dc, const TRect& client) {
  // The edges cover just a few pixels, so the face has to be painted first to fill the rest of the
  // buffer.
  PaintBackground(dc, client);
  RECT rc = ToRECT(client);
  switch (Shape) {
    case TShape::Box: DrawEdge(dc, &rc, EDGE_ETCHED, BF_RECT); break;
    case TShape::TopLine: DrawEdge(dc, &rc, EDGE_ETCHED, BF_TOP); break;
    case TShape::BottomLine: DrawEdge(dc, &rc, EDGE_ETCHED, BF_BOTTOM); break;
    case TShape::LeftLine: DrawEdge(dc, &rc, EDGE_ETCHED, BF_LEFT); break;
    case TShape::RightLine: DrawEdge(dc, &rc, EDGE_ETCHED, BF_RIGHT); break;
  }
}

TTimer::TTimer(std::wstring name, TForm* owner, UINT intervalMs, std::function<void()> onTimer)
    : TComponent(std::move(name), TComponentKind::Timer, owner), OnTimer(std::move(onTimer)), form_(owner),
      interval_(intervalMs) {
  // The form gives out the id under which its window runs the timer. The constructor does not arm
  // the timer itself.
  id_ = form_->AddTimer(this);
}

TTimer::~TTimer() {
  // The system timer is stopped while the form still knows this object; only then is it taken off
  // the form's list.
  SetEnabled(false);
  if (form_) form_->RemoveTimer(this);
}

// Brings the system timer in line with enabled_ and interval_, and does nothing while the form has
// no window. SetTimer with the same window and id replaces the running timer, so nothing needs
// killing first. An interval of 0 stops it.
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
  // There is no test for an equal value: setting the same interval on a running timer starts its
  // period afresh.
  interval_ = ms;
  Arm();
}
