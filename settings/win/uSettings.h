#pragma once
#include <memory>
#include <string>
#include <vector>

#include "base/win/Handles.h"
#include "plugins/win/PluginLibrariesWin.h"
#include "settings/SettingsData.h"
#include "settings/win/WallpaperWin.h"
#include "ui/win/ComCtrls.h"
#include "ui/win/Form.h"
#include "ui/win/Menus.h"

// A face for other controls whose windows are made only when Build is
// called: the dialog's many windows cost the start-up nothing until it is
// first shown. Until then its controls keep their state without windows.
class TDeferredPanel : public TControl {
public:
  TDeferredPanel(std::wstring name, TComponent* owner, TControl* parent)
      : TControl(std::move(name), TComponentKind::Other, owner, parent) {}
  void CreateHandle() override {
    if (built_) TControl::CreateHandle();
  }
  void Build() {
    built_ = true;
    CreateHandle();
  }

protected:
  DWORD WindowExStyle() const override { return WS_EX_CONTROLPARENT; }

private:
  bool built_ = false;
};

// "/debug" only: shows the dialog as the start panel's Settings action does.
constexpr unsigned WM_SETTINGS_DEBUG_SHOW = 0x0400 + 202;

// The settings dialog: a list of topics on the left chooses a page on the
// right. Its creation loads the configuration, applies the configured skin
// and loads the enabled plug-ins; it owns the plug-in manager and the
// desktop assignments for the rest of the run.
class TfrmSettings : public TForm {
public:
  TfrmSettings();
  ~TfrmSettings() override;

  TDeferredPanel plContent{L"plContent", this, this};
  TListBox lbxSettings{L"lbxSettings", this, &plContent};
  TPageControl nbSettings{L"nbSettings", this, &plContent, false};
  TTabSheet tsGroups{L"tsGroups", this, &nbSettings};
  TTabSheet tsWallpaper{L"tsWallpaper", this, &nbSettings};
  TTabSheet tsLanguage{L"tsLanguage", this, &nbSettings};
  TTabSheet tsClock{L"tsClock", this, &nbSettings};
  TTabSheet tsSkins{L"tsSkins", this, &nbSettings};
  TTabSheet tsPlugins{L"tsPlugins", this, &nbSettings};
  TTabSheet tsDesktops{L"tsDesktops", this, &nbSettings};

  TGroupBox gbGroups{L"gbGroups", this, &tsGroups};
  TLabel lblSelectGroup{L"lblSelectGroup", this, &gbGroups};
  TComboBox cbGroups{L"cbGroups", this, &gbGroups};
  TLabel lblGroup{L"lblGroup", this, &gbGroups};
  TEdit edCurrGroup{L"edCurrGroup", this, &gbGroups};
  TButton btnAddGroup{L"btnAddGroup", this, &gbGroups};
  TButton btnRenameGroup{L"btnRenameGroup", this, &gbGroups};
  TButton btnDelete{L"btnDelete", this, &gbGroups};
  TLabel lblItems{L"lblItems", this, &gbGroups};
  TListBox lbGroupItems{L"lbGroupItems", this, &gbGroups};
  TButton btnAddGrItem{L"btnAddGrItem", this, &gbGroups};
  TButton btnDelGrItem{L"btnDelGrItem", this, &gbGroups};

  TGroupBox gbWallpaper{L"gbWallpaper", this, &tsWallpaper};
  TControl imgWallpaper{L"imgWallpaper", TComponentKind::Other, this, &gbWallpaper};
  TButton btnSelectWallpaper{L"btnSelectWallpaper", this, &gbWallpaper};

  TGroupBox gbLanguages{L"gbLanguages", this, &tsLanguage};
  TLabel lblSelectLanguage{L"lblSelectLanguage", this, &gbLanguages};
  TComboBox cbLang{L"cbLang", this, &gbLanguages, TComboStyle::DropDown};

  TGroupBox gbClock{L"gbClock", this, &tsClock};
  TLabel lblTimeFormat{L"lblTimeFormat", this, &gbClock};
  TComboBox cbTimeFormat{L"cbTimeFormat", this, &gbClock, TComboStyle::DropDown};

  TGroupBox gbSkins{L"gbSkins", this, &tsSkins};
  TLabel lblSelectSkin{L"lblSelectSkin", this, &gbSkins};
  TComboBox cbSkin{L"cbSkin", this, &gbSkins, TComboStyle::DropDown};
  TButton btnLoadSkins{L"btnLoadSkins", this, &gbSkins};

  TGroupBox gbPlugins{L"gbPlugins", this, &tsPlugins};
  TListView lvPlugins{L"lvPlugins", this, &gbPlugins};
  TButton btnAddPlugin{L"btnAddPlugin", this, &gbPlugins};
  TButton btnDeletePlugin{L"btnDeletePlugin", this, &gbPlugins};
  TButton btnLoadPlugins{L"btnLoadPlugins", this, &gbPlugins};

  TGroupBox gbDesktops{L"gbDesktops", this, &tsDesktops};
  TListView lvDesktops{L"lvDesktops", this, &gbDesktops};
  TButton sbAddDesktop{L"sbAddDesktop", this, &gbDesktops};
  TButton sbEditDesktopName{L"sbEditDesktopName", this, &gbDesktops};
  TButton sbDeleteDesk{L"sbDeleteDesk", this, &gbDesktops};
  TListView lvApplications{L"lvApplications", this, &gbDesktops};
  TButton sbAddApplication{L"sbAddApplication", this, &gbDesktops};
  TButton sbDeleteAppl{L"sbDeleteAppl", this, &gbDesktops};
  TPopupMenu pmAddAppl{L"pmAddAppl", this};

  TButton btnHelp{L"btnHelp", this, &plContent};
  TButton btnCancel{L"btnCancel", this, &plContent};
  TButton btnOK{L"btnOK", this, &plContent};

  std::unique_ptr<TPluginManager> PluginManager;
  TDeskAppList DeskAppList;
  bool WallpaperChanged = false;
  // The desktop window's picture that the Wallpaper page previews and
  // changes; the saved wallpaper file unless set before the dialog's
  // creation.
  std::unique_ptr<IDesktopPicture> DesktopPicture;
  // The plug-ins the start panel lists: the names of the checked rows, in
  // row order, whether they loaded or not.
  std::vector<std::wstring> EnabledPlugins;

  // The skin name being applied (the combo box's text).
  std::wstring SkinName;
  // Loads the named skin into the shared skin data and re-skins every form.
  void cbSkinClick();

  // Shows the dialog in front of the other windows (the start panel's
  // Settings action).
  void ShowSettings();
  void LoadSettings(bool loadPlugins);
  void SaveConfig();
  void RefreshGroups();
  void AddApplication(const std::wstring& path);
  // Loads the plug-ins of the checked rows; failures are reported and the
  // others still loaded.
  void InitPluginsMenu();

protected:
  void FormCreate() override;
  void FormShow() override;
  void FormDestroy() override;
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

private:
  void lbxSettingsClick();
  void btnOKClick();
  void btnCancelClick();
  void cbGroupsClick();
  void btnAddGroupClick();
  void btnRenameGroupClick();
  void btnDeleteClick();
  void btnAddGrItemClick();
  void btnDelGrItemClick();
  void cbLangClick();
  void btnSelectWallpaperClick();
  void sbAddDesktopClick();
  void sbEditDesktopNameClick();
  void sbDeleteDeskClick();
  void lvDesktopsSelectItem();
  void sbAddApplicationClick();
  void sbDeleteApplClick();
  void miAddFromRunProcessesClick(TMenuItem& item);
  void miAddFromLocalDriveClick();

  std::wstring GroupFolder(const std::wstring& name) const;
  // A group name typed by the user, or a notice and nothing.
  bool CheckGroupName(const std::wstring& name);
  void ListPlugins();
  // The small icon of a file, kept for the list's and the menu's drawing.
  int IconIndexOf(const std::wstring& path);

  TWinPluginLibraries libraries_;
  std::vector<std::wstring> pluginFiles_; // per plug-in row: the ".plg" file name
  std::vector<TIcon> menuIcons_;          // borrowed by the items of pmAddAppl
  bool iconsShown_ = false;               // the windows are made (first shown)
};

extern TfrmSettings* frmSettings;
