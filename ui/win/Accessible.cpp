#include "ui/win/Accessible.h"

// The interface ids come from this unit: the import library's copy of
// IID_IAccessible is not usable with mingw-w64.
#include <initguid.h>
#include <oleacc.h>

#include <algorithm>
#include <string>

#include "base/win/Handles.h"
#include "base/win/SystemLibrary.h"
#include "ui/win/Control.h"

namespace {

// The accessibility and automation libraries are loaded when an assistive
// program first asks for a window's description, not with every program.
BSTR ToBstr(const std::wstring& s) {
  static const auto alloc = SystemFunction<decltype(&SysAllocStringLen)>(L"oleaut32.dll", "SysAllocStringLen");
  return s.empty() || !alloc ? nullptr : alloc(s.c_str(), UINT(s.size()));
}

// A VARIANT holding a 32-bit integer, as VariantInit and the type's fields
// would make it.
void SetInteger(VARIANT* v, LONG value) {
  *v = VARIANT{};
  v->vt = VT_I4;
  v->lVal = value;
}

bool IsSelf(const VARIANT& child) { return child.vt == VT_I4 && child.lVal == CHILDID_SELF; }

// The platform's standard description of the window, with our role, name
// and description put over it. It keeps only the window's handle, so it
// outlives the control harmlessly: once the window is gone it answers from
// the standard object, which then reports the window as gone.
class TControlAccessible final : public IAccessible {
public:
  TControlAccessible(HWND window, LONG role, TComPtr<IAccessible> standard, bool listItems)
      : window_(window), role_(role), std_(std::move(standard)), listItems_(listItems) {}

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    if (!out) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_IAccessible) {
      *out = static_cast<IAccessible*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ULONG(InterlockedIncrement(&refs_)); }
  ULONG STDMETHODCALLTYPE Release() override {
    LONG n = InterlockedDecrement(&refs_);
    if (n == 0) delete this;
    return ULONG(n);
  }

  // IDispatch: as the standard object has it.
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* n) override { return std_->GetTypeInfoCount(n); }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT i, LCID l, ITypeInfo** t) override { return std_->GetTypeInfo(i, l, t); }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID r, LPOLESTR* n, UINT c, LCID l, DISPID* d) override {
    return std_->GetIDsOfNames(r, n, c, l, d);
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID d, REFIID r, LCID l, WORD f, DISPPARAMS* p, VARIANT* v, EXCEPINFO* e,
                                   UINT* a) override {
    return std_->Invoke(d, r, l, f, p, v, e, a);
  }

  // IAccessible
  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** p) override { return std_->get_accParent(p); }
  HRESULT STDMETHODCALLTYPE get_accChildCount(long* n) override {
    if (!listItems_) return std_->get_accChildCount(n);
    if (!n) return E_POINTER;
    const LRESULT count = SendMessageW(window_, LB_GETCOUNT, 0, 0);
    *n = count > 0 ? long(count) : 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT c, IDispatch** d) override {
    if (!Item(c)) return std_->get_accChild(c, d);
    if (!d) return E_POINTER;
    *d = nullptr;
    return S_FALSE; // a list item is a simple element of the list
  }
  HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
    if (!name) return E_POINTER;
    if (const int i = Item(child)) {
      const LRESULT n = SendMessageW(window_, LB_GETTEXTLEN, WPARAM(i - 1), 0);
      if (n < 0) return E_INVALIDARG;
      std::wstring text(size_t(n) + 1, L'\0');
      text.resize(size_t(std::max<LRESULT>(0, SendMessageW(window_, LB_GETTEXT, WPARAM(i - 1), LPARAM(text.data())))));
      *name = ToBstr(text);
      return *name ? S_OK : S_FALSE;
    }
    if (!IsSelf(child) || !IsWindow(window_)) return std_->get_accName(child, name);
    const int n = GetWindowTextLengthW(window_);
    std::wstring text(size_t(n) + 1, L'\0');
    text.resize(size_t(GetWindowTextW(window_, text.data(), n + 1)));
    *name = ToBstr(text);
    return *name ? S_OK : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT c, BSTR* v) override { return std_->get_accValue(c, v); }
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* text) override {
    if (!text) return E_POINTER;
    TControl* control = IsSelf(child) ? TControl::FromHandle(window_) : nullptr;
    if (!control) return std_->get_accDescription(child, text);
    *text = ToBstr(control->Hint());
    return *text ? S_OK : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
    if (!role) return E_POINTER;
    if (Item(child)) {
      SetInteger(role, ROLE_SYSTEM_LISTITEM);
      return S_OK;
    }
    if (!IsSelf(child)) return std_->get_accRole(child, role);
    SetInteger(role, role_);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT c, VARIANT* s) override {
    const int i = Item(c);
    if (!i) return std_->get_accState(c, s);
    if (!s) return E_POINTER;
    SetInteger(s, STATE_SYSTEM_SELECTABLE | STATE_SYSTEM_FOCUSABLE);
    if (SendMessageW(window_, LB_GETCURSEL, 0, 0) == i - 1) s->lVal |= STATE_SYSTEM_SELECTED | STATE_SYSTEM_FOCUSED;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT c, BSTR* h) override { return std_->get_accHelp(c, h); }
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* f, VARIANT c, long* t) override {
    return std_->get_accHelpTopic(f, c, t);
  }
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT c, BSTR* k) override {
    return std_->get_accKeyboardShortcut(c, k);
  }
  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* f) override { return std_->get_accFocus(f); }
  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* s) override { return std_->get_accSelection(s); }
  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT c, BSTR* a) override {
    return std_->get_accDefaultAction(c, a);
  }
  HRESULT STDMETHODCALLTYPE accSelect(long f, VARIANT c) override { return std_->accSelect(f, c); }
  HRESULT STDMETHODCALLTYPE accLocation(long* x, long* y, long* w, long* h, VARIANT c) override {
    const int i = Item(c);
    if (!i) return std_->accLocation(x, y, w, h, c);
    if (!x || !y || !w || !h) return E_POINTER;
    RECT r{};
    if (SendMessageW(window_, LB_GETITEMRECT, WPARAM(i - 1), LPARAM(&r)) == LB_ERR) return E_INVALIDARG;
    MapWindowPoints(window_, HWND_DESKTOP, reinterpret_cast<POINT*>(&r), 2);
    *x = r.left;
    *y = r.top;
    *w = r.right - r.left;
    *h = r.bottom - r.top;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE accNavigate(long d, VARIANT s, VARIANT* e) override { return std_->accNavigate(d, s, e); }
  HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* c) override { return std_->accHitTest(x, y, c); }
  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT c) override { return std_->accDoDefaultAction(c); }
  HRESULT STDMETHODCALLTYPE put_accName(VARIANT c, BSTR n) override { return std_->put_accName(c, n); }
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT c, BSTR v) override { return std_->put_accValue(c, v); }

private:
  ~TControlAccessible() = default;
  // The 1-based item a child id names in a list box we describe; 0 for the
  // control itself or anything else.
  int Item(const VARIANT& child) const {
    if (!listItems_ || child.vt != VT_I4 || child.lVal <= 0) return 0;
    return child.lVal <= SendMessageW(window_, LB_GETCOUNT, 0, 0) ? int(child.lVal) : 0;
  }
  LONG refs_ = 1;
  HWND window_;
  LONG role_;
  TComPtr<IAccessible> std_;
  bool listItems_;
};

} // namespace

LRESULT AccessibleObjectResult(TControl& control, WPARAM wp) {
  HWND w = control.Handle();
  if (!w) return 0;
  static const auto createStandard =
      SystemFunction<decltype(&CreateStdAccessibleObject)>(L"oleacc.dll", "CreateStdAccessibleObject");
  static const auto result = SystemFunction<decltype(&LresultFromObject)>(L"oleacc.dll", "LresultFromObject");
  if (!createStandard || !result) return 0;
  TComPtr<IAccessible> standard;
  if (FAILED(createStandard(w, OBJID_CLIENT, IID_IAccessible, standard.put_void())) || !standard) return 0;
  // A list box described as a list names its lines as list items, with
  // their places (this platform's standard object reports no items).
  wchar_t cls[16] = {};
  GetClassNameW(w, cls, 16);
  const bool listItems = control.AccessibleRole == TAccessibleRole::List && _wcsicmp(cls, L"ListBox") == 0;
  auto* object = new TControlAccessible(w, LONG(control.AccessibleRole), std::move(standard), listItems);
  // The result holds its own reference; ours goes.
  LRESULT r = result(IID_IAccessible, wp, static_cast<IAccessible*>(object));
  object->Release();
  return r > 0 ? r : 0;
}
