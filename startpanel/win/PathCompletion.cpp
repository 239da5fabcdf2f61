#include "startpanel/win/PathCompletion.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "startpanel/RunCompletion.h"
#include "startpanel/win/StartPanelSystemWin.h"

namespace {

std::wstring EditText(HWND edit) {
  std::wstring text(std::size_t(GetWindowTextLengthW(edit)) + 1, L'\0');
  text.resize(std::size_t(GetWindowTextW(edit, text.data(), int(text.size()))));
  return text;
}

// The paths offered for the edit's text, listed again at every Reset (the
// autocompletion resets its source whenever the text changed).
class TPathSource final : public IEnumString, public IACList {
public:
  explicit TPathSource(HWND edit) : edit_(edit) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IEnumString) {
      *out = static_cast<IEnumString*>(this);
    } else if (iid == IID_IACList) {
      *out = static_cast<IACList*>(this);
    } else {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ULONG(InterlockedIncrement(&refs_)); }
  ULONG STDMETHODCALLTYPE Release() override {
    const LONG left = InterlockedDecrement(&refs_);
    if (left == 0) delete this;
    return ULONG(left);
  }

  HRESULT STDMETHODCALLTYPE Next(ULONG wanted, LPOLESTR* out, ULONG* fetched) override {
    if (!out || (wanted > 1 && !fetched)) return E_POINTER;
    ULONG n = 0;
    for (; n < wanted && next_ < items_.size(); ++n, ++next_) {
      const std::wstring& s = items_[next_];
      const std::size_t bytes = (s.size() + 1) * sizeof(wchar_t);
      out[n] = static_cast<LPOLESTR>(CoTaskMemAlloc(bytes));
      if (!out[n]) break;
      std::memcpy(out[n], s.c_str(), bytes);
    }
    if (fetched) *fetched = n;
    return n == wanted ? S_OK : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE Skip(ULONG count) override {
    next_ = std::min<std::size_t>(items_.size(), next_ + count);
    return next_ < items_.size() ? S_OK : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE Reset() override {
    List(EditText(edit_));
    return S_OK;
  }
  // The text up to its last separator changed: the folder named there.
  HRESULT STDMETHODCALLTYPE Expand(LPCWSTR root) override {
    List(root ? root : L"");
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Clone(IEnumString** out) override {
    if (!out) return E_POINTER;
    auto* copy = new TPathSource(edit_);
    copy->items_ = items_;
    copy->next_ = next_;
    *out = copy;
    return S_OK;
  }

private:
  ~TPathSource() = default;
  void List(const std::wstring& typed) {
    TWinFolderReader reader;
    items_ = RunBoxCompletions(reader, typed);
    next_ = 0;
  }
  LONG refs_ = 1;
  HWND edit_;
  std::vector<std::wstring> items_;
  std::size_t next_ = 0;
};

// The list is a pop-up of this thread, of its own class on Windows and a
// plain static window holding a list box under Wine; it is not topmost, so a
// topmost window it drops over would hide it.
BOOL CALLBACK RaiseCompletionList(HWND w, LPARAM) {
  wchar_t cls[64] = {};
  GetClassNameW(w, cls, 64);
  const bool completion = wcscmp(cls, L"Auto-Suggest Dropdown") == 0 ||
                          (_wcsicmp(cls, L"Static") == 0 && FindWindowExW(w, nullptr, L"ListBox", nullptr));
  if (completion && IsWindowVisible(w) && !(GetWindowLongW(w, GWL_EXSTYLE) & WS_EX_TOPMOST))
    SetWindowPos(w, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  return TRUE;
}

} // namespace

bool TPathCompletion::Attach(HWND edit) {
  if (!edit || FAILED(CoCreateInstance(CLSID_AutoComplete, nullptr, CLSCTX_INPROC_SERVER, IID_IAutoComplete2,
                                       complete_.put_void())))
    return false;
  TComPtr<IEnumString> source;
  *source.put() = new TPathSource(edit);
  if (FAILED(complete_->Init(edit, source.get(), nullptr, nullptr))) {
    complete_.reset();
    return false;
  }
  // Suggestions in a list below the box; the typed text is left as typed.
  complete_->SetOptions(ACO_AUTOSUGGEST);
  complete_->QueryInterface(IID_IAutoCompleteDropDown, dropDown_.put_void());
  return true;
}

bool TPathCompletion::ListShown() const {
  if (!dropDown_) return false;
  DWORD flags = 0;
  LPWSTR selected = nullptr;
  if (FAILED(dropDown_->GetDropDownStatus(&flags, &selected))) return false;
  if (selected) CoTaskMemFree(selected);
  return (flags & ACDD_VISIBLE) != 0;
}

void TPathCompletion::KeepListOnTop() { EnumThreadWindows(GetCurrentThreadId(), RaiseCompletionList, 0); }
