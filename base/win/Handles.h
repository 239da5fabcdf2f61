/*
 * Ties Windows resources to C++ scopes. TUniqueHandle takes the handle type, the empty value and
 * the closing call from a traits struct, is move-only, and tells THandleCounter when a handle
 * enters or leaves its ownership; TWindowDC counts its DC the same way. The other guards pair a
 * begin call with its end call and are not counted. Order matters: a guard that uses a DC or COM
 * must be destroyed before the object that provides it, which declaring it later in the same scope
 * ensures.
 */
#pragma once
// Owners for every kind of handle the shell holds. Each owner counts the live
// handles of its kind, so a debug line can show that nothing leaks even where
// the system's own counters (GetGuiResources) answer 0, as under Wine.
#include <windows.h>
#include <commctrl.h>
#include <objbase.h>

#include <atomic>
#include <utility>

// The values index the counters and the label table in Handles.cpp, so a new kind goes before
// Count and needs a label at the same place.
enum class THandleKind : int { Window, DC, Font, Bitmap, Brush, Pen, Region, Icon, ImageList, Menu, Key, Kernel, Module, Count };

class THandleCounter {
public:
  // Relaxed order is enough: each count stands alone and no other data is published through it.
  static void Add(THandleKind k) { counts_[int(k)].fetch_add(1, std::memory_order_relaxed); }
  static void Remove(THandleKind k) { counts_[int(k)].fetch_sub(1, std::memory_order_relaxed); }
  static long Live(THandleKind k) { return counts_[int(k)].load(std::memory_order_relaxed); }
  static const wchar_t* Name(THandleKind k);

private:
  static inline std::atomic<long> counts_[int(THandleKind::Count)] = {};
};

template <typename Traits>
class TUniqueHandle {
public:
  using handle_type = typename Traits::type;
  TUniqueHandle() = default;
  // Takes ownership; an invalid h is stored but neither counted nor closed.
  explicit TUniqueHandle(handle_type h) : h_(h) { if (valid()) THandleCounter::Add(Traits::kind); }
  ~TUniqueHandle() { reset(); }
  // The handle changes owner but stays live, so the count is untouched; o is left invalid and its
  // destructor closes nothing.
  TUniqueHandle(TUniqueHandle&& o) noexcept : h_(std::exchange(o.h_, Traits::invalid())) {}
  TUniqueHandle& operator=(TUniqueHandle&& o) noexcept {
    if (this != &o) { reset(); h_ = std::exchange(o.h_, Traits::invalid()); }
    return *this;
  }
  TUniqueHandle(const TUniqueHandle&) = delete;
  TUniqueHandle& operator=(const TUniqueHandle&) = delete;

  handle_type get() const { return h_; }
  bool valid() const { return h_ != Traits::invalid(); }
  explicit operator bool() const { return valid(); }
  // Closes the old handle before storing h, so h must not be the handle already held.
  void reset(handle_type h = Traits::invalid()) {
    if (valid()) { Traits::close(h_); THandleCounter::Remove(Traits::kind); }
    h_ = h;
    if (valid()) THandleCounter::Add(Traits::kind);
  }
  // The caller must close the result; it leaves the count although the handle is still open.
  handle_type release() { if (valid()) THandleCounter::Remove(Traits::kind); return std::exchange(h_, Traits::invalid()); }

private:
  handle_type h_ = Traits::invalid();
};

// For kinds whose empty value is null; Close is an expression that uses the parameter h.
#define VSHELL_HANDLE_TRAITS(Name, Type, Kind, Close) \
  struct Name { \
    using type = Type; \
    static constexpr THandleKind kind = THandleKind::Kind; \
    static type invalid() { return nullptr; } \
    static void close(type h) { Close; } \
  }

VSHELL_HANDLE_TRAITS(TFontTraits, HFONT, Font, DeleteObject(h));
VSHELL_HANDLE_TRAITS(TBitmapTraits, HBITMAP, Bitmap, DeleteObject(h));
VSHELL_HANDLE_TRAITS(TBrushTraits, HBRUSH, Brush, DeleteObject(h));
VSHELL_HANDLE_TRAITS(TPenTraits, HPEN, Pen, DeleteObject(h));
VSHELL_HANDLE_TRAITS(TRegionTraits, HRGN, Region, DeleteObject(h));
VSHELL_HANDLE_TRAITS(TIconTraits, HICON, Icon, DestroyIcon(h));
VSHELL_HANDLE_TRAITS(TImageListTraits, HIMAGELIST, ImageList, ImageList_Destroy(h));
VSHELL_HANDLE_TRAITS(TMenuTraits, HMENU, Menu, DestroyMenu(h));
VSHELL_HANDLE_TRAITS(TKeyTraits, HKEY, Key, RegCloseKey(h));
VSHELL_HANDLE_TRAITS(TModuleTraits, HMODULE, Module, FreeLibrary(h));
VSHELL_HANDLE_TRAITS(TWindowTraits, HWND, Window, DestroyWindow(h));
VSHELL_HANDLE_TRAITS(TMemDCTraits, HDC, DC, DeleteDC(h));
struct TKernelTraits {
  using type = HANDLE;
  static constexpr THandleKind kind = THandleKind::Kernel;
  static type invalid() { return nullptr; }
  static void close(type h) { CloseHandle(h); }
};
// FindFirstFile and CreateFile report failure with INVALID_HANDLE_VALUE rather than null, so this
// and TFileTraits cannot share TKernelTraits. A null handle would count as valid here.
struct TFindTraits {
  using type = HANDLE;
  static constexpr THandleKind kind = THandleKind::Kernel;
  static type invalid() { return INVALID_HANDLE_VALUE; }
  static void close(type h) { FindClose(h); }
};
struct TFileTraits {
  using type = HANDLE;
  static constexpr THandleKind kind = THandleKind::Kernel;
  static type invalid() { return INVALID_HANDLE_VALUE; }
  static void close(type h) { CloseHandle(h); }
};

using TFont = TUniqueHandle<TFontTraits>;
using TBitmap = TUniqueHandle<TBitmapTraits>;
using TBrush = TUniqueHandle<TBrushTraits>;
using TPen = TUniqueHandle<TPenTraits>;
using TRegion = TUniqueHandle<TRegionTraits>;
using TIcon = TUniqueHandle<TIconTraits>;
using TImageListHandle = TUniqueHandle<TImageListTraits>;
using TMenuHandle = TUniqueHandle<TMenuTraits>;
using TRegKey = TUniqueHandle<TKeyTraits>;
using TModule = TUniqueHandle<TModuleTraits>;
using TWindowHandle = TUniqueHandle<TWindowTraits>;
using TMemDC = TUniqueHandle<TMemDCTraits>;
using TKernelHandle = TUniqueHandle<TKernelTraits>;
using TFindHandle = TUniqueHandle<TFindTraits>;
using TFileHandle = TUniqueHandle<TFileTraits>;

// Opens a registry key straight into its owner; empty when it does not open.
inline TRegKey OpenRegKey(HKEY root, const wchar_t* path, REGSAM access, bool create = false) {
  HKEY key = nullptr;
  // Creating also opens a key that already exists.
  LONG rc = create ? RegCreateKeyExW(root, path, 0, nullptr, 0, access, nullptr, &key, nullptr)
                   : RegOpenKeyExW(root, path, 0, access, &key);
  return TRegKey(rc == ERROR_SUCCESS ? key : nullptr);
}

// A DC from GetDC, given back with ReleaseDC.
class TWindowDC {
public:
  explicit TWindowDC(HWND w) : w_(w), dc_(GetDC(w)) { if (dc_) THandleCounter::Add(THandleKind::DC); }
  // ReleaseDC needs the window the DC came from, hence w_; a failed GetDC is neither counted nor
  // released.
  ~TWindowDC() { if (dc_) { ReleaseDC(w_, dc_); THandleCounter::Remove(THandleKind::DC); } }
  TWindowDC(const TWindowDC&) = delete;
  TWindowDC& operator=(const TWindowDC&) = delete;
  HDC get() const { return dc_; }

private:
  HWND w_;
  HDC dc_;
};

// BeginPaint / EndPaint.
class TPaintDC {
public:
  // For WM_PAINT only: BeginPaint also clears the update region, without which the message would
  // keep coming.
  explicit TPaintDC(HWND w) : w_(w) { dc_ = BeginPaint(w, &ps_); }
  ~TPaintDC() { EndPaint(w_, &ps_); }
  TPaintDC(const TPaintDC&) = delete;
  TPaintDC& operator=(const TPaintDC&) = delete;
  HDC get() const { return dc_; }
  const RECT& area() const { return ps_.rcPaint; }

private:
  HWND w_;
  HDC dc_;
  PAINTSTRUCT ps_{};
};

// Puts back what SelectObject replaced.
class TSelectGuard {
public:
  // With a null obj nothing is selected and the destructor does nothing. Otherwise obj must
  // outlive the guard, as it remains selected until then.
  TSelectGuard(HDC dc, HGDIOBJ obj) : dc_(dc), old_(obj ? SelectObject(dc, obj) : nullptr) {}
  ~TSelectGuard() { if (old_) SelectObject(dc_, old_); }
  TSelectGuard(const TSelectGuard&) = delete;
  TSelectGuard& operator=(const TSelectGuard&) = delete;

private:
  HDC dc_;
  HGDIOBJ old_;
};

// A COM interface pointer that releases itself.
template <typename T>
class TComPtr {
public:
  TComPtr() = default;
  ~TComPtr() { reset(); }
  TComPtr(TComPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  TComPtr& operator=(TComPtr&& o) noexcept { if (this != &o) { reset(); p_ = std::exchange(o.p_, nullptr); } return *this; }
  TComPtr(const TComPtr&) = delete;
  TComPtr& operator=(const TComPtr&) = delete;
  T* get() const { return p_; }
  T* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  // For calls that return an interface through an out parameter: the old one is released first, so
  // overwriting the slot loses no reference.
  T** put() { reset(); return &p_; }
  void** put_void() { return reinterpret_cast<void**>(put()); }
  void reset() { if (p_) { p_->Release(); p_ = nullptr; } }

private:
  T* p_ = nullptr;
};

// CoInitialize for the life of a scope.
class TComScope {
public:
  // S_FALSE, for a thread already initialised, is a success and needs its own CoUninitialize; a
  // conflicting mode fails and must not be balanced.
  explicit TComScope(DWORD mode = COINIT_APARTMENTTHREADED) : ok_(SUCCEEDED(CoInitializeEx(nullptr, mode))) {}
  ~TComScope() { if (ok_) CoUninitialize(); }
  TComScope(const TComScope&) = delete;
  TComScope& operator=(const TComScope&) = delete;

private:
  bool ok_;
};
