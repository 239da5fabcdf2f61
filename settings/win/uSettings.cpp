/*
 * Builds the settings dialog, fills it from the configuration file and the running shell, and
 * carries the user's choices back. The constructor lays out the controls, FormCreate loads the
 * values and starts the checked plug-ins, and FormShow builds the windows on first use. Skin,
 * language and wallpaper are tried out at once, and group changes go straight to the folders on
 * disk. The time format, the plug-in checks and the desktop lists wait for OK, where SaveConfig
 * gathers them for SaveSettingsValues. Cancel runs LoadSettings again without loading plug-ins.
 */
#include "settings/win/uSettings.h"

#include <commdlg.h>
#include <shellapi.h>
#include <tlhelp32.h>

#include "auxwindows/MakerSite.h"
#include "auxwindows/win/uShowMessageTransp.h"
#include "desktop/win/uDesktop.h"
#include "settings/Languages.h"
#include "settings/SkinScheme.h"
#include "settings/win/SkinColorsWin.h"
#include "shellintegration/ShellUtils.h"
#include "shellintegration/win/ShellUtilsWin.h"
#include "startpanel/win/uStartPanel.h"
#include "startup/win/AppPaths.h"
#include "startup/win/OsServicesWin.h"
#include "taskbar/win/uMain.h"
#include "ui/win/Application.h"
#include "ui/win/ImageList.h"
#include "ui/win/SkinPainter.h"

TfrmSettings* frmSettings = nullptr;

namespace {

const wchar_t kDesktopsTitle[] = L"Destops editing";

// The names of a folder's entries ("." and ".." left out); folders only
// when foldersOnly.
std::vector<std::wstring> FolderEntries(const std::wstring& folder, bool foldersOnly = false) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW fd;
  TFindHandle find(FindFirstFileW((folder + L"\\*").c_str(), &fd));
  if (!find) return names;
  do {
    const std::wstring name = fd.cFileName;
    // In a do-while loop, continue jumps to the condition, so a skipped entry still moves the
    // search on.
    if (name == L"." || name == L"..") continue;
    if (foldersOnly && !(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) continue;
    names.push_back(name);
  } while (FindNextFileW(find.get(), &fd));
  return names;
}

// Takes the shown text before the items are replaced and puts it back afterwards, so that opening
// the list does not lose the current choice, even one whose file is gone.
void ListFileBases(const std::wstring& folder, const std::wstring& extension, TComboBox& list) {
  const std::wstring text = list.Text();
  list.SetItems(FileBases(FolderEntries(folder), extension));
  list.SetText(text);
}

// An open-file dialog over the settings dialog; the chosen file or nothing.
std::wstring AskForFile(HWND owner, const std::wstring& title, std::wstring filter, const std::wstring& folder = L"") {
  // Callers write the filter with bars, as in "Links|*.lnk"; the dialog wants each part ended by a
  // null and the whole list by one more. The null pushed below and the string's own terminator
  // make that double ending.
  for (wchar_t& c : filter)
    if (c == L'|') c = L'\0';
  filter.push_back(L'\0');
  // The text in this buffer is also the dialog's initial file name, so it must start out empty.
  wchar_t file[MAX_PATH * 4] = L"";
  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = owner;
  ofn.lpstrFilter = filter.c_str();
  ofn.lpstrFile = file;
  ofn.nMaxFile = DWORD(std::size(file));
  ofn.lpstrTitle = title.c_str();
  ofn.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
  ofn.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | OFN_HIDEREADONLY;
  // The dialog's library brings the printing system with it (under Wine all
  // of CUPS and its TLS stack, some 5 MB): loaded for the dialog, not with
  // the shell.
  TModule dialogs(LoadLibraryExW(L"comdlg32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
  using TGetOpenFileNameW = BOOL(WINAPI*)(OPENFILENAMEW*);
  // A missing library or function gives the same empty result as a cancelled dialog, so callers
  // have one case to test.
  auto open = dialogs ? reinterpret_cast<TGetOpenFileNameW>(GetProcAddress(dialogs.get(), "GetOpenFileNameW")) : nullptr;
  return open && open(&ofn) ? std::wstring(file) : std::wstring();
}

// The main module paths of the running processes that can be queried.
std::vector<std::wstring> RunningModulePaths() {
  std::vector<std::wstring> paths;
  TKernelHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  // CreateToolhelp32Snapshot reports failure with INVALID_HANDLE_VALUE and not with null, hence
  // the second test.
  if (!snapshot || snapshot.get() == INVALID_HANDLE_VALUE) return paths;
  PROCESSENTRY32W pe{};
  // Process32FirstW fails unless the structure's size is filled in beforehand.
  pe.dwSize = sizeof pe;
  for (BOOL ok = Process32FirstW(snapshot.get(), &pe); ok; ok = Process32NextW(snapshot.get(), &pe)) {
    // Some processes refuse to be opened, such as those of a higher privilege level; they are
    // passed over and the walk goes on.
    TKernelHandle process(OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pe.th32ProcessID));
    if (!process) continue;
    wchar_t path[1024];
    // Goes in as the buffer's capacity in characters and comes back as the path's length without
    // the terminator. A path that does not fit makes the query fail and is left out.
    DWORD size = DWORD(std::size(path));
    if (QueryFullProcessImageNameW(process.get(), 0, path, &size)) paths.emplace_back(path, size);
  }
  return paths;
}

} // namespace

// Only sets up the control objects and their handlers; plContent.Build() in FormShow makes the
// windows. The handlers capture this, so the form must stay where it is for as long as they can be
// called.
TfrmSettings::TfrmSettings() : TForm(L"frmSettings", L"TfrmSettings") {
  frmSettings = this;
  BorderStyle = TBorderStyle::Dialog;
  HelpContext = 10;
  SetCaption(L"Settings");
  ChangeFont([](TFontSpec& f) {
    f.Name = L"MS Sans Serif";
    f.Size = 8;
  });
  // Centres the window on the primary screen: at 1920 x 1080 the left edge is (1920 - 495) / 2 =
  // 712 and the top (1080 - 415) / 2 = 332.
  SetBounds((GetSystemMetrics(SM_CXSCREEN) - 495) / 2, (GetSystemMetrics(SM_CYSCREEN) - 415) / 2, 495, 415);

  plContent.SetBounds(0, 0, 489, 387);
  lbxSettings.SetBounds(4, 4, 100, 340);
  // The order of these entries is tied to kPageOf in lbxSettingsClick; an entry added, removed or
  // moved here needs the same change there.
  lbxSettings.SetItems({L"Velmora Panel", L"  Groups", L"Desktop", L"  Wallpaper", L"Taskbar", L"  Clock",
                        L"Virtual Desktops", L"Language", L"Skins", L"Plugins"});
  lbxSettings.OnClick = [this](TControl&) { lbxSettingsClick(); };
  nbSettings.SetBounds(108, 4, 377, 340);
  const std::pair<TTabSheet*, const wchar_t*> pages[] = {{&tsGroups, L"Groups"},     {&tsWallpaper, L"Wallpaper"},
                                                         {&tsLanguage, L"Language"}, {&tsClock, L"Clock"},
                                                         {&tsSkins, L"Skins"},       {&tsPlugins, L"Plugins"},
                                                         {&tsDesktops, L"Desktops"}};
  for (auto [sheet, caption] : pages) sheet->SetCaption(caption);
  for (TGroupBox* g : {&gbGroups, &gbWallpaper, &gbLanguages, &gbClock, &gbSkins, &gbPlugins, &gbDesktops})
    g->SetBounds(0, 0, 377, 340);
  gbGroups.SetCaption(L"Groups");
  gbWallpaper.SetCaption(L"Wallpaper");
  gbLanguages.SetCaption(L"Languages");
  gbClock.SetCaption(L"Clock");
  gbSkins.SetCaption(L"Skins");
  gbPlugins.SetCaption(L"Plugins");
  gbDesktops.SetCaption(L"Virtual desktops");

  // Wraps a handler without arguments into the OnClick form, which also passes the sender.
  auto button = [](TButton& b, const wchar_t* caption, int x, int y, int w, std::function<void()> click) {
    b.SetCaption(caption);
    b.SetBounds(x, y, w, 25);
    b.OnClick = [click = std::move(click)](TControl&) { click(); };
  };
  auto label = [](TLabel& l, const wchar_t* caption, int x, int y) {
    l.SetCaption(caption);
    l.SetBounds(x, y, 200, 16);
  };

  label(lblSelectGroup, L"Select group", 12, 20);
  cbGroups.SetBounds(12, 38, 220, 200);
  cbGroups.OnSelect = [this](TComboBox&) { cbGroupsClick(); };
  label(lblGroup, L"Group", 12, 66);
  edCurrGroup.SetBounds(12, 84, 220, 21);
  button(btnAddGroup, L"Add", 244, 36, 75, [this] { btnAddGroupClick(); });
  button(btnRenameGroup, L"Rename", 244, 66, 75, [this] { btnRenameGroupClick(); });
  button(btnDelete, L"Delete", 244, 96, 75, [this] { btnDeleteClick(); });
  label(lblItems, L"Items", 12, 118);
  lbGroupItems.SetBounds(12, 136, 220, 190);
  button(btnAddGrItem, L"Add", 244, 136, 75, [this] { btnAddGrItemClick(); });
  button(btnDelGrItem, L"Delete", 244, 166, 75, [this] { btnDelGrItemClick(); });

  imgWallpaper.SetBounds(28, 24, 320, 240);
  // Draws the desktop's current picture scaled into the preview, so it follows a newly chosen
  // wallpaper after an Invalidate. Without a picture it fills the area with the desktop's plain
  // colour, or black when there is no desktop window.
  imgWallpaper.OnPaint = [this](TControl&, HDC dc, const TRect& r) {
    HBITMAP picture = DesktopPicture ? DesktopPicture->Picture() : nullptr;
    BITMAP bm{};
    if (!picture || !GetObjectW(picture, sizeof bm, &bm)) {
      FillSolid(dc, r, frmDesktop ? frmDesktop->FaceColor() : RGBColor(0, 0, 0));
      return;
    }
    TMemDC source(CreateCompatibleDC(dc));
    // Declared after the memory DC and so destroyed before it, while the DC still exists.
    TSelectGuard select(source.get(), picture);
    // HALFTONE averages the source pixels when shrinking; the default mode drops rows and columns,
    // which looks rough at this size.
    SetStretchBltMode(dc, HALFTONE);
    StretchBlt(dc, r.Left, r.Top, r.Width(), r.Height(), source.get(), 0, 0, bm.bmWidth, bm.bmHeight, SRCCOPY);
  };
  button(btnSelectWallpaper, L"Select image", 28, 276, 100, [this] { btnSelectWallpaperClick(); });

  label(lblSelectLanguage, L"Select language", 12, 20);
  cbLang.SetBounds(12, 38, 220, 200);
  // The folder is read at each opening of the list, so language files added while the shell runs
  // show up.
  cbLang.OnDropDown = [this](TComboBox&) { ListFileBases(ExeFolder() + L"\\Languages", L"lng", cbLang); };
  cbLang.OnSelect = [this](TComboBox&) { cbLangClick(); };

  label(lblTimeFormat, L"Time format", 12, 20);
  cbTimeFormat.SetBounds(12, 38, 220, 200);

  label(lblSelectSkin, L"Select skin", 12, 20);
  cbSkin.SetBounds(12, 38, 220, 200);
  cbSkin.OnDropDown = [this](TComboBox&) { ListFileBases(ExeFolder() + L"\\Skins", L"skn", cbSkin); };
  cbSkin.OnSelect = [this](TComboBox&) {
    // Must come before cbSkinClick, which takes the skin from SkinName and not from the box.
    SkinName = cbSkin.Text();
    cbSkinClick();
  };
  button(btnLoadSkins, L"Load more skins", 12, 72, 150, [this] {
    ShellExecuteW(Handle(), L"open", MakerPage(L"/v_shell_replacement/skins.html", L"refer=settings_form_skins").c_str(),
                  nullptr, nullptr, SW_SHOWNORMAL);
  });

  lvPlugins.CheckBoxes = true;
  lvPlugins.GridLines = true;
  lvPlugins.RowSelect = true;
  lvPlugins.SetBounds(12, 20, 353, 250);
  lvPlugins.AddColumn(L"Name", 121);
  lvPlugins.AddColumn(L"Description", 188);
  lvPlugins.AddColumn(L"Version", 57);
  button(btnAddPlugin, L"+", 12, 278, 25, [] {});
  button(btnDeletePlugin, L"-", 40, 278, 25, [] {});
  button(btnLoadPlugins, L"Download more plugins", 185, 278, 180, [this] {
    ShellExecuteW(Handle(), L"open",
                  MakerPage(L"/v_shell_replacement/plugins.html", L"refer=settings_form_plugins").c_str(), nullptr,
                  nullptr, SW_SHOWNORMAL);
  });

  lvDesktops.EditLabels = true;
  lvDesktops.SetBounds(6, 20, 98, 280);
  lvDesktops.AddColumn(L"Desktop", 93);
  // The handler also hears of rows losing the selection; reacting to those would refill the
  // application list needlessly.
  lvDesktops.OnSelectItem = [this](TListView&, int, bool selected) {
    if (selected) lvDesktopsSelectItem();
  };
  button(sbAddDesktop, L"+", 6, 304, 25, [this] { sbAddDesktopClick(); });
  button(sbEditDesktopName, L"e", 34, 304, 25, [this] { sbEditDesktopNameClick(); });
  button(sbDeleteDesk, L"-", 62, 304, 25, [this] { sbDeleteDeskClick(); });
  lvApplications.SetBounds(108, 20, 265, 280);
  lvApplications.AddColumn(L"Application", 261);
  button(sbAddApplication, L"+", 108, 304, 25, [this] { sbAddApplicationClick(); });
  button(sbDeleteAppl, L"-", 136, 304, 25, [this] { sbDeleteApplClick(); });
  TMenuItem& running = pmAddAppl.Items().Add(
      std::make_unique<TMenuItem>(L"Add from run processes", L"miAddFromRunProcesses", this));
  // Gives the entry a child from the start, so that there is a submenu to open.
  running.Add(L"..."); // replaced when the submenu opens
  running.OnClick = [this](TMenuItem& item) { miAddFromRunProcessesClick(item); };
  pmAddAppl.Items()
      .Add(std::make_unique<TMenuItem>(L"Select from local drive", L"miAddFromLocalDrive", this))
      .OnClick = [this](TMenuItem&) { miAddFromLocalDriveClick(); };

  button(btnHelp, L"Help", 4, 352, 75, [this] { Application().ShowHelpContext(HelpContext, Handle()); });
  button(btnCancel, L"Cancel", 326, 352, 75, [this] { btnCancelClick(); });
  btnCancel.Cancel = true;
  button(btnOK, L"OK", 406, 352, 75, [this] { btnOKClick(); });
  btnOK.SetDefault(true);
}

TfrmSettings::~TfrmSettings() {
  // Before the libraries it loaded from go (they are declared after it).
  PluginManager.reset();
  // Clears the global only when it still points here, so that destroying an older form does not
  // drop a newer one that has registered itself.
  if (frmSettings == this) frmSettings = nullptr;
}

// The order matters: LoadSettings reads plug-in details through PluginManager, so the manager must
// exist first. WallpaperChanged is cleared before it too, or LoadSettings would take the picture
// for a preview and reload it. A DesktopPicture that is already set is kept.
void TfrmSettings::FormCreate() {
  if (!DesktopPicture) DesktopPicture = MakeSavedWallpaper(ExeFolder() + L"\\wallpaper");
  PluginManager = std::make_unique<TPluginManager>(libraries_, ExeFolder() + L"\\Plugins");
  WallpaperChanged = false;
  LoadSettings(true);
}

void TfrmSettings::FormDestroy() {
  // Every plug-in is told that it ends while the shell still runs.
  PluginManager.reset();
}

void TfrmSettings::FormShow() {
  // The dialog's windows and the system's image list are costly to make:
  // not before the dialog first shows.
  if (!iconsShown_) {
    // Set before lvDesktopsSelectItem below, because IconIndexOf answers -1 until then. The rows
    // LoadSettings added at creation have no icons for that reason, and selecting the desktop
    // again fills them in with icons.
    iconsShown_ = true;
    plContent.Build();
    lvApplications.SetSmallImages(SystemSmallImageList());
    if (lvDesktops.ItemCount() > 0) lvDesktops.SetItemIndex(0);
    lvDesktopsSelectItem();
  }
  // Each showing starts without a preview, so Cancel only takes back a wallpaper chosen since the
  // dialog was opened.
  WallpaperChanged = false;
  imgWallpaper.Invalidate();
  lbxSettings.SetItemIndex(0);
  nbSettings.SetActivePageIndex(0);
  // Language and time format come from the running shell here and not from the file, so the boxes
  // show what is in use now.
  if (Languages()) cbLang.SetText(Languages()->Current());
  if (frmTaskbar) cbTimeFormat.SetText(frmTaskbar->TimeFormat);
  RefreshGroups();
}

// The diagnostic message counts as handled whether or not the debug switch is on; without the
// switch it does nothing.
LRESULT TfrmSettings::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_SETTINGS_DEBUG_SHOW) {
    // Diagnostics: the dialog without the start panel's Settings action.
    if (Application().DebugSwitch()) ShowSettings();
    return 0;
  }
  return TForm::HandleMessage(msg, wp, lp);
}

void TfrmSettings::ShowSettings() {
  Show();
  // In front of the desktop window, which the last hide may have activated.
  BringWindowForward(Handle());
}

// Reads the whole configuration before touching a control, so a failed read leaves the dialog as
// it was and ends the application. Runs at creation with loadPlugins true and on Cancel with
// false: Cancel resets the check marks, but the plug-ins already running are left alone.
void TfrmSettings::LoadSettings(bool loadPlugins) {
  std::optional<TSettingsValues> values;
  try {
    TIniFile ini = OpenConfig();
    values = LoadSettingsValues(ini, {});
  } catch (const std::exception&) {
    std::wstring text = GetLangMessage(L"ErrorOnLoad");
    // The message may carry a %s for the file's name; a translation without one is shown as it is.
    if (std::size_t at = text.find(L"%s"); at != std::wstring::npos) text.replace(at, 2, L"config");
    if (frmTaskbar && frmTaskbar->Log) frmTaskbar->Log->Add(text);
    MessageBoxW(nullptr, text.c_str(), Application().Title().c_str(), MB_OK | MB_ICONWARNING);
    Application().Terminate();
    return;
  }
  if (WallpaperChanged) {
    // A previewed wallpaper goes back to the saved one.
    DesktopPicture->SetPicture(LoadStretchedPicture(ExeFolder() + L"\\wallpaper\\wallpaper.bmp",
                                                    TWallpaperKind::Bitmap, GetSystemMetrics(SM_CXSCREEN),
                                                    GetSystemMetrics(SM_CYSCREEN)));
    DesktopPicture->Repaint();
    imgWallpaper.Invalidate();
  }
  cbLang.SetText(values->Language);
  // Applying a skin reaches every form, so it is skipped when nothing differs. After a tried-out
  // skin, Cancel finds SkinName different from the saved value and puts the saved skin back.
  if (values->Skin != SkinName) {
    SkinName = values->Skin;
    cbSkin.SetText(SkinName);
    cbSkinClick();
  }
  // Must come before InitPluginsMenu, which walks the rows and file names filled in here.
  ListPlugins();
  if (loadPlugins) InitPluginsMenu();
  lvDesktops.ClearItems();
  for (const std::wstring& caption : values->Desktops) lvDesktops.AddItem(caption);
  // Has to be in place before a desktop is selected below, since lvDesktopsSelectItem reads its
  // applications from it.
  DeskAppList = values->DeskApps;
  lvApplications.ClearItems();
  if (lvDesktops.ItemCount() > 0) {
    lvDesktops.SetItemIndex(0);
    lvDesktopsSelectItem();
  }
  if (frmStart) frmStart->InitDesktopsMenu();
}

// Fills lvPlugins and pluginFiles_ side by side: row n of the list belongs to pluginFiles_[n].
// InitPluginsMenu and SaveConfig rely on this, so the rows must not be sorted, added or removed on
// their own. A plug-in that cannot be read still gets its row, which keeps the two in step.
void TfrmSettings::ListPlugins() {
  lvPlugins.ClearItems();
  pluginFiles_.clear();
  const std::wstring folder = ExeFolder() + L"\\Plugins";
  std::vector<std::wstring> files;
  WIN32_FIND_DATAW fd;
  TFindHandle find(FindFirstFileW((folder + L"\\*.plg").c_str(), &fd));
  if (find) {
    do {
      if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) files.emplace_back(fd.cFileName);
    } while (FindNextFileW(find.get(), &fd));
  }
  TIniFile ini = OpenConfig();
  for (const std::wstring& file : files) {
    TPluginDetails info;
    try {
      PluginManager->ReadPluginInfo(folder + L"\\" + file, info);
    } catch (const std::exception& e) {
      ShowTransparentMessage(L"Plugin loading error", ExceptionMessage(e), 1);
      // Still listed by its file, so that it can be unchecked.
      info = TPluginDetails{};
      info.PluginName = file;
    }
    const int row = lvPlugins.AddItem(info.PluginName, {info.Description, PluginVersionText(info.Version)});
    // A plug-in without an entry reads as 0, so a newly copied file is listed but stays unchecked
    // until the user checks it.
    lvPlugins.SetChecked(row, ini.ReadInteger(L"Plugins", file, 0) == 1);
    pluginFiles_.push_back(file);
  }
}

// Loads the plug-in of each checked row in list order and then lets the start panel rebuild its
// menu from the result. It unloads nothing itself; ReloadPlugins does that first. One plug-in that
// fails is reported and the rest still load.
void TfrmSettings::InitPluginsMenu() {
  EnabledPlugins.clear();
  const std::wstring folder = ExeFolder() + L"\\Plugins\\";
  for (int row = 0; row < lvPlugins.ItemCount(); ++row) {
    if (!lvPlugins.Checked(row)) continue;
    const std::wstring caption = lvPlugins.ItemText(row);
    // Recorded before loading, so EnabledPlugins also holds the names of checked plug-ins that
    // fail to load.
    EnabledPlugins.push_back(caption);
    try {
      PluginManager->LoadPlugin(folder + pluginFiles_.at(std::size_t(row)));
    } catch (const std::exception& e) {
      ShowTransparentMessage(L"Error plugin '" + caption + L"' loading ...", ExceptionMessage(e), 1);
    }
  }  if (frmStart) frmStart->InitPluginsMenu();
}

namespace {

// What saving does to the running shell besides the file.
class TSaveSteps : public ISettingsSaveSteps {
public:
  // Keeps only a reference, so the form must outlive this object; SaveConfig makes it as a local
  // variable.
  explicit TSaveSteps(TfrmSettings& form) : form_(form) {}
  void SetTaskbarTimeFormat(const std::wstring& format) override {
    if (frmTaskbar) frmTaskbar->SetTimeFormat(format);
  }
  // Writes the picture the desktop holds, not the file it was chosen from. With no picture the
  // earlier file stays untouched. The result of CreateDirectoryW is not needed: an existing folder
  // is the usual case, and a folder that cannot be made shows up as a failed save.
  void SaveWallpaper() override {
    const std::wstring folder = ExeFolder() + L"\\wallpaper";
    CreateDirectoryW(folder.c_str(), nullptr);
    HBITMAP picture = form_.DesktopPicture->Picture();
    if (picture && !SaveBitmapFile(picture, folder + L"\\wallpaper.bmp"))
      throw EFileError(L"Cannot create file \"" + folder + L"\\wallpaper.bmp\"");
  }
  // Everything is unloaded first, so that plug-ins unchecked since the last load stop and the
  // checked ones are not loaded a second time.
  void ReloadPlugins() override {
    form_.PluginManager->UnloadAllPlugins();
    form_.InitPluginsMenu();
  }
  void RebuildDesktopsMenu() override {
    if (frmStart) frmStart->InitDesktopsMenu();
  }

private:
  TfrmSettings& form_;
};

} // namespace

// Opens the configuration first and ends the application if it cannot be read, before anything is
// gathered or written. Then it copies the controls into a TSettingsValues and passes that on with
// TSaveSteps, which carries the effects on the running shell. Errors from SaveSettingsValues are
// not caught here; they reach btnOKClick.
void TfrmSettings::SaveConfig() {
  std::optional<TIniFile> ini;
  try {
    ini.emplace(OpenConfig());
    ini->ReadString(L"General", L"Skin", L""); // opens it: a file that cannot be read ends here
  } catch (const std::exception& e) {
    if (frmTaskbar && frmTaskbar->Log) frmTaskbar->Log->Add(L"TfrmSettings.SaveConfig: " + ExceptionMessage(e));
    Application().Terminate();
    return;
  }
  TSettingsValues v;
  v.Language = cbLang.Text();
  // The box can be empty, because LoadSettings fills it only when the saved skin differs from
  // SkinName; the skin in use is then saved.
  v.Skin = cbSkin.Text().empty() ? SkinName : cbSkin.Text();
  v.TimeFormat = cbTimeFormat.Text();
  // Saved under the file name and not the shown name, matching the key that ListPlugins looks up.
  for (int row = 0; row < lvPlugins.ItemCount(); ++row)
    v.Plugins.push_back({pluginFiles_.at(std::size_t(row)), lvPlugins.Checked(row)});
  // Row order is significant: the application lists in DeskAppList refer to a desktop by its row
  // number.
  for (int row = 0; row < lvDesktops.ItemCount(); ++row) v.Desktops.push_back(lvDesktops.ItemText(row));
  v.DeskApps = DeskAppList;
  TSaveSteps steps(*this);
  SaveSettingsValues(*ini, v, WallpaperChanged, steps);
}

void TfrmSettings::lbxSettingsClick() {
  // Maps an entry of the list to a page, as several entries share one and the orders differ.
  // "Desktop" and "  Wallpaper" (2 and 3) both open page 1, while "Virtual Desktops" (6) opens
  // page 6 and "Language" (7) page 2.
  static constexpr int kPageOf[] = {0, 0, 1, 1, 3, 3, 6, 2, 4, 5};
  const int i = lbxSettings.ItemIndex();
  if (i >= 0 && i < int(std::size(kPageOf))) nbSettings.SetActivePageIndex(kPageOf[i]);
}

// The dialog closes even when saving throws; the message is then the user's only sign of it.
void TfrmSettings::btnOKClick() {
  try {
    SaveConfig();
  } catch (const std::exception& e) {
    ShowTransparentMessage(L"Saving configuration...", ExceptionMessage(e), 2);
  }
  Hide();
}

void TfrmSettings::btnCancelClick() {
  LoadSettings(false);
  Hide();
}

// --- Skins ---

void TfrmSettings::cbSkinClick() {
  const std::wstring path = ExeFolder() + L"\\Skins\\" + SkinName + L".skn";
  try {
    // A file that cannot be read is turned into an exception, so that it and a skin text that does
    // not load end in the same handler.
    auto bytes = OsFiles().Read(path);
    if (!bytes) throw EFileError(L"Cannot open file \"" + path + L"\"");
    TForm::SharedSkin().LoadFromText(*bytes);
  } catch (const std::exception&) {
    const std::wstring text =
        L"Erron on load application. Cannot find skin file\r\nTry to run application one time more or reinstall it.";
    if (frmTaskbar && frmTaskbar->Log) {
      // A log that cannot be written must not keep the message and the Terminate below from
      // happening.
      try {
        frmTaskbar->Log->Add(text);
      } catch (const std::exception&) {
      }
    }
    MessageBoxW(nullptr, text.c_str(), Application().Title().c_str(), MB_OK | MB_ICONWARNING);
    Application().Terminate();
  }
  if (frmTaskbar && frmTaskbar->RunUnderExplorer) ApplySkinSystemColors(SkinSchemeByName(SkinName));
  // Each form takes the skin in its own code, the taskbar last (its work area).
  Application().NotifySkinChanged(SkinName);
}

// --- Wallpaper ---

void TfrmSettings::btnSelectWallpaperClick() {
  const std::wstring f = AskForFile(Handle(), L"Select a wallpaper...",
                                    L"All pictures (*.bmp;*.jpg;*.jpeg)|*.bmp;*.jpg;*.jpeg|Bitmaps (*.bmp)|*.bmp|"
                                    L"JPEG images (*.jpg;*.jpeg)|*.jpg;*.jpeg|All files (*.*)|*.*");
  if (f.empty()) return;
  TBitmap picture =
      LoadStretchedPicture(f, WallpaperKindOf(f), GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
  // Another kind of file or one that does not load leaves the desktop as it
  // is, but OK still writes the file from the desktop's picture.
  if (picture) DesktopPicture->SetPicture(std::move(picture));
  DesktopPicture->Repaint();
  imgWallpaper.Invalidate();
  // Tells Cancel that there is a preview to take back, and goes to SaveSettingsValues on OK.
  WallpaperChanged = true;
}

// Takes effect at once, without waiting for OK. The language is switched first because the
// translation calls are not told which one to use.
void TfrmSettings::cbLangClick() {
  if (!Languages()) return;
  Languages()->SetCurrent(cbLang.Text());
  TranslateForm(*this);
  TranslateAllForms();
}

// --- Groups ---

std::wstring TfrmSettings::GroupFolder(const std::wstring& name) const {
  // The name is joined on as it is, and a separator in it would lead to another folder. For that
  // reason each caller checks the name first, with IsValidGroupName or CheckGroupName.
  return ExeFolder() + L"\\Links\\Groups\\" + name;
}

// Tells the user about a bad name itself, so callers just return on false. Where the name comes
// from the list and not from typing, IsValidGroupName is used directly and stays silent.
bool TfrmSettings::CheckGroupName(const std::wstring& name) {
  if (IsValidGroupName(name)) return true;
  ShowTransparentMessage(L"Groups", L"\"" + name + L"\" cannot name a group: use a plain folder name.", 2);
  return false;
}

// Reads the group folders again and falls back to the first one. A caller that wants another group
// selected does so afterwards and calls cbGroupsClick once more.
void TfrmSettings::RefreshGroups() {
  cbGroups.SetItems(FolderEntries(ExeFolder() + L"\\Links\\Groups", true));
  if (cbGroups.ItemCount() > 0) cbGroups.SetItemIndex(0);
  cbGroupsClick();
}

void TfrmSettings::cbGroupsClick() {
  const std::wstring group = cbGroups.Text();
  edCurrGroup.SetText(group);
  lbGroupItems.ClearItems();
  if (group.empty() || !IsValidGroupName(group)) return;
  // The shortcut ending is cut off for display: "Editor.lnk" is listed as "Editor", and
  // btnDelGrItemClick puts the ending back to find the file.
  for (const std::wstring& name : FolderEntries(GroupFolder(group)))
    if (std::size_t at = name.find(L".lnk"); at != std::wstring::npos) lbGroupItems.AddItem(name.substr(0, at));
}

void TfrmSettings::btnAddGroupClick() {
  const std::wstring name = edCurrGroup.Text();
  if (!CheckGroupName(name)) return;
  // For a group that already exists this fails without harm, and the lines below simply select it.
  CreateDirectoryW(GroupFolder(name).c_str(), nullptr);
  RefreshGroups();
  cbGroups.SetItemIndex(cbGroups.IndexOf(name));
  cbGroupsClick();
}

void TfrmSettings::btnRenameGroupClick() {
  const std::wstring from = cbGroups.Text(), to = edCurrGroup.Text();
  if (!IsValidGroupName(from) || !CheckGroupName(to)) return;
  // Fails, for instance, when the new name is already taken; the groups and the dialog then stay
  // as they are.
  if (!MoveFileW(GroupFolder(from).c_str(), GroupFolder(to).c_str())) return;
  RefreshGroups();
  cbGroups.SetItemIndex(cbGroups.IndexOf(to));
  cbGroupsClick();
}

// Works on the name in the edit box, which follows the selected group until the user types over
// it. Only the files directly inside are deleted: a group with a subfolder loses its files, but
// RemoveDirectoryW then fails and the folder stays listed.
void TfrmSettings::btnDeleteClick() {
  const std::wstring name = edCurrGroup.Text();
  if (!CheckGroupName(name)) return;
  const std::wstring folder = GroupFolder(name);
  WIN32_FIND_DATAW fd;
  TFindHandle find(FindFirstFileW((folder + L"\\*").c_str(), &fd));
  if (find) {
    do {
      if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) DeleteFileW((folder + L"\\" + fd.cFileName).c_str());
    } while (FindNextFileW(find.get(), &fd));
  }
  // The search handle keeps the folder in use, so it has to be closed before the folder can be
  // removed.
  find.reset();
  RemoveDirectoryW(folder.c_str());
  RefreshGroups();
}

void TfrmSettings::btnAddGrItemClick() {
  const std::wstring group = edCurrGroup.Text();
  if (!CheckGroupName(group)) return;
  const std::wstring f =
      AskForFile(Handle(), L"Selection application for group", L"Executable files|*.exe|Links|*.lnk|All files|*.*");
  if (f.empty()) return;
  // "C:\Tools\Editor.exe" becomes "Editor.exe" here and "Editor" below, giving the shortcut
  // "Editor.lnk". Without a separator find_last_of returns npos, and npos + 1 wraps to 0, which
  // keeps the whole string.
  std::wstring name = f.substr(f.find_last_of(L"\\/") + 1);
  if (std::size_t dot = name.rfind(L'.'); dot != std::wstring::npos) name.erase(dot);
  CreateShortcut(f, GroupFolder(group) + L"\\" + name + L".lnk", L"", L"", L"");
  cbGroupsClick();
}

void TfrmSettings::btnDelGrItemClick() {
  const int i = lbGroupItems.ItemIndex();
  // Taken from the box and not from the edit field, because the listed items were read from the
  // group selected there.
  const std::wstring group = cbGroups.Text();
  if (i < 0 || !IsValidGroupName(group)) return;
  DeleteFileW((GroupFolder(group) + L"\\" + lbGroupItems.ItemText(i) + L".lnk").c_str());
  cbGroupsClick();
}

// --- Desktops ---

void TfrmSettings::sbAddDesktopClick() {
  const int row = lvDesktops.AddItem(L"Type new desktop title...");
  lvDesktops.SetItemIndex(row);
  // A list view only starts editing a label while it has the focus.
  lvDesktops.SetFocus();
  lvDesktops.EditCaption(row);
}

void TfrmSettings::sbEditDesktopNameClick() {
  const int row = lvDesktops.ItemIndex();
  if (row < 0) {
    ShowTransparentMessage(kDesktopsTitle, L"At first select desktop to edit", 2);
    return;
  }
  lvDesktops.SetFocus();
  lvDesktops.EditCaption(row);
}

void TfrmSettings::sbDeleteDeskClick() {
  const int row = lvDesktops.ItemIndex();
  if (row < 0) {
    ShowTransparentMessage(kDesktopsTitle, L"At first select desktop to delete", 2);
  } else if (row == 0) {
    ShowTransparentMessage(
        kDesktopsTitle,
        L"You can not delete this desktop.\r\nIt is used for application windows that are visibse on all desktops", 2);
  } else {
    // Row 0 never gets here: the branch above keeps it, so the list cannot lose its first desktop
    // this way.
    lvDesktops.DeleteItem(row);
    lvApplications.ClearItems();
  }
}

// The index is only meaningful in the system's small image list, which lvApplications receives in
// FormShow; until then, and for a path the system cannot look up, the answer is -1. Only an index
// is asked for, so there is no icon handle to destroy.
int TfrmSettings::IconIndexOf(const std::wstring& path) {
  if (!iconsShown_) return -1;
  SHFILEINFOW info{};
  if (!SHGetFileInfoW(path.c_str(), 0, &info, sizeof info, SHGFI_SYSICONINDEX | SHGFI_SMALLICON)) return -1;
  return info.iIcon;
}

// Rebuilds the application list from DeskAppList for the selected desktop. LinesOf gives positions
// in Lines, and PathOfLine takes the path out of each stored line. With no desktop selected the
// list is left empty.
void TfrmSettings::lvDesktopsSelectItem() {
  lvApplications.ClearItems();
  const int desktop = lvDesktops.ItemIndex();
  if (desktop < 0) return;
  for (std::size_t i : DeskAppList.LinesOf(desktop)) {
    const std::wstring path = PathOfLine(DeskAppList.Lines[i]);
    lvApplications.AddItem(path, {}, IconIndexOf(path));
  }
}

// Adds to DeskAppList first and then shows the path as the stored line gives it. When the list
// already has that path, compared with SameText, its row is selected and no second one appears.
// Does nothing without a selected desktop.
void TfrmSettings::AddApplication(const std::wstring& path) {
  const int desktop = lvDesktops.ItemIndex();
  if (desktop < 0) return;
  auto [line, added] = DeskAppList.Add(desktop, path);
  const std::wstring p = PathOfLine(DeskAppList.Lines[line]);
  int row = -1;
  for (int i = 0; i < lvApplications.ItemCount() && row < 0; ++i)
    if (SameText(lvApplications.ItemText(i), p)) row = i;
  if (row < 0) row = lvApplications.AddItem(p, {}, IconIndexOf(p));
  (void)added;
  lvApplications.SetItemIndex(row);
  lvApplications.SetFocus();
}

void TfrmSettings::sbAddApplicationClick() {
  // Checked before the menu opens, because AddApplication would drop the chosen program without a
  // word.
  if (lvDesktops.ItemIndex() < 0) {
    ShowTransparentMessage(kDesktopsTitle, L"Click to desktop item to add application for it", 2);
    return;
  }
  RECT r{};
  GetWindowRect(sbAddApplication.Handle(), &r);
  pmAddAppl.Popup(r.left, r.bottom + 3);
}

void TfrmSettings::sbDeleteApplClick() {
  const int row = lvApplications.ItemIndex();
  if (row < 0) {
    ShowTransparentMessage(kDesktopsTitle, L"At first select application to delete", 2);
    return;
  }
  // The path is read from the row, so the stored entry must be removed before the row is deleted.
  DeskAppList.Remove(lvDesktops.ItemIndex(), lvApplications.ItemText(row));
  lvApplications.DeleteItem(row);
}

// Fills the submenu anew at each opening, so it shows the processes of that moment. The old
// entries go before menuIcons_ is cleared, since they refer to icons it owns.
void TfrmSettings::miAddFromRunProcessesClick(TMenuItem& item) {
  item.Clear();
  menuIcons_.clear();
  for (const std::wstring& path : RunningProcessCaptions(RunningModulePaths())) {
    // The caption is the full path and doubles as the data: the handler passes it on unchanged.
    TMenuItem& entry = item.Add(path, [this](TMenuItem& chosen) { AddApplication(chosen.Caption); });
    menuIcons_.push_back(GetShellIcon(path, true));
    // The entry borrows the handle while menuIcons_ keeps owning it. Growth of the vector moves
    // the owners but leaves the handles the same.
    entry.Icon = menuIcons_.back().get();
  }
  // With no process to offer, a disabled placeholder keeps the submenu from being empty.
  if (item.Count() == 0) item.Add(L"...").Enabled = false;
}

void TfrmSettings::miAddFromLocalDriveClick() {
  const std::wstring f =
      AskForFile(Handle(), L"Select program for this desktop", L"Executable files (*.exe)|*.exe", L"C:\\Program Files");
  // Empty means that the dialog was cancelled or could not be opened.
  if (!f.empty()) AddApplication(f);
}
