/*
 * Runs the start panel, a borderless topmost window of stacked sections that slides in from the
 * left screen edge. FormCreate fills most sections, while Desktops and Plugins have builders that
 * are called separately. A click in a list usually clears the one shared popup menu, refills it
 * and opens it at the selected entry, whose index the menu handlers may read again later. Folder
 * entries are recognised by the handle of one shared icon, so Programs, which loads it, must be
 * built before the sections that use it. Sliding and the run box's lists are driven by timers.
 */
#include "startpanel/win/uStartPanel.h"

#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>

#include "auxwindows/MakerSite.h"
#include "auxwindows/win/uAbout.h"
#include "auxwindows/win/uShowMessageTransp.h"
#include "filemanager/win/uFileManager.h"
#include "settings/Languages.h"
#include "settings/win/uSettings.h"
#include "shellintegration/win/ShellUtilsWin.h"
#include "startpanel/PanelGradient.h"
#include "startpanel/PanelSlide.h"
#include "startpanel/SessionActions.h"
#include "startpanel/FilesSection.h"
#include "startpanel/StartMenuFolders.h"
#include "startpanel/win/DesktopWindowsWin.h"
#include "startpanel/win/DrivesWin.h"
#include "startpanel/win/StartMenuItem.h"
#include "startpanel/win/StartPanelSystemWin.h"
#include "startpanel/win/VirtualFolders.h"
#include "startup/win/AppPaths.h"
#include "taskbar/win/uMain.h"
#include "ui/win/Application.h"
#include "ui/win/SkinPainter.h"

TfrmStart* frmStart = nullptr;

namespace {

constexpr TColor kListBackColor = 0xF2F2F2;

// The panel's height while in use: down to the taskbar, which it would
// otherwise cover with the Start button that slides it out again.
int ShownHeight() {
  return GetSystemMetrics(SM_CYSCREEN) - (frmTaskbar ? frmTaskbar->Height() : 0);
}
constexpr TColor kTitleColor = RGBColor(103, 103, 29);

// A system colour reference holds an index instead of a colour, so it is looked up before GDI gets
// it.
COLORREF Resolve(TColor c) { return IsSystemColorRef(c) ? GetSysColor(SystemColorIndex(c)) : COLORREF(c); }

std::wstring SystemErrorText(DWORD code) {
  wchar_t* text = nullptr;
  // With the allocate flag the function stores a new buffer's address in text, hence the cast of a
  // pointer to a pointer. On failure text stays null and the number is reported instead.
  FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                 code, 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
  std::wstring s = text ? text : L"System error " + std::to_wstring(code);
  if (text) LocalFree(text);
  while (!s.empty() && (s.back() == L'\n' || s.back() == L'\r' || s.back() == L' ')) s.pop_back();
  return s;
}

// Goes through the folder's identifier list. The result is empty when the folder cannot be found
// or has no file system path.
std::wstring SpecialFolder(int csidl, HWND owner) {
  ITEMIDLIST* list = nullptr;
  if (FAILED(SHGetSpecialFolderLocation(owner, csidl, &list)) || !list) return {};
  TItemIdList owned(list);
  wchar_t path[MAX_PATH] = {};
  if (!SHGetPathFromIDListW(list, path)) return {};
  return path;
}

std::wstring SpecialFolderPath(int csidl) {
  wchar_t path[MAX_PATH] = {};
  if (!SHGetSpecialFolderPathW(nullptr, path, csidl, FALSE)) return {};
  return path;
}

// "C:\a\b.lnk" gives "C:\a", without the final backslash. A name without any backslash gives an
// empty string.
std::wstring FolderOf(const std::wstring& file) {
  const auto slash = file.find_last_of(L'\\');
  return slash == std::wstring::npos ? std::wstring() : file.substr(0, slash);
}

std::wstring GroupsFolder() { return ExeFolder() + L"\\Links\\Groups\\"; }
std::wstring SystemIconsFolder() { return ExeFolder() + L"\\Icons\\System\\"; }

bool FileExists(const std::wstring& path) {
  const DWORD a = GetFileAttributesW(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

} // namespace

// Builds one section: a title strip on top, a bottom strip and a bevel below, and the content
// between them. The Run section gets Box and the others get List, never both, so code that walks
// all sections must test the pointer before using it.
TStartSection::TStartSection(TForm* form, TSection which, const std::wstring& name, const std::wstring& bottomName,
                             const std::wstring& bevelName)
    : Which(which),
      // No look of its own: a border would take the list's last pixels.
      Panel(L"pl" + name, form, form, ""),
      Top(L"pl" + name + L"Top", form, &Panel),
      Title(L"lbl" + name, form, &Top),
      Fold(L"sb" + name, form, &Top, TComponentKind::SkinSpeedButton),
      Bevel(bevelName, form, &Panel),
      Bottom(bottomName, form, &Panel) {
  Panel.SetAlign(TAlign::Top);
  Top.SetAlign(TAlign::Top);
  Top.SetHeight(kTitleHeight);
  Title.SetBounds(16, 1, 120, 14);
  Title.ChangeFont([](TFontSpec& f) {
    f.Bold = true;
    f.Color = kTitleColor;
  });
  Fold.SetBounds(149, 1, 13, 14);
  Fold.Flat = true;
  Fold.ShowCaption = false;
  Fold.Margin = 0;
  Bevel.SetAlign(TAlign::Bottom);
  Bevel.SetHeight(kBevelHeight);
  Bevel.Shape = TBevel::TShape::TopLine;
  Bottom.SetAlign(TAlign::Bottom);
  Bottom.SetHeight(kBottomHeight);
  if (which == TSection::Run) {
    Box = std::make_unique<TComboBox>(L"cbRun", form, &Panel, TComboStyle::DropDown);
    Box->SetBounds(5, kTitleHeight + 1, 135, kRunBoxHeight);
    Box->WantReturns = true;
  } else {
    List = std::make_unique<TListBox>(L"lb" + name, form, &Panel, TListBoxStyle::OwnerDrawFixed);
    List->ItemHeight = kEntryHeight;
    List->Border = false;
    List->SetAlign(TAlign::Client);
    List->SetColor(kListBackColor);
    // Readers hear each entry by its caption, with its place on screen.
    List->AccessibleRole = TAccessibleRole::List;
  }
}

TfrmStart::TfrmStart()
    : TForm(L"frmStart", L"TfrmStart"),
      Programs(this, TSection::Programs, L"Programs", L"plProgramBottom", L"blProgram"),
      Files(this, TSection::Files, L"Files", L"plFilesBottom", L"blFiles"),
      System(this, TSection::System, L"System", L"plSystemBottom", L"blSystem"),
      Groups(this, TSection::Groups, L"Groups", L"plGroupsBottom", L"blGroups"),
      Desktops(this, TSection::Desktops, L"Desktops", L"plDesktopsBottom", L"blDesktops"),
      Plugins(this, TSection::Plugins, L"Plugins", L"plPluginsBottom", L"blPlugins"),
      Run(this, TSection::Run, L"Run", L"plRunBottom", L"blRun"),
      Help(this, TSection::Help, L"Help", L"plHelpBottom", L"blHelp") {
  frmStart = this;
  BorderStyle = TBorderStyle::None;
  StayOnTop = true;
  ToolWindow = true;
  // The lists take the arrows, Enter and Escape themselves.
  DialogKeys = false;
  HelpContext = 2;
  SetCaption(L"Velmora shell");
  SetFont({L"MS Sans Serif", 8});
  // The panel starts just outside the left screen edge. FormCreate and StartButtonPress set the
  // height it has later.
  SetBounds(-kPanelDesignWidth, 0, kPanelDesignWidth, GetSystemMetrics(SM_CYSCREEN));

  static const wchar_t* const kTitles[kSectionCount] = {L"Programs...", L"Files...",   L"System...", L"Groups...",
                                                        L"Deskops...",  L"Plugins...", L"Run...",    L"Help..."};
  int n = 0;
  for (TStartSection* s : Sections()) {
    s->Title.SetCaption(kTitles[n++]);
    // The handlers run long after this loop. They capture a reference to the section, a member of
    // the form, and not the loop's pointer.
    TStartSection& section = *s;
    s->Fold.OnClick = [this, &section](TControl&) { sbProgramsClick(section); };
    s->Top.OnDblClick = [this, &section](TControl&) { sbProgramsClick(section); };
    s->Title.OnDblClick = [this, &section](TControl&) { sbProgramsClick(section); };
    if (!s->List) continue;
    TListBox& list = *s->List;
    list.OnDrawItem = [this](TListBox& l, int i, HDC dc, const TRect& r, TOwnerDrawState st) {
      lbProgramsDrawItem(l, i, dc, r, st);
    };
    list.OnExit = [this, &list](TControl&) { lbProgramsExit(list); };
    list.OnKeyDown = [this, &section](TControl&, WORD& key, TShiftState) { ListKeyDown(section, key); };
  }
  lbHelp().HelpContext = 1;
  lbPlugins().HelpContext = 1;
  lbDesktops().HelpContext = 1;
  lbPrograms().OnClick = [this](TControl&) { lbProgramsClick(); };
  lbPrograms().OnDblClick = [this](TControl&) { lbProgramsDblClick(); };
  lbGroups().OnClick = [this](TControl&) { lbGroupsClick(); };
  lbSystem().OnClick = [this](TControl&) { lbSystemClick(); };
  lbSystem().OnDblClick = [this](TControl&) { lbSystemDblClick(); };
  lbFiles().OnClick = [this](TControl&) { lbFilesClick(); };
  lbHelp().OnDblClick = [this](TControl&) { lbHelpDblClick(); };
  lbPlugins().OnClick = [this](TControl&) { lbPluginsClick(); };
  lbDesktops().OnClick = [this](TControl&) { lbDesktopsClick(); };
  cbRun().OnKeyPress = [this](TControl&, wchar_t& key) { cbRunKeyPress(key); };
  cbRun().OnDropDown = [this](TComboBox&) { cbRunDropDown(); };

  pmStart.OnMeasureItem = [this](TMenuItem& item, int& width, int& height) {
    TWindowDC dc(nullptr);
    SIZE size{};
    TSelectGuard font(dc.get(), GetSharedFont(Font()));
    GetTextExtentPoint32W(dc.get(), item.Caption.c_str(), int(item.Caption.size()), &size);
    // DrawMenuItem starts the caption 27 pixels in, behind the icon, and 8 pixels stay free after
    // it. A caption 100 pixels wide therefore asks for 135.
    width = 27 + size.cx + 8;
    height = kEntryHeight;
  };
  pmStart.OnDrawItem = [this](TMenuItem& item, HDC dc, const TRect& r, TOwnerDrawState st) {
    DrawMenuItem(item, dc, r, st.Selected);
  };
}

// Returns the panel that exists, or makes it. FormCreate does not fill the Plugins and Desktops
// lists, so that is done here, and the form is translated once those lists are in place.
TfrmStart& MakeStartPanel() {
  if (frmStart) return *frmStart;
  TfrmStart& form = Application().CreateForm<TfrmStart>();
  form.InitPluginsMenu();
  form.InitDesktopsMenu();
  TranslateForm(form);
  return form;
}

TfrmStart::~TfrmStart() {
  // The constructor published this pointer. It is cleared only while it still names this form, so
  // a panel made later keeps its own entry.
  if (frmStart == this) frmStart = nullptr;
}

std::vector<TStartSection*> TfrmStart::Sections() {
  // The order is a rule: the constructor's titles are matched to it by position, and the arrow
  // keys use positions in it as section numbers.
  return {&Programs, &Files, &System, &Groups, &Desktops, &Plugins, &Run, &Help};
}

TStartSection& TfrmStart::SectionOf(const TListBox& list) {
  for (TStartSection* s : Sections())
    if (s->List.get() == &list) return *s;
  // A list that belongs to no section is treated as one of Programs, so callers need no null
  // check.
  return Programs;
}

const TPanelPalette& TfrmStart::Palette() {
  // Static because a reference to it is returned; it serves as long as there is no taskbar to
  // supply a palette.
  static const TPanelPalette defaults;
  return frmTaskbar ? frmTaskbar->PanelPalette : defaults;
}

void TfrmStart::Log(const std::wstring& line) {
  if (frmTaskbar && frmTaskbar->Log) frmTaskbar->Log->Add(line);
}

DWORD TfrmStart::WindowStyle() const {
  // A sizing frame without a caption: only its right border is left to drag.
  return TForm::WindowStyle() | WS_THICKFRAME;
}

// Sizes the panel, parks it off screen and fills the sections. InitProgramsMenu comes first
// because it sets FolderIcon, which the System, Files and Groups builders put into their folder
// entries.
void TfrmStart::FormCreate() {
  const int taskbarHeight = frmTaskbar ? frmTaskbar->Height() : 0;
  SetBounds(0, 0, kPanelDesignWidth, GetSystemMetrics(SM_CYSCREEN) + taskbarHeight + 150);
  // Done after the width is set, since the hidden position is exactly one panel width left of the
  // screen.
  SetLeft(-Width());
  FolderIcon = nullptr;
  // Each builder runs in its own try block, so one that throws is logged by name and the sections
  // after it are still built.
  auto build = [this](const wchar_t* name, void (TfrmStart::*builder)()) {
    try {
      (this->*builder)();
    } catch (const std::exception& e) {
      Log(std::wstring(L"TfrmStart.") + name + L": " + ExceptionMessage(e));
    }
  };
  build(L"InitProgramsMenu", &TfrmStart::InitProgramsMenu);
  build(L"InitFilesMenu", &TfrmStart::InitFilesMenu);
  build(L"InitSystemMenu", &TfrmStart::InitSystemMenu);
  build(L"InitGroupsMenu", &TfrmStart::InitGroupsMenu);
  build(L"InitHelpMenu", &TfrmStart::InitHelpMenu);
  build(L"InitRunBox", &TfrmStart::InitRunBox);
  // Desktops and Plugins are built by the settings' configuration load.
  for (TStartSection* s : {&Desktops, &Plugins}) SetSectionHeight(*s);
  if (lbPrograms().ItemCount() > 0) lbPrograms().SetItemIndex(0);
  if (frmTaskbar)
    for (TStartSection* s : Sections()) {
      s->Fold.Images = frmTaskbar->ImageList1.get();
      // Image 1 is the glyph of an open section, the state in which the sections start.
      // sbProgramsClick changes it from then on.
      s->Fold.ImageIndex = 1;
    }
  SetWindowPos(Handle(), nullptr, Left(), Top(), Width(), Height(), SWP_NOZORDER | SWP_NOACTIVATE);
  FormResize();
}

void TfrmStart::FormDestroy() {
  // Stopped first, so that no tick moves the window while it is being taken down.
  trrShowStart.SetEnabled(false);
  // However the shell ends, the programs the switcher hid come back.
  TWinDesktopWindows os;
  ShowHiddenWindows(HiddenWindows, os);
  // pmStart belongs to this form, while VirtualFolders hangs on the taskbar and may hold a pointer
  // to it. Clearing detaches that pointer before the menu is gone.
  ClearStartMenu();
}

void TfrmStart::SetLeft(int left) { SetBounds(left, Top(), Width(), Height()); }

// ---- Slide ---------------------------------------------------------------

void TfrmStart::StartButtonPress() {
  // Measured anew at each press, so a changed screen or taskbar height is taken up before the
  // panel appears.
  SetBounds(Left(), 0, Width(), ShownHeight());
  // The global function of the same name picks the direction from the current position. Nothing
  // moves here; the direction goes into the tag and the timer does the sliding.
  const TStartPress press = ::StartButtonPress(Left());
  trrShowStartTag = int(press.Direction);
  trrShowStart.SetEnabled(true);
  if (press.ShowWindow) {
    if (!Visible()) Show();
    // Like any start menu, the panel takes the keyboard when it comes in.
    SetForegroundWindow(Handle());
    // Focus goes to the Programs list so that the arrow keys work at once, provided its window
    // exists.
    if (TListBox& first = lbPrograms(); first.Handle()) first.SetFocus();
  }
}

void TfrmStart::trrShowStartTimer() {
  // Each tick starts from the panel's present position and reads the direction again. Changing the
  // tag in mid-slide therefore turns the panel round where it is.
  const TSlideStep step = SlideTick(Left(), Width(), trrShowStartTag);
  SetLeft(step.Left);
  if (step.StopTimer) trrShowStart.SetEnabled(false);
  if (step.ArrivedIn && frmTaskbar && frmTaskbar->Log) frmTaskbar->Log->AddOnce(L"Main panel is shown first time");
}

// ---- Layout, folding, drawing ----------------------------------------------

void TfrmStart::SetSectionHeight(TStartSection& s) {
  // A list section is as high as its entries need, so this must run again whenever a list is
  // refilled. The Run section has no list and gets a fixed height.
  s.Panel.SetHeight(s.List ? SectionHeight(s.List->ItemCount()) : kRunSectionHeight);
}

void TfrmStart::sbProgramsClick(TStartSection& s) {
  // The box is flipped along with the fold, so its visibility and the section's state have to
  // start out in step.
  if (s.Box) s.Box->SetVisible(!s.Box->Visible());
  // ToggleFold gets the height and the tag it returned last time. The tag is its memory between
  // clicks and must not be used for anything else.
  const TFoldStep step = ToggleFold(s.Panel.Height(), s.Panel.Tag);
  s.Panel.Tag = step.Tag;
  s.Panel.SetHeight(step.Height);
  s.Fold.ImageIndex = step.ImageIndex;
  s.Fold.Invalidate();
}

void TfrmStart::Resized() {
  TForm::Resized();
  FormResize();
}

void TfrmStart::FormResize() {
  for (TStartSection* s : {&Programs, &Files, &Groups, &System})
    if (s->List) s->List->Invalidate();
  const int clientWidth = ClientRect().Width();
  for (TStartSection* s : Sections()) {
    // Button and title are placed from the client width. At 170 pixels the button starts at 153,
    // and the title, which starts at 16 and is 135 wide, ends at 151. On a very narrow panel the
    // title's width stops at 0.
    s->Fold.SetBounds(clientWidth - 17, 1, 13, 14);
    // The label ends before the button, which it would cover.
    s->Title.SetWidth(std::max(0, clientWidth - 17 - 16 - 2));
  }
  cbRun().SetWidth(Width() - 10);
}

// Paints the area as lines one pixel thick, side by side when across is set and otherwise from top
// to bottom. Callers must be ready for EGradientError when the palette's colours do not make a
// gradient.
void TfrmStart::GradientFill(HDC dc, const TRect& r, bool across, const std::vector<TColor>& colors) {
  std::vector<TColor> rgb;
  rgb.reserve(colors.size());
  // The blend needs real colour values, so system colour references are resolved before it is
  // calculated.
  for (TColor c : colors) rgb.push_back(Resolve(c));
  for (const TGradientLine& line : GradientLines(across ? r.Width() : r.Height(), rgb)) {
    TBrush brush(CreateSolidBrush(line.Color));
    RECT rc = across ? RECT{r.Left + line.Offset, r.Top, r.Left + line.Offset + 1, r.Bottom}
                     : RECT{r.Left, r.Top + line.Offset, r.Right, r.Top + line.Offset + 1};
    FillRect(dc, &rc, brush.get());
  }
}

// Draws the entries of all section lists. The background comes first, then caption and icon over
// it, and last the arrow of an entry that opens a menu.
void TfrmStart::lbProgramsDrawItem(TListBox& list, int index, HDC dc, const TRect& r, TOwnerDrawState state) {
  const TPanelPalette& p = Palette();
  RECT rc = ToRECT(r);
  COLORREF text;
  if (state.Selected) {
    try {
      GradientFill(dc, r, false, p.PanelGradient);
    } catch (const EGradientError&) {
      // A palette without two colours draws the entry plainly.
    }
    TBrush frame(CreateSolidBrush(Resolve(p.PanelFrameColor)));
    FrameRect(dc, &rc, frame.get());
    text = Resolve(p.PanelSelTextColor);
  } else {
    TBrush back(CreateSolidBrush(list.Color() ? Resolve(*list.Color()) : Resolve(p.PanelBackColor)));
    FillRect(dc, &rc, back.get());
    text = Resolve(p.PanelTextColor);
  }
  const std::wstring& caption = list.ItemText(index);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, text);
  {
    TSelectGuard font(dc, GetSharedFont(list.Font()));
    ExtTextOutW(dc, 22, r.Top + 3, ETO_CLIPPED, &rc, caption.c_str(), UINT(caption.size()), nullptr);
  }
  // The item data is the icon's handle, only borrowed here. It belongs to the section's Icons or
  // to the form and must live as long as the entry.
  HICON icon = reinterpret_cast<HICON>(list.ItemData(index));
  if (icon) DrawIconEx(dc, r.Left + 2, r.Top + 2, icon, 16, 16, 0, nullptr, DI_NORMAL);
  // Enter in ListKeyDown asks the same function, so the arrow shown and what the key does agree.
  // The test for a null icon keeps an entry without one from matching a FolderIcon that is null as
  // well.
  if (EntryHasArrow(SectionOf(list).Which, index, icon && icon == FolderIcon)) {
    const auto pts = ArrowPoints(r);
    POINT poly[3];
    for (int i = 0; i < 3; ++i) poly[i] = {pts[std::size_t(i)].X, pts[std::size_t(i)].Y};
    const COLORREF arrow = Resolve(p.PanelArrowColor);
    TBrush brush(CreateSolidBrush(arrow));
    TPen pen(CreatePen(PS_SOLID, 1, arrow));
    // The guards are declared after the brush and the pen and so end before them. A GDI object has
    // to be out of the device context before it is deleted.
    TSelectGuard b(dc, brush.get()), pn(dc, pen.get());
    Polygon(dc, poly, 3);
  }
}

void TfrmStart::DrawMenuItem(TMenuItem& item, HDC dc, const TRect& r, bool selected) {
  const TPanelPalette& p = Palette();
  RECT rc = ToRECT(r);
  // The platform's menu does not draw behind items it lets us draw.
  if (selected) {
    try {
      GradientFill(dc, r, false, p.PanelGradient);
    } catch (const EGradientError&) {
      FillRect(dc, &rc, GetSysColorBrush(COLOR_HIGHLIGHT));
    }
  } else {
    FillRect(dc, &rc, GetSysColorBrush(COLOR_MENU));
  }
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, Resolve(selected ? p.PanelSelTextColor : p.PanelTextColor));
  if (item.Icon) DrawIconEx(dc, r.Left + 2, r.Top, static_cast<HICON>(item.Icon), 16, 16, 0, nullptr, DI_NORMAL);
  // A copy, so that bold type for the default item does not change the form's own font.
  TFontSpec spec = Font();
  spec.Bold = item.Default;
  TSelectGuard font(dc, GetSharedFont(spec));
  ExtTextOutW(dc, r.Left + 27, r.Top + p.MenuTextOffset, ETO_CLIPPED, &rc, item.Caption.c_str(),
              UINT(item.Caption.size()), nullptr);
}

// Leaving a list clears its selection, so no mark stays behind in a list without the focus.
void TfrmStart::lbProgramsExit(TListBox& list) { list.SetItemIndex(-1); }

// Handles the keys that work across sections. A key set to 0 counts as used up, so the list does
// not act on it a second time.
void TfrmStart::ListKeyDown(TStartSection& s, WORD& key) {
  TListBox& list = *s.List;
  switch (key) {
    case VK_UP:
    case VK_DOWN: {
      std::vector<int> counts;
      int from = 0, n = 0;
      for (TStartSection* each : Sections()) {
        // A folded section and the Run section count as having no entries. With five programs,
        // Files folded and four system entries, the counts begin 5, 0, 4.
        const bool open = each->List && each->Panel.Height() > kFoldedHeight;
        counts.push_back(open ? each->List->ItemCount() : 0);
        if (each == &s) from = n;
        ++n;
      }
      const int step = key == VK_UP ? -1 : 1;
      key = 0;
      const auto to = MoveSelection(counts, {from, list.ItemIndex()}, step);
      if (!to) return;
      // List is used without a test, which relies on MoveSelection not choosing a section whose
      // count is 0, as it is for Run.
      TListBox& target = *Sections()[std::size_t(to->Section)]->List;
      // Focus moves before the new index is set. Leaving the old list runs lbProgramsExit, which
      // clears the selection there, so one entry remains marked.
      if (&target != &list) target.SetFocus();
      target.SetItemIndex(to->Index);
      return;
    }
    case VK_RETURN: {
      key = 0;
      // The key's character is queued already; a menu opened now would take
      // it for a choice of no item and close at once.
      MSG typed;
      // The message is looked at before it is removed, so a queued character other than Enter
      // stays in the queue.
      if (PeekMessageW(&typed, list.Handle(), WM_CHAR, WM_CHAR, PM_NOREMOVE) && typed.wParam == L'\r')
        PeekMessageW(&typed, list.Handle(), WM_CHAR, WM_CHAR, PM_REMOVE);
      const int i = list.ItemIndex();
      if (i < 0) return;
      // An entry that opens a menu acts on a click; one that starts a
      // program acts on a double click.
      const bool opensMenu = EntryHasArrow(s.Which, i, IsFolderEntry(list, i));
      // Programs, System and Help have a double click handler; the other lists set only OnClick,
      // which the last branch falls back on. Enter on a drive in Files, for example, runs
      // lbFilesClick.
      if (opensMenu && list.OnClick) list.OnClick(list);
      else if (!opensMenu && list.OnDblClick) list.OnDblClick(list);
      else if (list.OnClick) list.OnClick(list);
      return;
    }
    case VK_ESCAPE:
      key = 0;
      // Escape acts on a panel that is fully in or on its way in. One already sliding out is left
      // alone.
      if (Left() == 0 || trrShowStartTag == int(TSlideDirection::In)) {
        trrShowStartTag = int(TSlideDirection::Out);
        trrShowStart.SetEnabled(true);
      }
      return;
    default:
      return;
  }
}

// ---- Section menus -----------------------------------------------------------

void TfrmStart::ClearStartMenu() {
  pmStart.Items().Clear();
  // VirtualFolders may still point at an item destroyed by the line above. Anyone who fills the
  // menu through it must set the target again after this call.
  if (frmTaskbar && frmTaskbar->VirtualFolders) frmTaskbar->VirtualFolders->SetTargetMenu(nullptr);
}

// Places the menu by the list's top on screen and its selected entry, so the selection must still
// be set when this is called.
void TfrmStart::PopupSectionMenu(TListBox& list) {
  RECT wr{};
  if (list.Handle()) GetWindowRect(list.Handle(), &wr);
  const TPoint at = SectionMenuPoint(Left(), Width(), wr.top, list.ItemIndex());
  pmStart.Popup(at.X, at.Y);
}

bool TfrmStart::IsFolderEntry(TListBox& list, int index) const {
  // FolderIcon is tested for null because entries without an icon would otherwise compare equal to
  // it and pass as folders.
  return index >= 0 && index < list.ItemCount() && FolderIcon &&
         reinterpret_cast<HICON>(list.ItemData(index)) == FolderIcon;
}

void TfrmStart::AddEntry(TStartSection& s, const std::wstring& caption, TIcon icon) {
  // The list stores the bare handle and the section's Icons keeps the icon alive. Builders
  // therefore clear the list's items before they clear Icons.
  s.List->AddItem(caption, reinterpret_cast<std::intptr_t>(icon.get()));
  if (icon) s.Icons.push_back(std::move(icon));
}

void TfrmStart::AddFolderEntry(TStartSection& s, const std::wstring& caption) {
  // The shared handle is what marks the entry as a folder. While FolderIcon is still null the
  // entry is added, but IsFolderEntry does not recognise it.
  s.List->AddItem(caption, reinterpret_cast<std::intptr_t>(FolderIcon));
}

TMenuItem& TfrmStart::AddMenuItem(TMenuItem& parent, const std::wstring& caption, TIcon icon, HICON shared,
                                  std::function<void(TMenuItem&)> onClick) {
  auto item = std::make_unique<TStartMenuItem>(caption);
  // An icon passed in goes with the item. A shared one is only borrowed and has to outlive the
  // menu.
  if (icon) item->SetOwnIcon(std::move(icon));
  else item->Icon = shared;
  // Separators are left to the system to draw; other items go through the handlers of pmStart.
  item->OwnerDraw = !item->IsSeparator();
  item->OnClick = std::move(onClick);
  return parent.Add(std::move(item));
}

// ---- Programs and groups -----------------------------------------------------

void TfrmStart::InitProgramsMenu() {
  // Both paths are kept as members because clicks on entries and menu items build their paths on
  // them later.
  CommonStartMenu = SpecialFolder(CSIDL_COMMON_STARTMENU, Handle());
  UserStartMenu = SpecialFolder(CSIDL_STARTMENU, Handle());
  const std::wstring userPrograms = SpecialFolder(CSIDL_PROGRAMS, Handle());
  TWinFolderReader reader;
  const TProgramsList built = BuildProgramsList(reader, CommonStartMenu, UserStartMenu, userPrograms);
  TRedrawGuard hold(lbPrograms());
  lbPrograms().ClearItems();
  Programs.Icons.clear();
  // Loaded once and kept over later rebuilds, since entries in other sections hold the same handle
  // and are recognised by it.
  if (!FolderIcon && !built.FolderIconSource.empty()) {
    std::wstring path = built.FolderIconSource;
    // The extraction may write another path into the buffer, so it gets a writable one with room
    // for MAX_PATH characters. A path of 20 characters grows to 260, one of 300 to 301.
    path.resize(std::max<std::size_t>(path.size() + 1, MAX_PATH));
    WORD index = 0;
    folderIcon_.reset(ExtractAssociatedIconW(GetModuleHandleW(nullptr), path.data(), &index));
    if (!folderIcon_) {
      // Without a folder icon no entry could open its menu: take the
      // shell's icon for folders instead.
      SHFILEINFOW fi{};
      if (SHGetFileInfoW(built.FolderIconSource.c_str(), FILE_ATTRIBUTE_DIRECTORY, &fi, sizeof fi,
                         SHGFI_ICON | SHGFI_SMALLICON | SHGFI_USEFILEATTRIBUTES))
        folderIcon_ = TIcon(fi.hIcon);
    }
    FolderIcon = folderIcon_.get();
  }
  for (const TStartMenuEntry& e : built.Entries) {
    if (e.Folder) AddFolderEntry(Programs, e.Caption);
    else AddEntry(Programs, e.Caption, GetShellIcon(e.Path, true));
  }
  SetSectionHeight(Programs);
}

void TfrmStart::lbProgramsClick() {
  const int i = lbPrograms().ItemIndex();
  if (!IsFolderEntry(lbPrograms(), i)) return;
  const std::wstring caption = lbPrograms().ItemText(i);
  ClearStartMenu();
  // The folder may exist in both start menus, so both are read into one menu, the common one
  // first. The second call passes on the captions the first one added.
  FillMenuFromFolder(pmStart.Items(), CommonStartMenu + L"\\" + caption, true);
  FillMenuFromFolder(pmStart.Items(), UserStartMenu + L"\\" + caption, true);
  PopupSectionMenu(lbPrograms());
}

void TfrmStart::lbProgramsDblClick() {
  const int i = lbPrograms().ItemIndex();
  // Folder entries have already opened their menu on the single click, so only shortcuts are
  // started here.
  if (i < 0 || IsFolderEntry(lbPrograms(), i)) return;
  const std::wstring common = SpecialFolderPath(CSIDL_COMMON_STARTMENU);
  const std::wstring user = SpecialFolderPath(CSIDL_STARTMENU);
  const std::wstring target =
      ProgramsShortcut(common, user, L"\\" + lbPrograms().ItemText(i), [](const std::wstring& f) { return FileExists(f); });
  ShellOpen(target, L"", FolderOf(target));
}

void TfrmStart::FillMenuFromFolder(TMenuItem& parent, const std::wstring& folder, bool programs) {
  std::vector<std::wstring> existing;
  // The captions already in the menu go along, so that entries of a second folder can be matched
  // against those of the first.
  for (std::size_t i = 0; i < parent.Count(); ++i) existing.push_back(parent[i].Caption);
  TWinFolderReader reader;
  for (const TStartMenuEntry& e : MenuEntriesFromFolder(reader, folder, existing)) {
    auto click = programs ? std::function<void(TMenuItem&)>([this](TMenuItem& m) { ProgramsMenuClick(m); })
                          : std::function<void(TMenuItem&)>([this](TMenuItem& m) { GroupsMenuClick(m); });
    if (e.Folder) {
      TMenuItem& item = AddMenuItem(parent, e.Caption, TIcon(), FolderIcon, std::move(click));
      // The blank child turns the item into a submenu and marks it as unread. ProgramsMenuClick
      // replaces it when the submenu first opens, so deep folder trees are read level by level.
      item.Add(L"");
    } else {
      AddMenuItem(parent, e.Caption, GetShellIcon(e.Path, true), nullptr, std::move(click));
    }
  }
}

void TfrmStart::ProgramsMenuClick(TMenuItem& item) {
  // The empty string passed last is the caption of the placeholder that FillMenuFromFolder adds;
  // it is how an unread folder differs from one already read.
  const TFolderItemState state =
      FolderItemState(item.Count(), item.Count() ? item[0].Caption : std::wstring(), std::wstring());
  if (state == TFolderItemState::Read) return;
  std::vector<std::wstring> path;
  // Climbs from the item to the menu's root, which has no parent and is left out. Inserting at the
  // front puts the names in folder order: Notepad inside Accessories gives Accessories, Notepad.
  for (TMenuItem* m = &item; m && m->Parent(); m = m->Parent()) path.insert(path.begin(), m->Caption);
  const int i = lbPrograms().ItemIndex();
  const std::wstring listCaption = i >= 0 ? lbPrograms().ItemText(i) : std::wstring();
  const std::wstring relative = ProgramsRelativePath(listCaption, path);
  if (state == TFolderItemState::Unread) {
    FillMenuFromFolder(item, CommonStartMenu + relative, true);
    FillMenuFromFolder(item, UserStartMenu + relative, true);
    // The new items stand behind the placeholder at index 0. It goes last, so the open submenu is
    // not emptied before they arrive.
    item.Delete(0);
    return;
  }
  const std::wstring target =
      ProgramsShortcut(CommonStartMenu, UserStartMenu, relative, [](const std::wstring& f) { return FileExists(f); });
  ShellOpen(target, L"", FolderOf(target));
}

void TfrmStart::InitGroupsMenu() {
  TWinFolderReader reader;
  TRedrawGuard hold(lbGroups());
  lbGroups().ClearItems();
  Groups.Icons.clear();
  for (const TStartMenuEntry& e : BuildGroupsList(reader, GroupsFolder())) {
    if (e.Folder) AddFolderEntry(Groups, e.Caption);
    else AddEntry(Groups, e.Caption, GetShellIcon(e.Path, true));
  }
  SetSectionHeight(Groups);
}

void TfrmStart::lbGroupsClick() {
  const int i = lbGroups().ItemIndex();
  if (!IsFolderEntry(lbGroups(), i)) return;
  ClearStartMenu();
  FillMenuFromFolder(pmStart.Items(), GroupsFolder() + lbGroups().ItemText(i), false);
  PopupSectionMenu(lbGroups());
}

void TfrmStart::GroupsMenuClick(TMenuItem& item) {
  // Groups are one level deep: a folder's placeholder leads nowhere.
  if (item.Count()) return;
  const int i = lbGroups().ItemIndex();
  if (i < 0) return;
  // The path is rebuilt from the list's selected entry and the item's caption, with the extension
  // put back. Entry Tools and item Paint give Links\Groups\Tools\Paint.lnk below the program's
  // folder.
  const std::wstring target = GroupsFolder() + lbGroups().ItemText(i) + L"\\" + item.Caption + L".lnk";
  ShellOpen(target, L"", FolderOf(target));
}

// ---- System section ----------------------------------------------------------

TIcon TfrmStart::LoadSystemIcon(const std::wstring& file, const std::wstring& logPrefix) {
  TIcon icon(static_cast<HICON>(LoadImageW(nullptr, (SystemIconsFolder() + file).c_str(), IMAGE_ICON, 16, 16,
                                           LR_LOADFROMFILE)));
  // A missing icon is logged and an empty one returned, so the entry that wanted it still appears,
  // only without a picture.
  if (!icon) Log(logPrefix + SystemErrorText(GetLastError()) + L" (" + file + L")");
  return icon;
}

void TfrmStart::InitSystemMenu() {
  TRedrawGuard hold(lbSystem());
  lbSystem().ClearItems();
  System.Icons.clear();
  // On the NT family four entries of the table are used, elsewhere the first three. lbSystemClick
  // goes by these positions, so the table's order matters.
  const int entries = CurrentPlatformFamily() == TPlatformFamily::NT ? 4 : 3;
  for (int i = 0; i < entries; ++i) {
    const TSystemEntry& e = kSystemEntries[std::size_t(i)];
    const std::wstring caption = GetLangMessage(e.Key);
    // An entry that names no icon file becomes a folder entry with the shared icon.
    if (*e.IconFile) AddEntry(System, caption, LoadSystemIcon(e.IconFile, L"TfrmStart.InitSystemMenu: "));
    else AddFolderEntry(System, caption);
  }
  SetSectionHeight(System);
}

TMenuItem& TfrmStart::AddSystemMenuItem(const std::wstring& caption, TIcon icon, int action, bool isDefault,
                                        std::function<void(TMenuItem&)> onClick) {
  TMenuItem& item = AddMenuItem(pmStart.Items(), caption, std::move(icon), nullptr, std::move(onClick));
  // The cast holds because AddMenuItem makes each of its items a TStartMenuItem.
  static_cast<TStartMenuItem&>(item).Action = action;
  item.Default = isDefault;
  return item;
}

void TfrmStart::lbSystemClick() {
  const int i = lbSystem().ItemIndex();
  if (i < 0) return;
  ClearStartMenu();
  const std::wstring prefix = L"TfrmStart.lbSystemClick: ";
  switch (i) {
    case 0:
      if (frmTaskbar && frmTaskbar->VirtualFolders) {
        // Set only now, because ClearStartMenu above has just detached the target menu.
        frmTaskbar->VirtualFolders->SetTargetMenu(&pmStart);
        try {
          frmTaskbar->VirtualFolders->ShowFolderMenu(CSIDL_CONTROLS);
        } catch (const std::exception& e) {
          // A folder that cannot be shown is logged, and the click still carries on to the popup
          // call below.
          Log(prefix + ExceptionMessage(e));
        }
      }
      break;
    case 1: {
      TIcon own(static_cast<HICON>(
          LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1), IMAGE_ICON, 16, 16, LR_DEFAULTCOLOR)));
      AddSystemMenuItem(L"Velmora Shell Replacement - " + GetLangMessage(L"Settings"), std::move(own), 0, true,
                        [this](TMenuItem&) { ShowSettingsClick(); });
      AddSystemMenuItem(L"Explorer - " + GetLangMessage(L"DefaultShell"), LoadSystemIcon(L"Explorer.ico", prefix),
                        0, false, [this](TMenuItem&) { RestoreShellClick(); });
      break;
    }
    case 2:
      for (const TQuitItem& q : kQuitMenu) {
        const std::wstring caption = GetLangMessage(q.Key);
        // The table has no separate mark for a separator: an entry whose text comes out as "-"
        // becomes one and gets no action.
        if (caption == L"-") {
          pmStart.Items().AddSeparator();
          continue;
        }
        AddSystemMenuItem(caption, *q.IconFile ? LoadSystemIcon(q.IconFile, prefix) : TIcon(), q.Action, false,
                          [this](TMenuItem& m) { SessionActionClick(m); });
      }
      break;
    default:
      break;
  }
  PopupSectionMenu(lbSystem());
}

void TfrmStart::lbSystemDblClick() {
  if (lbSystem().ItemIndex() == kSystemEntryTaskmgr) RunCommandLine(L"taskmgr.exe", SW_SHOWNORMAL);
}

void TfrmStart::SessionActionClick(TMenuItem& item) {
  auto* own = dynamic_cast<TStartMenuItem*>(&item);
  // Made for this one action, so a token opened for it is closed when the handler returns. An item
  // of another type passes action 0.
  TWinSessionSystem session;
  ::SessionActionClick(own ? own->Action : 0, session, [this](const std::wstring& line) { Log(line); });
}

void TfrmStart::RestoreShellClick() {
  // Quoted: the user's way back must work from a folder with blanks.
  RunCommandLine(L"\"" + ExeFolder() + L"\\shellback.exe\"", SW_HIDE);
}

void TfrmStart::ShowSettingsClick() {
  if (frmSettings) frmSettings->ShowSettings();
}

// ---- Files section -----------------------------------------------------------

void TfrmStart::InitFilesMenu() {
  // The drives are listed before the old entries are cleared, so an exception here leaves the
  // section as it was.
  std::vector<TDriveEntry> drives = ListDrives();
  TRedrawGuard hold(lbFiles());
  lbFiles().ClearItems();
  Files.Icons.clear();
  for (TDriveEntry& d : drives) AddEntry(Files, d.Caption, std::move(d.Icon));
  // The two folder entries must stay last and in this order, because lbFilesClick tells them from
  // the drives by their distance from the end.
  AddFolderEntry(Files, GetLangMessage(L"RecentSection"));
  AddFolderEntry(Files, GetLangMessage(L"BookmarkSection"));
  SetSectionHeight(Files);
}

void TfrmStart::lbFilesClick() {
  const int i = lbFiles().ItemIndex();
  const int count = lbFiles().ItemCount();
  if (i < 0) return;
  // With three drives the count is 5: indexes 0 to 2 are drives, 3 is the recent list and 4 the
  // bookmarks.
  if (i < count - 2) {
    const std::wstring folder = FolderOfDriveCaption(lbFiles().ItemText(i));
    if (!folder.empty()) OpenInFileManager(folder);
    return;
  }
  try {
    ClearStartMenu();
    TIniFile ini = OpenConfig();
    // Each stored value becomes an item's caption unchanged, and FilesMenuClick later takes that
    // caption as the path to open.
    for (const std::wstring& folder : ReadSectionValueList(ini, i == count - 1 ? L"Bookmarks" : L"Recent")) {
      auto item = std::make_unique<TStartMenuItem>(folder);
      item->OnClick = [this](TMenuItem& m) { FilesMenuClick(m); };
      pmStart.Items().Add(std::move(item));
    }
  } catch (const std::exception& e) {
    Log(L"TfrmStart.lbFilesClick: " + ExceptionMessage(e));
    // Returns without opening the menu, which may be only partly filled at this point.
    return;
  }
  PopupSectionMenu(lbFiles());
}

void TfrmStart::FilesMenuClick(TMenuItem& item) { OpenInFileManager(item.Caption); }

void TfrmStart::OpenInFileManager(const std::wstring& path) {
  RECT list{};
  if (lbFiles().Handle()) GetWindowRect(lbFiles().Handle(), &list);
  // The window is placed level with the chosen entry, counted in entry heights from the list's
  // top. Without a selection the first entry's place is used.
  const int top = list.top + std::max(lbFiles().ItemIndex(), 0) * kEntryHeight;
  // The application frees it when it closes, or at the end of the run.
  TfrmFileManager& form = Application().CreateForm<TfrmFileManager>();
  form.SetBounds(Width(), top, form.Width(), form.Height());
  form.Show();
  form.OpenPath(path);
}

// ---- Run box and help -------------------------------------------------------

void TfrmStart::InitRunBox() {
  TIniFile ini = OpenConfig();
  std::wstring text = ini.ReadString(L"Run", L"0", L"");
  cbRun().SetText(text.empty() ? L"calc" : text);
  COMBOBOXINFO info{sizeof info};
  // Completion works on an edit control, so it is attached to the one inside the combo box and not
  // to the box. If the box cannot be queried, it simply runs without completion.
  if (cbRun().Handle() && GetComboBoxInfo(cbRun().Handle(), &info)) RunCompletion.Attach(info.hwndItem);
  SetSectionHeight(Run);
}

namespace {

// What the user is typing into a combo box, with the caret: refilling or
// dropping down its list sets the box's text again.
class TTypedText {
public:
  // The constructor takes the snapshot, so the object must exist before the list is touched.
  // Nothing is put back until Restore is called.
  explicit TTypedText(TComboBox& box) : box_(box), text_(box.Text()) {
    if (box_.Handle()) SendMessageW(box_.Handle(), CB_GETEDITSEL, WPARAM(&from_), LPARAM(&to_));
  }
  void Restore() {
    // The text goes in before the selection, because setting it moves the caret. Text that has not
    // changed is left alone.
    if (box_.Text() != text_) box_.SetText(text_);
    // Both ends travel in one parameter, the start in the low word. Start 3 and end 3 put the
    // caret behind the third character.
    if (box_.Handle()) SendMessageW(box_.Handle(), CB_SETEDITSEL, 0, MAKELPARAM(from_, to_));
  }

private:
  TComboBox& box_;
  std::wstring text_;
  DWORD from_ = 0, to_ = 0;
};

} // namespace

void TfrmStart::LoadRunHistory() {
  TIniFile ini = OpenConfig();
  std::vector<std::wstring> history = ReadSectionValueList(ini, L"Run");
  TTypedText typed(cbRun());
  cbRun().SetItems(history);
  typed.Restore();
}

// Enter runs the command. Any other key refreshes the history and opens one of the two lists, the
// history or the path completion.
void TfrmStart::cbRunKeyPress(wchar_t& key) {
  if (key == L'\r') {
    // The box's edit would only beep at it.
    key = 0;
    const std::wstring command = cbRun().Text();
    // A command that did not start is not remembered, and its text stays in the box to be
    // corrected.
    if (!RunCommandLine(command, SW_SHOWNORMAL)) return;
    TIniFile ini = OpenConfig();
    AddToRecentList(ini, L"Run", command);
    return;
  }
  LoadRunHistory();
  if (cbRun().ItemCount() == 0 || !cbRun().Handle()) return;
  // The key has not reached the edit yet, so completion cannot have reacted to it. The timer looks
  // again afterwards.
  tmrRunList.SetEnabled(true);
  // A path being completed keeps its list; the timer decides once the key is in.
  if (RunCompletion.ListShown()) return;
  ShowRunHistory(true);
}

void TfrmStart::ShowRunHistory(bool show) {
  // Nothing is sent when the list is already as wanted, so repeated keys do not open it again and
  // again.
  if (!cbRun().Handle() || (SendMessageW(cbRun().Handle(), CB_GETDROPPEDSTATE, 0, 0) != 0) == show) return;
  // The opening list would put a matching entry into the box, all selected,
  // and the key would replace it.
  TTypedText typed(cbRun());
  SendMessageW(cbRun().Handle(), CB_SHOWDROPDOWN, show, 0);
  // Dropping the list also runs cbRunDropDown, which refills it and restores the text on its own.
  // This restore comes after both and has the last word on text and caret.
  typed.Restore();
}

void TfrmStart::tmrRunListTimer() {
  // Switched off at once, so the check runs a single time after the latest key that started it.
  tmrRunList.SetEnabled(false);
  const bool completing = RunCompletion.ListShown();
  if (completing) RunCompletion.KeepListOnTop();
  // The two lists would cover each other, so the history closes while paths are being completed
  // and returns when they are not, provided it has entries.
  ShowRunHistory(!completing && cbRun().ItemCount() > 0);
}

void TfrmStart::cbRunDropDown() { LoadRunHistory(); }

void TfrmStart::InitHelpMenu() {
  TRedrawGuard hold(lbHelp());
  lbHelp().ClearItems();
  Help.Icons.clear();
  const std::wstring prefix = L"TfrmStart.InitHelpMenu: ";
  // lbHelpDblClick picks its action by position, so entries added or moved here need the same
  // change there.
  AddEntry(Help, L"Windows", LoadSystemIcon(L"Help.ico", prefix));
  AddEntry(Help, L"Velmora Shell Replacement", LoadSystemIcon(L"A-Help.ico", prefix));
  AddEntry(Help, GetLangMessage(L"About"), LoadSystemIcon(L"About.ico", prefix));
  SetSectionHeight(Help);
}

void TfrmStart::lbHelpDblClick() {
  switch (lbHelp().ItemIndex()) {
    case 0: {
      wchar_t windows[255] = L"";
      GetWindowsDirectoryW(windows, 255);
      const std::wstring help = std::wstring(windows) + L"\\help";
      ShellExecuteW(Handle(), nullptr, (help + L"\\windows.chm").c_str(), L"", help.c_str(), SW_SHOWNORMAL);
      break;
    }
    case 1:
      // Shown: a browser started hidden would open nothing the user sees.
      ShellExecuteW(Handle(), L"open", MakerPage(L"/v_shell_replacement/help.html", L"refer=start_panel_help").c_str(),
                    L"", nullptr, SW_SHOWNORMAL);
      break;
    case 2:
      if (frmAbout) frmAbout->ShowAbout();
      break;
    default:
      break;
  }
}

// ---- Plug-ins ----------------------------------------------------------------

void TfrmStart::InitPluginsMenu() {
  TRedrawGuard hold(lbPlugins());
  lbPlugins().ClearItems();
  // Without the settings form the section stays empty. Plug-ins are added as folder entries
  // because a click on one opens its menu.
  if (frmSettings)
    for (const std::wstring& name : frmSettings->EnabledPlugins) AddFolderEntry(Plugins, name);
  SetSectionHeight(Plugins);
}

void TfrmStart::lbPluginsClick() {
  const int i = lbPlugins().ItemIndex();
  if (i < 0 || !frmSettings || !frmSettings->PluginManager) return;
  const std::wstring name = lbPlugins().ItemText(i);
  std::vector<TPluginMenuItem> records;
  try {
    // The plug-in is asked before the shared menu is cleared, so a failure or an empty answer
    // leaves the menu untouched.
    records = frmSettings->PluginManager->GetPluginMenu(name);
  } catch (const std::exception& e) {
    // A plug-in that faulted here has been unloaded: told like a failed load.
    ShowTransparentMessage(L"Error plugin '" + name + L"' loading ...", ExceptionMessage(e), 1);
    return;
  }
  if (records.empty()) return;
  ClearStartMenu();
  BuildPluginMenu(pmStart.Items(), BuildPluginMenuTree(records), name);
  PopupSectionMenu(lbPlugins());
}

// Adds the nodes and, by calling itself, their children. The result tells the caller whether there
// was anything to add, which is how an item learns that it has a submenu.
bool TfrmStart::BuildPluginMenu(TMenuItem& parent, const std::vector<TPluginMenuNode>& nodes,
                                const std::wstring& plugin) {
  for (const TPluginMenuNode& node : nodes) {
    auto item = std::make_unique<TStartMenuItem>(node.Item.Caption);
    // Assigned directly and not through SetOwnIcon: the handle comes with the plug-in's record,
    // and the menu must not free it.
    item->Icon = reinterpret_cast<HICON>(node.Item.Icon);
    item->Action = int(node.Item.ID);
    item->OwnerDraw = !item->IsSeparator();
    // The handler runs after the node list is gone, so it keeps copies of the identifier and the
    // plug-in's name.
    const std::uint32_t id = node.Item.ID;
    // Only a chosen item reaches the plug-in: a handler on an item with a
    // submenu would run each time the submenu opens, and rebuild it while it
    // is open.
    if (node.Children.empty())
      item->OnClick = [plugin, id](TMenuItem&) {
        // Checked again at the click, because the settings form may have gone since the menu was
        // built.
        if (!frmSettings || !frmSettings->PluginManager) return;
        try {
          frmSettings->PluginManager->PluginMenuClick(plugin, id);
        } catch (const std::exception& e) {
          ShowTransparentMessage(L"Error plugin '" + plugin + L"' loading ...", ExceptionMessage(e), 1);
        }
      };
    TMenuItem& added = parent.Add(std::move(item));
    // The recursive call stands first so that the children are built even when the item already
    // has an icon. Only a submenu without an icon gets the folder's.
    if (BuildPluginMenu(added, node.Children, plugin) && !added.Icon) added.Icon = FolderIcon;
  }
  return !nodes.empty();
}

// ---- Virtual desktops --------------------------------------------------------

void TfrmStart::InitDesktopsMenu() {
  // One icon serves all desktop entries and belongs to the form, not to the section's Icons. It is
  // loaded once, and a failed load is tried again at the next rebuild.
  if (!desktopsIcon_) desktopsIcon_ = LoadSystemIcon(L"HostsState_Yell.ico", L"TfrmStart.InitSystemMenu: ");
  std::vector<std::wstring> desktops;
  if (frmSettings)
    for (int row = 0; row < frmSettings->lvDesktops.ItemCount(); ++row)
      desktops.push_back(frmSettings->lvDesktops.ItemText(row));
  TRedrawGuard hold(lbDesktops());
  lbDesktops().ClearItems();
  for (const std::wstring& caption : DesktopsMenuCaptions(desktops))
    lbDesktops().AddItem(caption, reinterpret_cast<std::intptr_t>(desktopsIcon_.get()));
  SetSectionHeight(Desktops);
}

void TfrmStart::lbDesktopsClick() {
  if (lbDesktops().ItemIndex() < 0) return;
  TWinDesktopWindows os;
  // Done before switching, because the system may give a destroyed window's handle to a new one,
  // which would then be taken for a window hidden earlier.
  HiddenWindows.ForgetDestroyed(os);
  // The chosen desktop is read from the list's selection for each window, so the selection has to
  // stay put during the loop.
  for (TWindowId w : TopLevelWindowIds()) SwitchDesktopWindow(reinterpret_cast<HWND>(w));
}

void TfrmStart::SwitchDesktopWindow(HWND window) {
  static const TDeskAppList none;
  TWinDesktopWindows os;
  ::SwitchDesktopWindow(reinterpret_cast<TWindowId>(window), lbDesktops().ItemIndex(), GetWindowModuleName(Handle()),
                        frmSettings ? frmSettings->DeskAppList : none, HiddenWindows, os);
}

// ---- Messages ------------------------------------------------------------------

LRESULT TfrmStart::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_NCHITTEST:
      // The base class works out which part was hit, and PanelHitTest then limits the borders that
      // can be dragged.
      return PanelHitTest(int(TForm::HandleMessage(msg, wp, lp)));
    case WM_GETMINMAXINFO: {
      const LRESULT r = TForm::HandleMessage(msg, wp, lp);
      // Set after the base class has handled the message, so its values do not overwrite the
      // panel's minimum width.
      reinterpret_cast<MINMAXINFO*>(lp)->ptMinTrackSize.x = kPanelMinWidth;
      return r;
    }
    case WM_WINDOWPOSCHANGING: {
      const LRESULT r = TForm::HandleMessage(msg, wp, lp);
      const auto* pos = reinterpret_cast<const WINDOWPOS*>(lp);
      // Anything but the plain top puts the panel back into the topmost
      // band; the change this makes comes back here and is let through.
      if (pos->hwndInsertAfter && !reassertingTopmost_) {
        reassertingTopmost_ = true;
        SetWindowPos(Handle(), HWND_TOPMOST, 0, 0, 0, 0,
                     SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
        reassertingTopmost_ = false;
      }
      return r;
    }
    case WM_DISPLAYCHANGE:
      // The screen's height may have changed, so the panel is fitted again to the space above the
      // taskbar.
      SetHeight(ShownHeight());
      break;
    case WM_DEVICECHANGE:
      if (wp == 0x8000 || wp == 0x8004) {
        try {
          InitFilesMenu();
        } catch (const std::exception& e) {
          // Caught here because an exception must not leave the window procedure and pass through
          // the system's code.
          Log(L"TfrmStart.InitFilesMenu: " + ExceptionMessage(e));
        }
      }
      break;
    default:
      break;
  }
  return TForm::HandleMessage(msg, wp, lp);
}
