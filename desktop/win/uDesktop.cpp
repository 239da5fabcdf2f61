#include "desktop/win/uDesktop.h"

#include <shellapi.h>
#include <shlobj.h>
#include <windowsx.h>

#include <algorithm>

#include "base/Text.h"
#include "desktop/win/DesktopSystem.h"
#include "desktop/win/Wallpaper.h"
#include "settings/Languages.h"
#include "shellintegration/win/ShellUtilsWin.h"
#include "startup/win/AppPaths.h"
#include "startup/win/OsServicesWin.h"
#include "taskbar/win/uMain.h"
#include "ui/win/Application.h"

TfrmDesktop* frmDesktop = nullptr;

namespace {

// A folder watch saw a change (wParam: which watch).
constexpr UINT WM_DESKTOP_FOLDER_CHANGED = WM_APP + 20;
// The next step of putting the windows above the desktop back on screen.
constexpr UINT WM_DESKTOP_RESTACK = WM_APP + 21;
// "/debug": the calendar shows the date in wParam (yyyymmdd) instead of today.
constexpr UINT WM_DESKTOP_DEBUG_DATE = WM_USER + 200;
// A re-read that had to wait for a tile's handler or an open menu.
constexpr UINT_PTR kReadLinksTimer = 1;
constexpr UINT kReadLinksRetryMs = 100;
// How often the desktop looks for windows that went beneath it.
constexpr UINT_PTR kBeneathTimer = 2;
constexpr UINT kBeneathCheckMs = 1000;
// How long the restack waits for another program's answer (and, while a menu
// of the shell is open, how often it looks whether it closed).
constexpr UINT_PTR kRestackTimer = 3;
constexpr UINT kRestackAnswerMs = 1000;
constexpr UINT kRestackMenuPollMs = 100;

constexpr int kCalendarWidth = 169, kCalendarHeight = 161;

// Depth of tile handlers running: a re-read must not free a tile whose
// handler is still on the stack.
int linkHandlers = 0;

void LogLine(const std::wstring& line) {
  if (frmTaskbar && frmTaskbar->Log) frmTaskbar->Log->Add(line);
}

POINT ScreenPoint(HWND w, POINT p) {
  ClientToScreen(w, &p);
  return p;
}

bool FileExists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::wstring LanguageName() { return Languages() ? Languages()->Current() : std::wstring(L"English"); }

HFONT TileFont() { return GetSharedFont(TFontSpec{L"Tahoma", 8}); }

} // namespace

// --- the wallpaper image ---

HBITMAP TDesktopImage::Picture() {
  ReadFileIntoMemory();
  return picture_.get();
}

void TDesktopImage::SetPicture(TBitmap picture) {
  file_.reset();
  picture_ = std::move(picture);
  size_ = {};
  BITMAP bm{};
  if (picture_ && GetObjectW(picture_.get(), sizeof bm, &bm)) size_ = {bm.bmWidth, bm.bmHeight};
  Invalidate();
}

void TDesktopImage::SetPictureFile(std::unique_ptr<TWallpaperFile> file) {
  picture_.reset();
  file_ = std::move(file);
  size_ = file_ ? SIZE{file_->Width(), file_->Height()} : SIZE{};
  Invalidate();
}

void TDesktopImage::ReadFileIntoMemory() const {
  if (!file_) return;
  try {
    picture_ = file_->Load();
    file_.reset();
  } catch (const EPictureError&) {
    // Painted from the file as before; asked for again next time.
  }
}

void TDesktopImage::PaintPart(HDC dc, const TRect& area) const {
  const int w = Width(), h = Height();
  const bool fits = size_.cx == w && size_.cy == h;
  // A file that no longer has the image's size (the screen's changed) is
  // stretched from memory.
  if (file_ && !fits && w > 0 && h > 0) ReadFileIntoMemory();
  if (file_) {
    if (file_->Paint(dc, RECT{area.Left, area.Top, area.Right, area.Bottom})) return;
  } else if (picture_ && size_.cx > 0 && size_.cy > 0 && w > 0 && h > 0) {
    TMemDC mem(CreateCompatibleDC(dc));
    TSelectGuard sel(mem.get(), picture_.get());
    if (fits) {
      BitBlt(dc, 0, 0, area.Width(), area.Height(), mem.get(), area.Left, area.Top, SRCCOPY);
      return;
    }
    // A picture of another size is stretched: the area's share of it.
    SetStretchBltMode(dc, HALFTONE);
    SetBrushOrgEx(dc, 0, 0, nullptr);
    const double sx = double(size_.cx) / w, sy = double(size_.cy) / h;
    StretchBlt(dc, 0, 0, area.Width(), area.Height(), mem.get(), int(area.Left * sx), int(area.Top * sy),
               std::max(1, int(area.Width() * sx)), std::max(1, int(area.Height() * sy)), SRCCOPY);
    return;
  }
  TBrush face(CreateSolidBrush(FaceColor()));
  const RECT r{0, 0, area.Width(), area.Height()};
  FillRect(dc, &r, face.get());
}

LRESULT TDesktopImage::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  // Mouse input that reached the wallpaper before a pressed tile took the
  // mouse belongs to that tile's drag.
  if (TLink* pressed = TLink::Pressed(); pressed && (msg == WM_MOUSEMOVE || msg == WM_LBUTTONUP)) {
    const POINT at = ScreenPoint(Handle(), {GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
    if (msg == WM_MOUSEMOVE) pressed->MouseMoved(at);
    else pressed->ButtonUp(at);
    return 0;
  }
  if (msg == WM_PAINT) {
    // Straight from the screen-sized picture: no buffer of the whole image.
    TPaintDC pdc(Handle());
    const RECT& r = pdc.area();
    if (r.right > r.left && r.bottom > r.top) {
      const TRect area = TRect::FromBounds(r.left, r.top, r.right - r.left, r.bottom - r.top);
      SetViewportOrgEx(pdc.get(), r.left, r.top, nullptr);
      PaintPart(pdc.get(), area);
    }
    return 0;
  }
  return TControl::HandleMessage(msg, wp, lp);
}

// --- tiles ---

TLink::TLink(TForm* owner) : TControl(L"", TComponentKind::Panel, owner, owner) {
  ShowHint = true;
  AccessibleRole = TAccessibleRole::ListItem;
  ApplLable.FontColor = kTileText;
  SetLittleIcon(false); // the large layout; no icon yet, as there is no file
}

void TLink::SetLittleIcon(bool little) {
  if (little == LittleIcon) return;
  const TTileLayout& layout = TileLayout(little);
  SetBounds(Left(), Top(), layout.Width, layout.Height);
  Icon.Bounds = layout.Icon;
  ApplLable.Bounds = layout.Caption;
  if (!LinkFile.empty()) {
    try {
      Icon.Picture = GetShellIcon(LinkFile, little);
    } catch (const std::exception& e) {
      LogLine(L"TLink.SetLittleIcon: " + ExceptionMessage(e));
    }
  }
  LittleIcon = little;
  Invalidate();
}

void TLink::SetSelected(bool on) {
  if (on == Selected()) return;
  ApplLable.Transparent = !on;
  ApplLable.FontColor = on ? kTileSelectedText : kTileText;
  // Painted anew with the wallpaper behind it.
  Invalidate();
}

void TLink::Paint(HDC dc, const TRect& client) {
  if (frmDesktop) frmDesktop->imgDesktop.PaintPart(dc, TRect::FromBounds(Left(), Top(), client.Width(), client.Height()));
  if (Icon.Picture)
    DrawIconEx(dc, Icon.Bounds.Left, Icon.Bounds.Top, Icon.Picture.get(), Icon.Bounds.Width(), Icon.Bounds.Height(), 0,
               nullptr, DI_NORMAL);
  RECT r{ApplLable.Bounds.Left, ApplLable.Bounds.Top, ApplLable.Bounds.Right, ApplLable.Bounds.Bottom};
  if (!ApplLable.Transparent) {
    TBrush back(CreateSolidBrush(kTileSelectedBack));
    FillRect(dc, &r, back.get());
  }
  TSelectGuard font(dc, TileFont());
  SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, ApplLable.FontColor);
  DrawTextW(dc, Caption().c_str(), int(Caption().size()), &r, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
}

void TLink::MouseDown(TMouseButton button, POINT p) {
  // The press in the coordinates of the part it hit, as the drop expects.
  TPoint offset{p.x, p.y};
  for (const TRect* part : {&Icon.Bounds, &ApplLable.Bounds}) {
    if (part->Contains({p.x, p.y})) {
      offset = {p.x - part->Left, p.y - part->Top};
      break;
    }
  }
  if (OnLinkMouseDown) OnLinkMouseDown(*this, button, offset);
  if (button != TMouseButton::Left || !Handle()) return;
  // The drag itself starts only once the mouse has moved by the threshold,
  // counted from where the button went down: a busy shell may see the
  // press only after the mouse has left.
  pressed_ = true;
  dragging_ = false;
  pressedAt_ = p;
  ClientToScreen(Handle(), &pressedAt_);
  pressedLink = this;
  SetCapture(Handle());
}

TLink* TLink::pressedLink = nullptr;

void TLink::MouseMoved(POINT now) {
  if (!pressed_) return;
  if (!dragging_ && DragThresholdPassed({pressedAt_.x, pressedAt_.y}, {now.x, now.y}, GetSystemMetrics(SM_CXDRAG),
                                        GetSystemMetrics(SM_CYDRAG)))
    dragging_ = true;
  if (dragging_ && OnLinkDragMove) OnLinkDragMove(*this, {now.x, now.y});
}

void TLink::EndDrag(bool dropped) {
  const bool wasDragging = dragging_;
  pressed_ = dragging_ = false;
  if (pressedLink == this) pressedLink = nullptr;
  if (GetCapture() == Handle()) ReleaseCapture();
  if (!wasDragging || !OnLinkEndDrag) return;
  HWND target = nullptr;
  POINT p = dropAt_;
  if (dropped) {
    target = WindowFromPoint(p);
    if (!TControl::FromHandle(target)) target = nullptr;
    if (target) ScreenToClient(target, &p);
  }
  OnLinkEndDrag(*this, target, p.x, p.y);
}

void TLink::ButtonUp(POINT at) {
  MouseMoved(at); // the last move may not have come
  dropAt_ = at;
  EndDrag(true);
}

LRESULT TLink::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  struct TBusy {
    TBusy() { ++linkHandlers; }
    ~TBusy() { --linkHandlers; }
  } busy;
  const POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
  switch (msg) {
    case WM_LBUTTONDOWN: MouseDown(TMouseButton::Left, p); return 0;
    case WM_RBUTTONDOWN: MouseDown(TMouseButton::Right, p); return 0;
    case WM_MBUTTONDOWN: MouseDown(TMouseButton::Middle, p); return 0;
    case WM_LBUTTONDBLCLK:
      if (OnLinkMouseDown) OnLinkMouseDown(*this, TMouseButton::Left, {p.x, p.y});
      if (OnLinkDblClick) OnLinkDblClick(*this);
      return 0;
    case WM_MOUSEMOVE:
      MouseMoved(ScreenPoint(Handle(), p));
      break;
    case WM_LBUTTONUP:
      if (pressed_) {
        ButtonUp(ScreenPoint(Handle(), p));
        return 0;
      }
      break;
    case WM_CAPTURECHANGED:
      if (pressed_ && reinterpret_cast<HWND>(lp) != Handle()) EndDrag(false);
      break;
    case WM_WINDOWPOSCHANGING: {
      // The tile paints the wallpaper behind it itself: the bits the system
      // would carry along on a move show the old place's wallpaper.
      auto* pos = reinterpret_cast<WINDOWPOS*>(lp);
      if (!(pos->flags & SWP_NOMOVE)) pos->flags |= SWP_NOCOPYBITS;
      break;
    }
    default: break;
  }
  return TControl::HandleMessage(msg, wp, lp);
}

// --- the desktop form ---

TfrmDesktop::TfrmDesktop() : TForm(L"frmDesktop", L"TfrmDesktop") {
  frmDesktop = this;
  BorderStyle = TBorderStyle::None;
  ToolWindow = true;
  // An owned window is kept above its owner: the desktop has none, so that
  // it can go beneath everything.
  Unowned = true;
  HelpContext = 9;
  SetColor(RGBColor(48, 91, 139));
  SetFont(TFontSpec{L"MS Sans Serif", 8});
  SetCaption(L"Velmora Shell");
  SetBounds(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));

  imgDesktop.SetAlign(TAlign::Client);
  imgDesktop.OnDragOver = [this](TLink& tile, int x, int y) { imgDesktopDragOver(tile, x, y); };
  pbCalendar.SetBounds(Width() - 200, Height() - kCalendarHeight - 7, kCalendarWidth, kCalendarHeight);
  pbCalendar.OnPaint = [this](TControl&, HDC dc, const TRect&) { pbCalendarPaint(dc); };
  pmDesktop.Items().Add(L"Create link");
  pmDesktop.Items().Add(L"Delete link");
  pmDesktop.OnPopup = [this](TPopupMenu&) { pmDesktopPopup(); };
}

TfrmDesktop::~TfrmDesktop() {
  userWatch_.reset();
  commonWatch_.reset();
  links_.clear();
  if (frmDesktop == this) frmDesktop = nullptr;
}

void TfrmDesktop::FormCreate() {
  const int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
  SetBounds(0, 0, screenW, screenH);
  pbCalendar.SetBounds(Width() - 200, screenH - kCalendarHeight - 7, kCalendarWidth, kCalendarHeight);
  placer_.Reset();
  // The fonts the tiles and the calendar paint with are shared for the whole
  // run: made now, with the form, rather than at some later first paint.
  TileFont();
  GetSharedFont(Font());
  // The tiles' menu takes the keyboard through the taskbar: the desktop
  // itself is never brought forward (under Wine its activation can end the
  // program on an X error).
  if (frmTaskbar) pmDesktop.OwnerWindow = frmTaskbar->Handle();
  // A wallpaper that cannot be had ends the start of the desktop here: no
  // restore shortcut, no watching, no tiles. The window itself is shown.
  try {
    LoadWallpaper();
    const std::wstring user = SpecialFolderPath(CSIDL_DESKTOPDIRECTORY);
    userWatch_ = std::make_unique<TFolderWatch>(Handle(), WM_DESKTOP_FOLDER_CHANGED, 0);
    // The user's way back to the standard shell, written at every start;
    // a folder that takes no files is not reported.
    if (!user.empty())
      CreateShortcut(ExeFolder() + L"\\shellback.exe", user + L"\\Set default shell.lnk", L"", L"", L"explorer.exe");
    if (!user.empty()) userWatch_->Start(user);
    commonWatch_ = std::make_unique<TFolderWatch>(Handle(), WM_DESKTOP_FOLDER_CHANGED, 1);
    const std::wstring common = SpecialFolderPath(CSIDL_COMMON_DESKTOPDIRECTORY);
    if (!common.empty()) commonWatch_->Start(common);
    ReadLinks();
  } catch (const std::exception& e) {
    Application().HandleException(e);
  }
  PutImageBeneath();
}

void TfrmDesktop::PutImageBeneath() {
  // The platform stacks a new child beneath its older siblings; the
  // wallpaper, made first, must lie beneath the calendar and the tiles.
  if (imgDesktop.Handle())
    SetWindowPos(imgDesktop.Handle(), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TfrmDesktop::LoadWallpaper() {
  const std::wstring dir = ExeFolder();
  const std::wstring bmp = dir + L"\\wallpaper\\wallpaper.bmp";
  if (!FileExists(bmp)) ConvertJpegToBitmap(dir + L"\\wallpaper\\wallpaper.jpg", bmp);
  const int w = std::max(1, Width()), h = std::max(1, Height());
  // A file of the desktop's own size is painted straight from the file;
  // anything else becomes one screen-sized copy, never the picture at full
  // size.
  if (std::unique_ptr<TWallpaperFile> file = TWallpaperFile::Open(bmp, w, h)) imgDesktop.SetPictureFile(std::move(file));
  else imgDesktop.SetPicture(LoadScaledPicture(bmp, w, h));
}

bool TfrmDesktop::FormCloseQuery() {
  try {
    SaveLinks();
  } catch (const std::exception& e) {
    Application().HandleException(e);
  }
  return true;
}

void TfrmDesktop::FormDestroy() {
  userWatch_.reset();
  commonWatch_.reset();
  // Positions dragged since the last re-read would be lost with the window.
  try {
    SaveLinks();
  } catch (const std::exception&) {
  }
}

void TfrmDesktop::Resized() {
  if (pbCalendar.Left() != Width() - 200)
    pbCalendar.SetBounds(Width() - 200, pbCalendar.Top(), kCalendarWidth, kCalendarHeight);
}

LRESULT TfrmDesktop::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_WINDOWPOSCHANGING:
    {
      // Whatever moves or shows the desktop, it goes beneath every other
      // window; when it is shown it goes there even if the change would
      // keep the z-order (it was made on top).
      auto* pos = reinterpret_cast<WINDOWPOS*>(lp);
      pos->hwndInsertAfter = HWND_BOTTOM;
      if (pos->flags & SWP_SHOWWINDOW) pos->flags &= ~UINT(SWP_NOZORDER);
      break;
    }
    case WM_WINDOWPOSCHANGED: {
      const UINT flags = reinterpret_cast<const WINDOWPOS*>(lp)->flags;
      if (flags & SWP_SHOWWINDOW) {
        // Mapped anew above every window: a pass under way starts again.
        restack_.reset();
        restackWaiting_ = nullptr;
        ++restackTurn_;
        KeepBeneath();
        // Other programs' windows can go beneath it later, with no message
        // to the desktop: it looks for them while it is shown.
        SetTimer(Handle(), kBeneathTimer, kBeneathCheckMs, nullptr);
      }
      if (flags & SWP_HIDEWINDOW) KillTimer(Handle(), kBeneathTimer);
      break;
    }
    case WM_MOUSEACTIVATE:
      // A click on the wallpaper or a tile leaves the active program active:
      // the desktop never comes forward by the mouse.
      return MA_NOACTIVATE;
    case WM_ACTIVATE:
      if (LOWORD(wp) != WA_INACTIVE) KeepBeneath();
      break;
    case WM_DESKTOP_RESTACK:
      RestackStep();
      return 0;
    case WM_DESKTOP_FOLDER_CHANGED:
      if (TFolderWatch* w = wp == 0 ? userWatch_.get() : commonWatch_.get()) w->Taken();
      RequestReadLinks();
      return 0;
    case WM_TIMER:
      if (wp == kBeneathTimer) {
        if (Visible() && WindowBeneath(Handle())) KeepBeneath();
        return 0;
      }
      if (wp == kRestackTimer) {
        RestackTimedOut();
        return 0;
      }
      if (wp == kReadLinksTimer) {
        KillTimer(Handle(), kReadLinksTimer);
        RequestReadLinks();
        return 0;
      }
      break;
    case WM_DESKTOP_DEBUG_DATE:
      if (Application().DebugSwitch()) {
        TDateTime d;
        d.Year = int(wp / 10000), d.Month = int(wp / 100 % 100), d.Day = int(wp % 100);
        calendarDate_ = d;
        pbCalendar.Invalidate();
      }
      return 0;
    case WM_QUERYENDSESSION:
      FormCloseQuery();
      return TRUE;
    default: break;
  }
  return TForm::HandleMessage(msg, wp, lp);
}

void TfrmDesktop::KeepBeneath() {
  if (!BottomOfZOrderIgnored()) {
    if (WindowBeneath(Handle()))
      SetWindowPos(Handle(), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
    return;
  }
  // Where the platform leaves a window it put at the bottom on top of the
  // screen, the windows above it are raised again once the change is over;
  // a pass under way reads the z-order anew at every step.
  if (restack_) return;
  restack_.emplace();
  PostMessageW(Handle(), WM_DESKTOP_RESTACK, 0, 0);
}

void TfrmDesktop::RestackStep() {
  if (!restack_ || restackWaiting_) return;
  if (!Visible() || !Handle()) {
    restack_.reset();
    return;
  }
  // A menu of the shell would end beneath the windows raised now.
  if (TPopupMenu::Open()) {
    SetTimer(Handle(), kRestackTimer, kRestackMenuPollMs, nullptr);
    return;
  }
  const std::vector<HWND> above = WindowsAbove(Handle());
  std::vector<TWindowKey> keys;
  keys.reserve(above.size());
  for (HWND w : above) keys.push_back(reinterpret_cast<TWindowKey>(w));
  const std::optional<TWindowKey> next = restack_->Next(keys);
  if (!next) {
    restack_.reset();
    if (frmTaskbar && frmTaskbar->Log) frmTaskbar->Log->AddDebug(L"Desktop: the windows above it restacked");
    return;
  }
  HWND w = reinterpret_cast<HWND>(*next);
  if (GetWindowThreadProcessId(w, nullptr) == GetCurrentThreadId()) {
    RaiseOnScreen(w);
    restack_->Raised(*next);
    PostMessageW(Handle(), WM_DESKTOP_RESTACK, 0, 0);
    return;
  }
  // Another program is asked first whether it answers at all: a raise left
  // with a hung one would happen whenever it wakes, over windows raised
  // since.
  restackWaiting_ = w;
  restackRaising_ = false;
  AskRestackAnswer();
}

void TfrmDesktop::AskRestackAnswer() {
  // Answers come in the order of the messages: one sent after the raise
  // says that the raise is done.
  if (!SendMessageCallbackW(restackWaiting_, WM_NULL, 0, 0, RestackAnswer, ++restackTurn_)) {
    RestackTimedOut();
    return;
  }
  SetTimer(Handle(), kRestackTimer, kRestackAnswerMs, nullptr);
}

void CALLBACK TfrmDesktop::RestackAnswer(HWND w, UINT, ULONG_PTR turn, LRESULT) {
  if (frmDesktop) frmDesktop->RestackAnswered(w, turn);
}

void TfrmDesktop::RestackAnswered(HWND w, ULONG_PTR turn) {
  if (!restack_ || w != restackWaiting_ || turn != restackTurn_) return;
  KillTimer(Handle(), kRestackTimer);
  if (!restackRaising_) {
    // It answers: raised now, and the next window only once that is done,
    // so that the raises take effect in the pass's order.
    RaiseOnScreen(w);
    restackRaising_ = true;
    AskRestackAnswer();
    return;
  }
  restackWaiting_ = nullptr;
  restack_->Raised(reinterpret_cast<TWindowKey>(w));
  PostMessageW(Handle(), WM_DESKTOP_RESTACK, 0, 0);
}

void TfrmDesktop::RestackTimedOut() {
  KillTimer(Handle(), kRestackTimer);
  if (restack_ && restackWaiting_) {
    // No answer to the question: left alone. No answer after the raise: it
    // happens when the program gets to it.
    const auto w = reinterpret_cast<TWindowKey>(restackWaiting_);
    if (restackRaising_) restack_->Raised(w);
    else restack_->Skipped(w);
    restackWaiting_ = nullptr;
    ++restackTurn_;
  }
  RestackStep();
}

void TfrmDesktop::RequestReadLinks() {
  // A tile's handler on the stack or an open menu of tiles keeps its tile:
  // the re-read waits until they are done.
  if (linkHandlers > 0 || TPopupMenu::Open()) {
    SetTimer(Handle(), kReadLinksTimer, kReadLinksRetryMs, nullptr);
    return;
  }
  ReadLinks();
}

// --- calendar ---

void TfrmDesktop::pbCalendarPaint(HDC dc) {
  if (pbCalendar.Left() != Width() - 200) pbCalendar.SetBounds(Width() - 200, pbCalendar.Top(), kCalendarWidth, kCalendarHeight);
  // Only the text's own boxes are filled; the wallpaper shows around them.
  imgDesktop.PaintPart(dc, pbCalendar.Bounds());
  TSelectGuard font(dc, GetSharedFont(Font()));
  TDCCalendarCanvas canvas(dc);
  DrawMonthCalendar(canvas, {5, 5}, calendarDate_.value_or(OsClock().Now()), UserCalendarLocale());
}

// --- tiles: reading and saving ---

void TfrmDesktop::ReadLinks() {
  SaveLinks();
  // New tiles are made beneath the wallpaper image and come up together
  // when it goes beneath them at the end.
  try {
    while (!links_.empty()) links_.pop_back(); // the last first
    TWinDesktopFolders folders;
    std::vector<THotKeys> noTable;
    TDesktopLinks reader(folders, placer_, frmTaskbar ? frmTaskbar->HotKeys : noTable, LogLine);
    TIniFile ini = OpenConfig();
    const int w = Width(), h = GetSystemMetrics(SM_CYSCREEN);
    reader.AddIconsFromFolder(ini, SpecialFolderPath(CSIDL_DESKTOPDIRECTORY), kSourceUserDesktop, w, h, *this);
    reader.AddIconsFromFolder(ini, SpecialFolderPath(CSIDL_COMMON_DESKTOPDIRECTORY), kSourceCommonDesktop, w, h,
                              *this);
    reader.AddIconsFromFolder(ini, ProgramDesktopFolder(ExeFolder(), LanguageName()), kSourceProgramDesktop, w, h,
                              *this);
  } catch (const std::exception& e) {
    LogLine(L"ReadLinks: " + ExceptionMessage(e));
  }
  PutImageBeneath();
}

void TfrmDesktop::SaveLinks() {
  std::vector<std::pair<std::wstring, TPoint>> tiles;
  tiles.reserve(links_.size());
  for (const auto& l : links_) tiles.emplace_back(l->Caption(), TPoint{l->Left(), l->Top()});
  if (tiles.empty()) return;
  TIniFile ini = OpenConfig();
  ::SaveLinks(ini, tiles);
}

void TfrmDesktop::AddTile(const TDesktopItem& item) {
  auto link = std::make_unique<TLink>(this);
  TLink& t = *link;
  t.PopupMenu = &pmDesktop;
  t.SourceFolder = item.SourceFolder;
  t.SetCaption(item.Caption);
  t.SetHint(item.Hint);
  t.WorkingDir = item.WorkingDir;
  t.ShowCommand = item.ShowCommand;
  t.LinkFile = item.LinkFile;
  t.SetBounds(item.Position.X, item.Position.Y, t.Width(), t.Height());
  if (item.Little) t.SetLittleIcon(true);
  else t.Icon.Picture = GetShellIcon(t.LinkFile, false);
  t.OnLinkMouseDown = [this](TLink& l, TMouseButton b, TPoint p) { LinkMouseDown(l, b, p); };
  t.OnLinkDblClick = [this](TLink& l) { LinkDblClick(l); };
  t.OnLinkEndDrag = [this](TLink& l, HWND target, int x, int y) { LinkEndDrag(l, target, x, y); };
  t.OnLinkDragMove = [this](TLink& l, TPoint p) {
    POINT s{p.X, p.Y};
    HWND over = WindowFromPoint(s);
    if (over != imgDesktop.Handle() || !imgDesktop.OnDragOver) return;
    ScreenToClient(over, &s);
    imgDesktop.OnDragOver(l, s.x, s.y);
  };
  links_.push_back(std::move(link));
  t.CreateHandle();
}

// --- tiles: mouse ---

TLink* TfrmDesktop::SelectedLink() const {
  for (const auto& l : links_)
    if (l->Selected()) return l.get();
  return nullptr;
}

void TfrmDesktop::LinkMouseDown(TLink& tile, TMouseButton button, TPoint p) {
  if (TLink* old = SelectedLink()) old->SetSelected(false);
  tile.SetSelected(true);
  if (button == TMouseButton::Left) {
    tile.DragOffsetX = p.X;
    tile.DragOffsetY = p.Y;
  }
}

void TfrmDesktop::imgDesktopDragOver(TLink& tile, int x, int y) {
  (void)y;
  std::optional<TPoint> moveTo;
  const bool little = placer_.DragOver(x, tile.LittleIcon, Width(), &moveTo);
  if (moveTo) tile.SetBounds(moveTo->X, moveTo->Y, tile.Width(), tile.Height());
  tile.SetLittleIcon(little);
}

void TfrmDesktop::LinkEndDrag(TLink& tile, HWND target, int x, int y) {
  // Only the wallpaper takes a dropped tile; elsewhere it stays where the
  // drag left it.
  if (!target || target != imgDesktop.Handle()) return;
  tile.SetBounds(x - tile.DragOffsetX, y - tile.DragOffsetY, tile.Width(), tile.Height());
}

void TfrmDesktop::LinkDblClick(TLink& tile) {
  ShellExecuteW(nullptr, nullptr, tile.LinkFile.c_str(), nullptr,
                tile.WorkingDir.empty() ? nullptr : tile.WorkingDir.c_str(), tile.ShowCommand);
}

// --- the tiles' menu ---

void TfrmDesktop::pmDesktopPopup() {
  if (!SelectedLink()) return;
  TMenuItem& items = pmDesktop.Items();
  items.Clear();
  items.Add(GetLangMessage(L"CreateLink"), [this](TMenuItem&) { CreateLinkClick(); });
  items.Add(GetLangMessage(L"DeleteLink"), [this](TMenuItem&) { DeleteLinkClick(); });
}

void TfrmDesktop::CreateLinkClick() {
  const std::wstring folder = SpecialFolderLocation(Handle(), CSIDL_DESKTOPDIRECTORY);
  if (folder.empty()) return;
  // The system's new-shortcut wizard runs on its own; its shortcut arrives
  // through the folder watch.
  RunCommandLine(L"rundll32 AppWiz.Cpl,NewLinkHere " + folder + L"\\", SW_HIDE);
  SaveLinks();
  RequestReadLinks();
}

void TfrmDesktop::DeleteLinkClick() {
  TLink* tile = SelectedLink();
  if (!tile) return;
  std::wstring folder;
  switch (tile->SourceFolder) {
    case kSourceCommonDesktop: folder = SpecialFolderLocation(Handle(), CSIDL_COMMON_DESKTOPDIRECTORY); break;
    case kSourceUserDesktop: folder = SpecialFolderLocation(Handle(), CSIDL_DESKTOPDIRECTORY); break;
    case kSourceProgramDesktop: folder = ProgramDesktopFolder(ExeFolder(), LanguageName()); break;
    default: break;
  }
  // At once and for good; the folder watch rebuilds the tiles.
  if (const auto path = LinkFileToDelete(folder, tile->Caption(), tile->LinkFile)) DeleteFileW(path->c_str());
}
