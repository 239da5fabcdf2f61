#include "tray/win/uTray.h"

#include <oleauto.h>

#include <cstring>
#include <stdexcept>

#include "base/win/SystemLibrary.h"
#include "shellintegration/win/ShellUtilsWin.h"
#include "startup/win/OsServicesWin.h"
#include "ui/win/Application.h"
#include "ui/win/SkinPainter.h"

TTray* Tray = nullptr;

namespace {

// Posted to the tray window after the table changed what the panel shows: the
// panel's windows follow once the sender has its answer, and once for a burst
// of changes. Every message the shell handles costs the sender's wait (and
// where hooks watch every window, each costs several trips to the system).
constexpr UINT kTraySyncPanel = WM_APP + 1;

std::unique_ptr<TTray> trayOwner;

// {000214D2-0000-0000-C000-000000000046}
const GUID CGID_ShellServiceObject = {0x000214D2, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
constexpr DWORD kServiceObjectOpen = 2, kServiceObjectClose = 3;

const wchar_t kDelayLoadKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\ShellServiceObjectDelayLoad";

// Tray records carry 32-bit handles; Windows widens them with sign extension.
HWND WindowFrom32(std::uint32_t w) { return reinterpret_cast<HWND>(static_cast<INT_PTR>(static_cast<std::int32_t>(w))); }
HICON IconFrom32(std::uint32_t h) { return reinterpret_cast<HICON>(static_cast<INT_PTR>(static_cast<std::int32_t>(h))); }

[[noreturn]] void Fail(const std::wstring& text) { throw std::runtime_error(Utf8FromWide(text)); }

// The automation library is loaded with the first service object, not with
// the shell: a session without service objects never needs it.
void ClearVariant(VARIANT& v) {
  static const auto clear = SystemFunction<HRESULT(WINAPI*)(VARIANTARG*)>(L"oleaut32.dll", "VariantClear");
  if (clear) clear(&v);
}

void ExecServiceObject(IOleCommandTarget* target, DWORD command) {
  VARIANT in{}, out{}; // zeroed: VT_EMPTY, as VariantInit leaves them
  in.vt = VT_I4;
  in.lVal = 0;
  target->Exec(&CGID_ShellServiceObject, command, 0, &in, &out);
  ClearVariant(out);
}

// The system's text for a COM error, or its number where the system has none
// (Wine has no texts for most COM codes).
std::wstring ComErrorText(HRESULT hr) {
  std::wstring text = SystemErrorMessage(DWORD(hr));
  if (text.rfind(L"System error ", 0) != 0) return text;
  wchar_t number[32];
  swprintf(number, std::size(number), L"OLE error %08lX", static_cast<unsigned long>(hr));
  return number;
}

std::wstring ReadServiceObjectId(HKEY key, const std::wstring& name) {
  std::wstring text;
  const long rc = ReadRegString(key, name, text);
  if (rc == ERROR_INVALID_DATATYPE) Fail(L"Value \"" + name + L"\" is not a string");
  if (rc != ERROR_SUCCESS) Fail(SystemErrorMessage(DWORD(rc)));
  return text;
}

} // namespace

// --- pictures ---

TBitmap TrayBitmap(const std::optional<TTrayPixels>& pixels) {
  if (!pixels) return TBitmap();
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = kTrayIconSize;
  bi.bmiHeader.biHeight = -kTrayIconSize; // top-down, like the pixels
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  TBitmap bmp(CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!bmp || !bits) Fail(L"Cannot create the icon picture");
  std::memcpy(bits, pixels->data(), sizeof(TTrayPixels));
  return bmp;
}

std::optional<TTrayPixels> IconPixels(HICON icon) {
  if (!icon) return std::nullopt;
  TTrayPixels drawn[2];
  const COLORREF backs[2] = {RGB(0, 0, 0), RGB(255, 255, 255)};
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = kTrayIconSize;
  bi.bmiHeader.biHeight = -kTrayIconSize;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  TMemDC dc(CreateCompatibleDC(nullptr));
  if (!dc) return std::nullopt;
  for (int i = 0; i < 2; ++i) {
    void* bits = nullptr;
    TBitmap bmp(CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bmp || !bits) return std::nullopt;
    {
      TSelectGuard select(dc.get(), bmp.get());
      FillSolid(dc.get(), TRect{0, 0, kTrayIconSize, kTrayIconSize}, backs[i]);
      // A handle that is no icon (or one of a process whose icons this one
      // cannot see) draws nothing: then there is no picture.
      if (!DrawIconEx(dc.get(), 0, 0, icon, kTrayIconSize, kTrayIconSize, 0, nullptr, DI_NORMAL)) return std::nullopt;
      GdiFlush();
    }
    std::memcpy(drawn[i].data(), bits, sizeof(TTrayPixels));
  }
  return PixelsFromBlackWhite(drawn[0], drawn[1]);
}

// --- TTrayImage ---

TTrayImage::TTrayImage(TControl* parent) : TControl(L"", TComponentKind::Other, nullptr, parent) {
  // Accessibility clients see a button named by the icon's tip.
  AccessibleRole = TAccessibleRole::PushButton;
}

void TTrayImage::SetPicture(TBitmap picture) {
  picture_ = std::move(picture);
  // A hidden image paints when it is shown.
  if (IsWindowVisible(Handle())) Invalidate();
}

TBitmap TTrayImage::TakePicture() {
  Invalidate();
  return std::move(picture_);
}

void TTrayImage::Paint(HDC dc, const TRect& client) {
  // Transparent: the panel's face as it lies behind the image, then the icon.
  const TControl* panel = Parent();
  if (panel && !panel->Look.empty())
    PaintLook(dc, TRect{-Left(), -Top(), panel->Width() - Left(), panel->Height() - Top()}, Skin()->Look(panel->Look),
              TLookState::Normal);
  else
    FillSolid(dc, client, FaceColor());
  if (!picture_) return;
  TMemDC mem(CreateCompatibleDC(dc));
  if (!mem) return;
  TSelectGuard select(mem.get(), picture_.get());
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  AlphaBlend(dc, 0, 0, kTrayIconSize, kTrayIconSize, mem.get(), 0, 0, kTrayIconSize, kTrayIconSize, blend);
}

LRESULT TTrayImage::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  auto down = [this](TTrayMouseButton b) { if (OnTrayMouseDown) OnTrayMouseDown(*this, b); };
  auto up = [this](TTrayMouseButton b) { if (OnTrayMouseUp) OnTrayMouseUp(*this, b); };
  switch (msg) {
    case WM_LBUTTONDOWN: down(TTrayMouseButton::Left); return 0;
    case WM_RBUTTONDOWN: down(TTrayMouseButton::Right); return 0;
    case WM_MBUTTONDOWN: down(TTrayMouseButton::Middle); return 0;
    // The second press of a double click: the double click, then a press.
    case WM_LBUTTONDBLCLK:
      if (OnTrayDblClick) OnTrayDblClick(*this);
      down(TTrayMouseButton::Left);
      return 0;
    case WM_RBUTTONDBLCLK: down(TTrayMouseButton::Right); return 0;
    case WM_MBUTTONDBLCLK: down(TTrayMouseButton::Middle); return 0;
    case WM_LBUTTONUP: up(TTrayMouseButton::Left); return 0;
    case WM_RBUTTONUP: up(TTrayMouseButton::Right); return 0;
    case WM_MBUTTONUP: up(TTrayMouseButton::Middle); return 0;
    case WM_MOUSEMOVE:
      if (OnTrayMouseMove) OnTrayMouseMove(*this);
      return 0;
    default:
      return TControl::HandleMessage(msg, wp, lp);
  }
}

// --- the tray window ---

HWND CreateTrayWindow(const wchar_t* className) {
  HINSTANCE module = Application().ModuleHandle();
  WNDCLASSEXW known{sizeof known};
  bool registered = GetClassInfoExW(module, className, &known) != FALSE;
  if (registered && known.lpfnWndProc != TrayWindowProc) {
    UnregisterClassW(className, module);
    registered = false;
  }
  if (!registered) {
    WNDCLASSEXW wc{sizeof wc};
    wc.lpfnWndProc = TrayWindowProc;
    wc.hInstance = module;
    wc.lpszClassName = className;
    RegisterClassExW(&wc);
  }
  return CreateWindowExW(WS_EX_TOOLWINDOW, className, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, module, nullptr);
}

LRESULT CALLBACK TrayWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const LRESULT answer = DefWindowProcW(window, message, wParam, lParam);
  if (message == kTraySyncPanel && Tray) {
    Tray->SyncPanel();
    return 0;
  }
  if (message != WM_COPYDATA || !Tray) return answer;
  try {
    const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    if (!data) return answer;
    if (auto outcome = Tray->icons_.HandleCopyData(data->dwData, data->lpData, data->cbData)) {
      Tray->Apply(*outcome);
      return outcome->Answer ? 1 : 0;
    }
  } catch (const std::exception& e) {
    Tray->LogLine(L"TrayWindowProc: " + ExceptionMessage(e));
  } catch (...) {
    Tray->LogLine(L"TrayWindowProc: Unknown error");
  }
  return answer;
}

// --- TTray ---

TTray::TTray(TTrayHost host) : host_(std::move(host)) {
  if (!host_.SysTray || !host_.SysTray->Handle()) Fail(L"The tray panel has no window");
  Tray = this;
  try {
    LogLine(L"TTray.Create: length(TrayInfo) = " + std::to_wstring(icons_.TrayInfo().size()));
    RegisterTrayComponents();
    trayWnd_.reset(CreateTrayWindow(L"Shell_TrayWnd"));
    if (!trayWnd_) Fail(L"Cannot create the tray window. " + SystemErrorMessage(GetLastError()));
    StartServiceObjects();
    // Running programs put their icons back when they hear this. Posted, so
    // that a program that does not answer cannot hold the shell up.
    PostMessageW(HWND_BROADCAST, RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
  } catch (...) {
    Tray = nullptr;
    throw;
  }
}

TTray::~TTray() {
  if (Tray == this) Tray = nullptr;
  for (auto& target : serviceObjects_)
    if (target) ExecServiceObject(target.get(), kServiceObjectClose);
  serviceObjects_.clear();
  images_.clear();
  trayWnd_.reset();
}

void TTray::LogLine(const std::wstring& line) {
  try {
    if (host_.Log) host_.Log(line);
  } catch (...) {
  }
}

void TTray::RegisterTrayComponents() {
  // Started from the system folder by full path, so that no regsvr32.exe or
  // DLL that lies beside the shell or in its working folder is picked up.
  const std::wstring folder = SystemFolder();
  if (folder.empty()) return;
  const wchar_t* const arguments[] = {L"/i /s shell32.dll", L"/s stobject.dll", L"/s netshell.dll",
                                      L"/s netcfgx.dll", L"/s netman.dll"};
  for (const wchar_t* args : arguments)
    RunCommandLine(L"\"" + folder + L"\\regsvr32.exe\" " + args, SW_HIDE, 0, folder);
}

void TTray::StartServiceObjects() {
  // Read access is all that is needed; asking for more fails for a standard
  // user and would start nothing.
  TRegKey key = OpenRegKey(HKEY_LOCAL_MACHINE, kDelayLoadKey, KEY_READ);
  if (!key) return;
  std::vector<std::wstring> names;
  for (DWORD i = 0;; ++i) {
    wchar_t name[16384];
    DWORD length = DWORD(std::size(name));
    if (RegEnumValueW(key.get(), i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    names.emplace_back(name, length);
  }
  for (const std::wstring& name : names) {
    try {
      const std::wstring text = ReadServiceObjectId(key.get(), name);
      CLSID clsid{};
      if (FAILED(IIDFromString(text.c_str(), &clsid))) Fail(L"'" + text + L"' is not a valid class id");
      TComPtr<IOleCommandTarget> target;
      HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER,
                                    IID_IOleCommandTarget, target.put_void());
      if (FAILED(hr) || !target) Fail(ComErrorText(hr));
      ExecServiceObject(target.get(), kServiceObjectOpen);
      serviceObjects_.push_back(std::move(target));
    } catch (const std::exception& e) {
      LogLine(L"TTray.Create: " + ExceptionMessage(e));
    }
  }
}

// --- the panel side of the icon table ---

bool TTray::IsWindow(std::uint32_t window) { return ::IsWindow(WindowFrom32(window)) != FALSE; }

void TTray::AddImage(int index) {
  // Slots keep their place, so an image once made serves its slot again: a
  // program that puts its icon back and forth makes no window each time. It
  // is shown when the panel follows the table.
  if (std::size_t(index) < images_.size()) {
    shown_ = std::size_t(index) + 1;
    return;
  }
  auto image = std::make_unique<TTrayImage>(host_.SysTray);
  image->SetBounds(TrayImageLeft(index), kTrayImageTop, kTrayIconSize, kTrayIconSize);
  image->Tag = index;
  image->ShowHint = true;
  image->OnTrayMouseDown = [this](TTrayImage& i, TTrayMouseButton b) { TrayIconMouseDown(i, b); };
  image->OnTrayMouseUp = [this](TTrayImage& i, TTrayMouseButton b) { TrayIconMouseUp(i, b); };
  image->OnTrayMouseMove = [this](TTrayImage& i) { TrayIconMouseMove(i); };
  image->OnTrayDblClick = [this](TTrayImage& i) { TrayIconDblClick(i); };
  image->CreateHandle();
  if (!image->Handle()) Fail(L"Cannot create the icon image. " + SystemErrorMessage(GetLastError()));
  images_.push_back(std::move(image));
  shown_ = images_.size();
}

void TTray::SetImageIcon(int index, const TTrayRecord& record) {
  std::optional<TTrayPixels> pixels;
  if (record.IconBits) pixels = RenderIconBits(*record.IconBits);
  else if (record.IconHandle) pixels = IconPixels(IconFrom32(record.IconHandle));
  images_.at(std::size_t(index))->SetPicture(TrayBitmap(pixels));
}

void TTray::SetImageHint(int index, const std::wstring& hint) {
  TTrayImage& image = *images_.at(std::size_t(index));
  if (image.Hint() == hint) return;
  // The tooltip asks for the hint when it shows; the window text, which
  // other programs read, follows with the panel.
  image.SetHint(hint);
  panelChanged_ = true;
}

void TTray::MoveImageContent(int from, int to) {
  TTrayImage& source = *images_.at(std::size_t(from));
  images_.at(std::size_t(to))->SetPicture(source.TakePicture());
  SetImageHint(to, source.Hint());
}

void TTray::RemoveLastImage() {
  if (shown_ == 0) return;
  TTrayImage& image = *images_[--shown_];
  image.SetPicture(TBitmap());
  image.SetHint(L"");
}

void TTray::Apply(const TTrayOutcome& outcome) {
  for (const std::wstring& line : outcome.LogLines) LogLine(line);
  if (outcome.CountChanged) {
    countChanged_ = true;
    panelChanged_ = true;
    syncOperation_ = outcome.Operation;
  }
  if (!panelChanged_ || syncPending_) return;
  if (PostMessageW(trayWnd_.get(), kTraySyncPanel, 0, 0)) syncPending_ = true;
  else SyncPanel(); // no queue to wait in: at once
}

void TTray::SyncPanel() {
  syncPending_ = false;
  if (!panelChanged_) return;
  panelChanged_ = false;
  try {
    for (std::size_t i = 0; i < images_.size(); ++i) {
      TTrayImage& image = *images_[i];
      image.SetVisible(i < shown_);
      // Also the window text, so that other programs can read the hint.
      if (i < shown_) image.SetCaption(image.Hint());
    }
    if (!countChanged_) return;
    countChanged_ = false;
    SetPanelWidth(TrayPanelWidth(int(icons_.TrayInfo().size())));
    // The panel took its room from the task buttons, or gave it back.
    if (host_.LayoutTaskButtons) host_.LayoutTaskButtons();
  } catch (const std::exception& e) {
    LogLine(syncOperation_ + ExceptionMessage(e));
  }
}

void TTray::SetPanelWidth(int width) {
  // Controls are painted anew whole when they are resized: the panel and the
  // task button bar beside it repaint at the next paint, never here.
  host_.SysTray->SetWidth(width);
}

// --- mouse forwarding ---

void TTray::Forward(TTrayImage& image, TTrayMouseEvent event, TTrayMouseButton button) {
  const std::optional<TTrayCallback> c = icons_.MouseCallback(image.Tag, event, button);
  if (!c) return;
  HWND owner = WindowFrom32(c->OwnerWnd);
  // Nothing here waits for the owner: a program that has stopped answering
  // must not hold the taskbar up.
  if (c->BringForward) BringWindowForward(owner);
  PostMessageW(owner, c->Message, WPARAM(c->WParam), LPARAM(c->LParam));
}

void TTray::TrayIconMouseDown(TTrayImage& image, TTrayMouseButton button) {
  Forward(image, TTrayMouseEvent::Down, button);
}

void TTray::TrayIconMouseUp(TTrayImage& image, TTrayMouseButton button) {
  Forward(image, TTrayMouseEvent::Up, button);
}

void TTray::TrayIconMouseMove(TTrayImage& image) {
  Forward(image, TTrayMouseEvent::Move, TTrayMouseButton::Left);
}

void TTray::TrayIconDblClick(TTrayImage& image) {
  Forward(image, TTrayMouseEvent::DblClick, TTrayMouseButton::Left);
}

// --- the one instance ---

void CreateTray(TTrayHost host) {
  trayOwner.reset();
  trayOwner = std::make_unique<TTray>(std::move(host));
}

void FreeTray() { trayOwner.reset(); }
