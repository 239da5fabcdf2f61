#pragma once
// The start panel: a narrow, always-on-top window at the left screen edge,
// parked beyond it until the Start button slides it in. Eight titled,
// foldable sections; a click on an entry acts at once or pops up pmStart
// beside it.
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "base/win/Handles.h"
#include "plugins/PluginMenuTree.h"
#include "startpanel/DesktopSwitcher.h"
#include "startpanel/PanelPalette.h"
#include "startpanel/PanelSections.h"
#include "startpanel/win/PathCompletion.h"
#include "ui/win/Form.h"
#include "ui/win/Menus.h"
#include "ui/win/StdCtrls.h"

// One section: title panel with label and fold button, the list (or Run's
// box), bottom panel and bevel, all on the section panel.
struct TStartSection {
  // name: "Programs", "Files", ...; bottom and bevel carry their own names.
  TStartSection(TForm* form, TSection which, const std::wstring& name, const std::wstring& bottomName,
                const std::wstring& bevelName);
  TSection Which;
  TPanel Panel;
  TPanel Top;
  TLabel Title;
  TButtonControl Fold;
  // Bottom-aligned controls placed earlier sit lower: the bevel first.
  TBevel Bevel;
  TPanel Bottom;
  std::unique_ptr<TListBox> List;  // all but Run
  std::unique_ptr<TComboBox> Box;  // Run only
  // Icons the list's entries carry, owned here (the shared folder icon not).
  std::vector<TIcon> Icons;
};

class TfrmStart : public TForm {
public:
  TfrmStart();
  ~TfrmStart() override;

  // The shell's one folder icon: entries carrying it open submenus.
  HICON FolderIcon = nullptr;
  std::wstring CommonStartMenu, UserStartMenu;
  // Windows the desktop switcher hid, each once; shown again when the panel
  // goes, so that no program stays invisible after the shell ends.
  THiddenWindows HiddenWindows;

  TPopupMenu pmStart{L"pmStart", this};
  TTimer trrShowStart{L"trrShowStart", this, 40, [this] { trrShowStartTimer(); }};
  int trrShowStartTag = 0;
  // The run box's history list and its path completion take turns: the
  // completion's list, once it shows, closes the history's (settled after
  // each key, when the completion has answered it).
  TPathCompletion RunCompletion;
  TTimer tmrRunList{L"tmrRunList", this, 10, [this] { tmrRunListTimer(); }};

  TStartSection Programs, Files, System, Groups, Desktops, Plugins, Run, Help;
  TListBox& lbPrograms() { return *Programs.List; }
  TListBox& lbFiles() { return *Files.List; }
  TListBox& lbSystem() { return *System.List; }
  TListBox& lbGroups() { return *Groups.List; }
  TListBox& lbDesktops() { return *Desktops.List; }
  TListBox& lbPlugins() { return *Plugins.List; }
  TListBox& lbHelp() { return *Help.List; }
  TComboBox& cbRun() { return *Run.Box; }

  // The Start button (and the Windows key): slides in, or out when shown.
  void StartButtonPress();
  void trrShowStartTimer();

  // Section builders. Desktops and Plugins read the settings dialog's
  // desktops, assignments and enabled plug-ins.
  void InitProgramsMenu();
  void InitFilesMenu();
  void InitSystemMenu();
  void InitGroupsMenu();
  void InitDesktopsMenu();
  void InitPluginsMenu();
  void InitRunBox();
  void InitHelpMenu();

  // Rules shared by every section menu.
  void ClearStartMenu();
  void PopupSectionMenu(TListBox& list);
  void DrawMenuItem(TMenuItem& item, HDC dc, const TRect& r, bool selected);
  // The banded gradient: colour bands top to bottom, or left to right across.
  static void GradientFill(HDC dc, const TRect& r, bool across, const std::vector<TColor>& colors);

  // Programs and groups.
  void lbProgramsClick();
  void lbProgramsDblClick();
  void lbGroupsClick();
  void FillMenuFromFolder(TMenuItem& parent, const std::wstring& folder, bool programs);
  void ProgramsMenuClick(TMenuItem& item);
  void GroupsMenuClick(TMenuItem& item);

  // Files section.
  void lbFilesClick();
  void FilesMenuClick(TMenuItem& item);
  // A new file manager window beside the panel, level with the chosen entry.
  void OpenInFileManager(const std::wstring& path);

  // Run box and help.
  void LoadRunHistory();
  void cbRunKeyPress(wchar_t& key);
  void cbRunDropDown();
  void tmrRunListTimer();
  void lbHelpDblClick();

  // Plug-ins: the chosen plug-in's menu tree in pmStart.
  void lbPluginsClick();
  bool BuildPluginMenu(TMenuItem& parent, const std::vector<TPluginMenuNode>& nodes, const std::wstring& plugin);
  // Virtual desktops.
  void lbDesktopsClick();
  void SwitchDesktopWindow(HWND window);

  // System section and session actions.
  void lbSystemClick();
  void lbSystemDblClick();
  void SessionActionClick(TMenuItem& item);
  void RestoreShellClick();
  void ShowSettingsClick();

  // Folding: the section of the fold button, title panel or label.
  void sbProgramsClick(TStartSection& section);
  void FormResize();
  void lbProgramsDrawItem(TListBox& list, int index, HDC dc, const TRect& r, TOwnerDrawState state);
  void lbProgramsExit(TListBox& list);

  // The colours of the lists and menus (the taskbar's, set by the skin).
  static const TPanelPalette& Palette();

protected:
  void FormCreate() override;
  void FormDestroy() override;
  DWORD WindowStyle() const override;
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;
  void Resized() override;

private:
  std::vector<TStartSection*> Sections();
  TStartSection& SectionOf(const TListBox& list);
  // Height from the list's entries (Run keeps its own).
  void SetSectionHeight(TStartSection& s);
  // Adds an entry with an icon the section owns (or the folder icon).
  void AddEntry(TStartSection& s, const std::wstring& caption, TIcon icon);
  void AddFolderEntry(TStartSection& s, const std::wstring& caption);
  bool IsFolderEntry(TListBox& list, int index) const;
  // Up, Down, Enter and Escape on a list.
  void ListKeyDown(TStartSection& s, WORD& key);
  TIcon LoadSystemIcon(const std::wstring& file, const std::wstring& logPrefix);
  TMenuItem& AddSystemMenuItem(const std::wstring& caption, TIcon icon, int action, bool isDefault,
                               std::function<void(TMenuItem&)> onClick);
  TMenuItem& AddMenuItem(TMenuItem& parent, const std::wstring& caption, TIcon icon, HICON shared,
                         std::function<void(TMenuItem&)> onClick);
  void Log(const std::wstring& line);
  void SetLeft(int left);
  // Opens or closes the run box's history list, leaving the typed text be.
  void ShowRunHistory(bool show);

  TIcon folderIcon_;
  // The one icon of every Desktops entry.
  TIcon desktopsIcon_;
  // Icons of the items in pmStart, freed with the menu.
  std::vector<TIcon> menuIcons_;
  bool reassertingTopmost_ = false;
};

extern TfrmStart* frmStart;

// The panel, made now when the shell has not made it yet; it reads the
// plug-ins and desktops the settings have loaded and takes the language.
TfrmStart& MakeStartPanel();
