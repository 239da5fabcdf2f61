// A host for the form library's end-to-end tests: a skinned form with one of
// each control, a modal dialog, a popup menu with a submenu, an icon and a
// default item, a virtual list of 100 000 rows that counts what it is asked,
// help contexts and language files. It writes what happens to a log file;
// tests drive it with keys and clicks, and with commands posted to its form.
//   /log:PATH    the event log (one line per event, appended)
//   /skin:PATH   a skin file for the shared skin
//   /help:PATH   the HTML help file
//   /viewer:NAME the help viewer's library (default hhctrl.ocx)
//   /lang:PATH   a language file applied to the form
#include <windows.h>
#include <ole2.h>
#include <shellapi.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "base/Text.h"
#include "settings/Languages.h"
#include "settings/win/LanguagesWin.h"
#include "startup/win/OsServicesWin.h"
#include "ui/win/Application.h"
#include "ui/win/ComCtrls.h"
#include "ui/win/Form.h"
#include "ui/win/ImageList.h"
#include "ui/win/Menus.h"
#include "ui/win/SkinPainter.h"
#include "ui/win/StdCtrls.h"

namespace {

// Commands the tests post to the main form (wParam).
constexpr UINT WM_DEMO_COMMAND = WM_APP + 100;
// The numbers are the protocol with the posting tests, so an existing value must keep its meaning.
enum TDemoCommand : WPARAM {
  kShowModal = 1,     // the dialog, modally; logs its result
  kPopupMenu = 2,     // the popup menu at the form's top left + (lParam low, high)
  kLiveHandles = 3,   // logs the live handle counts
  kListRequests = 4,  // logs what the list asked of its model; lParam 1 starts counting anew
  kFocusList = 5,     // the focus to the virtual list
  kTexts = 6,         // logs texts that language files reach
  kFocusControl = 7,  // the focus to the control of index lParam in tab order
  kProperties = 8,    // changes properties of live controls
  kSystemImages = 9,  // a list view borrows the system image list and goes
  kMessageBox = 10,   // a message box with a language text; logs the answer
};

// Stays empty without /log:, and then Log writes nothing.
std::wstring g_logPath;

void Log(const std::wstring& line) {
  if (g_logPath.empty()) return;
  // Opened and closed for each line, so a test can read an event as soon as Log has returned.
  // Binary mode keeps the "\r\n" below from being widened to "\r\r\n".
  std::ofstream out(Utf8FromWide(g_logPath), std::ios::app | std::ios::binary);
  out << Utf8FromWide(line) << "\r\n";
}

// 100 000 rows: "Row 00000" ... with one "Zulu 77777" to find by its first
// letters. Counts the rows the list asks texts for, and its cache hints.
class TDemoRows : public IListModel {
public:
  static constexpr int kRows = 100000, kZulu = 77777;
  int Requests = 0, MinRow = -1, MaxRow = -1, Hints = 0, Finds = 0;

  int RowCount() const override { return kRows; }
  std::wstring Caption(int row) const {
    wchar_t text[32];
    // Padded to five digits, so row 42 reads "Row 00042". The largest index, 99999, still fits,
    // and the captions sort in row order.
    swprintf(text, std::size(text), row == kZulu ? L"Zulu %05d" : L"Row %05d", row);
    return text;
  }
  std::wstring CellText(int row, int column) override {
    // Counts cells, not rows: showing one row in three columns adds three. The value -1 in MinRow
    // and MaxRow means that nothing has been asked yet.
    ++Requests;
    if (MinRow < 0 || row < MinRow) MinRow = row;
    if (row > MaxRow) MaxRow = row;
    // Row 143 gives 1001 % 1000 = 1. The largest product, 699993, is well within an int.
    if (column == 1) return std::to_wstring(row * 7 % 1000);
    if (column == 2) return L"x" + std::to_wstring(row);
    return Caption(row);
  }
  void CacheHint(int, int) override { ++Hints; }
  int FindItem(const std::wstring& text, int start, bool wrap) override {
    ++Finds;
    // The model's own search: over its data, not through the display requests.
    for (int n = 0, i = start < 0 ? 0 : start; n < kRows; ++n, i = (i + 1) % kRows) {
      // Without wrap the search ends when the index comes back to row 0; the n > 0 test lets a
      // search that begins there run. With wrap, a search for "zulu" from row 80000 passes row
      // 99999, goes on at 0 and reaches 77777. The bound on n ends a search without a match after
      // one round.
      if (!wrap && n > 0 && i == 0) break;
      if (StartsWithAsciiCaseBlind(Caption(i), text)) return i;
    }
    return -1;
  }
  // The line is formatted before the counters are cleared, so a reset still reports the numbers
  // gathered up to now.
  std::wstring Report(bool reset) {
    wchar_t line[160];
    swprintf(line, std::size(line), L"requests: count=%d min=%d max=%d hints=%d finds=%d", Requests, MinRow, MaxRow,
             Hints, Finds);
    if (reset) {
      Requests = Hints = Finds = 0;
      MinRow = MaxRow = -1;
    }
    return line;
  }
};

// Each button carries the result that ShowModal hands back to RunDialog. The controls are public
// because RunDialog reads edValue after the dialog has closed.
class TfrmDemoDialog : public TForm {
public:
  TfrmDemoDialog() : TForm(L"frmDemoDialog", L"TfrmDemoDialog") {
    BorderStyle = TBorderStyle::Dialog;
    SetCaption(L"Demo dialog");
    SetBounds(300, 200, 320, 170);
    edValue.SetBounds(12, 12, 200, 22);
    edValue.SetText(L"dialog text");
    cbOption.SetBounds(12, 44, 200, 22);
    cbOption.SetItems({L"one", L"two", L"three"});
    cbOption.SetItemIndex(0);
    btnOK.SetBounds(60, 90, 90, 26);
    btnOK.SetCaption(L"OK");
    btnOK.SetDefault(true);
    btnOK.ModalResult = TModalResult::Ok;
    btnCancel.SetBounds(160, 90, 90, 26);
    btnCancel.SetCaption(L"Cancel");
    btnCancel.Cancel = true;
    btnCancel.ModalResult = TModalResult::Cancel;
  }
  TEdit edValue{L"edValue", this, this};
  TComboBox cbOption{L"cbOption", this, this, TComboStyle::DropDownList};
  TButton btnOK{L"btnOK", this, this};
  TButton btnCancel{L"btnCancel", this, this};
};

// The main form. The constructor body can set up the controls declared further down because
// members are built before it runs. Clicks and menu choices reach the lambdas set here, while
// posted commands come through HandleMessage into Command; both end in Log, which is what the
// tests read.
class TfrmFormsDemo : public TForm {
public:
  TfrmFormsDemo() : TForm(L"frmFormsDemo", L"TfrmFormsDemo") {
    BorderStyle = TBorderStyle::Single;
    SetCaption(L"Forms demo");
    SetBounds(40, 40, 700, 520);
    Look = "form";
    HelpContext = 2;
    ShowHint = true;

    plTop.SetAlign(TAlign::Top);
    plTop.SetHeight(28);
    lblTitle.SetBounds(8, 5, 300, 18);
    lblTitle.SetCaption(L"One of each control");
    lblTitle.ChangeFont([](TFontSpec& f) {
      f.Bold = true;
      f.Color = RGBColor(29, 103, 103);
    });
    bvLine.SetBounds(8, 34, 330, 3);
    bvLine.Shape = TBevel::TShape::TopLine;

    btnDialog.SetBounds(8, 44, 110, 26);
    btnDialog.SetCaption(L"Open dialog");
    btnDialog.SetHint(L"Shows the demo dialog modally");
    btnDialog.OnClick = [this](TControl&) { RunDialog(); };
    btnCount.SetBounds(124, 44, 110, 26);
    btnCount.SetCaption(L"Count");
    btnCount.OnClick = [](TControl&) { Log(L"click: btnCount"); };
    btnMenu.SetBounds(240, 44, 98, 26);
    btnMenu.SetCaption(L"Menu");
    btnMenu.OnClick = [this](TControl&) {
      // The button's place is read at the click, in screen coordinates, so the menu opens under
      // its lower left corner even after the form has been moved.
      RECT r;
      GetWindowRect(btnMenu.Handle(), &r);
      pmDemo.Popup(r.left, r.bottom);
    };

    cbCheck.SetBounds(8, 78, 150, 20);
    cbCheck.SetCaption(L"Check box");
    cbCheck.OnClick = [this](TControl&) { Log(cbCheck.Checked() ? L"check: on" : L"check: off"); };
    gbRadios.SetBounds(8, 102, 330, 52);
    gbRadios.SetCaption(L"Group box");
    rbFirst.SetBounds(10, 22, 100, 20);
    rbFirst.SetCaption(L"First");
    rbFirst.SetChecked(true);
    rbSecond.SetBounds(120, 22, 100, 20);
    rbSecond.SetCaption(L"Second");
    stText.SetBounds(8, 160, 330, 18);
    stText.SetCaption(L"Static text of the platform");
    edName.SetBounds(8, 182, 160, 22);
    edName.SetText(L"Edit me");
    edName.HelpContext = 7; // not in the help file
    cbList.SetBounds(176, 182, 162, 22);
    cbList.SetItems({L"One", L"Two", L"Three"});
    cbList.SetItemIndex(1);
    cbEdit.SetBounds(8, 210, 330, 22);
    cbEdit.SetItems({L"C:\\", L"C:\\windows"});
    cbEdit.SetText(L"typed text");

    // Four rows of ItemHeight 19 and 4 pixels over, 80 in all. The row height here and in
    // ItemHeight have to change together.
    lbItems.SetBounds(8, 240, 160, 4 * 19 + 4);
    lbItems.ItemHeight = 19;
    lbItems.Border = false;
    lbItems.SetColor(RGBColor(242, 242, 242));
    lbItems.HelpContext = 5;
    // The item data carries the icon handle, which the draw handler below casts back to an HICON.
    for (const wchar_t* s : {L"Programs", L"Second line", L"Files", L"Settings"})
      lbItems.AddItem(s, reinterpret_cast<std::intptr_t>(appIcon_));
    lbItems.SetItemIndex(0);
    // Draws the whole item itself. The background has to come first, since the text is drawn
    // transparent and would otherwise lie over the old contents. The icon takes x 2 to 17 and the
    // text begins at 22.
    lbItems.OnDrawItem = [this](TListBox& list, int index, HDC dc, const TRect& r, TOwnerDrawState state) {
      if (state.Selected) {
        PaintGradient(dc, r, {RGBColor(236, 245, 196), RGBColor(202, 222, 132)});
        Draw3DFrame(dc, r, RGBColor(150, 193, 47), RGBColor(150, 193, 47));
      } else {
        FillSolid(dc, r, RGBColor(242, 242, 242));
      }
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, state.Selected ? RGBColor(136, 136, 68) : RGBColor(96, 129, 35));
      TSelectGuard font(dc, GetSharedFont(list.Font()));
      const std::wstring& text = list.ItemText(index);
      TextOutW(dc, r.Left + 22, r.Top + 3, text.c_str(), int(text.size()));
      DrawIconEx(dc, r.Left + 2, r.Top + 2, reinterpret_cast<HICON>(list.ItemData(index)), 16, 16, 0, nullptr,
                 DI_NORMAL);
    };
    lbItems.OnClick = [this](TControl&) { Log(L"list: " + std::to_wstring(lbItems.ItemIndex())); };

    pcPages.SetBounds(176, 240, 162, 80);
    tsFirst.SetCaption(L"Page one");
    tsSecond.SetCaption(L"Page two");
    lblOnPage.SetBounds(6, 6, 140, 18);
    lblOnPage.SetCaption(L"On page one");
    chkOnPage.SetBounds(6, 6, 140, 20);
    chkOnPage.SetCaption(L"On page two");

    // With OwnerData the list stores no rows; it asks the model attached in FormCreate for each
    // text it needs.
    lvRows.OwnerData = true;
    lvRows.GridLines = true;
    lvRows.ColumnDrag = true;
    lvRows.SetBounds(346, 44, 340, 440);
    lvRows.AddColumn(L"Name", 140);
    lvRows.AddColumn(L"Number", 70, TColumnAlign::Right);
    lvRows.AddColumn(L"Hex", 100);
    lvRows.SetSmallImages(images_.Handle());
    lvRows.OnColumnResized = [](TListView&, int column, int width) {
      Log(L"column resized: " + std::to_wstring(column) + L" " + std::to_wstring(width));
    };
    lvRows.OnColumnMoved = [this](TListView& lv) {
      // The column indices are run together without a separator, so the initial order reads "012".
      // This stays unambiguous while there are fewer than ten columns.
      std::wstring order;
      for (int c : lv.ColumnOrder()) order += std::to_wstring(c);
      Log(L"column order: " + order);
    };

    // The popup menu: an icon, a default item, a submenu, a check mark,
    // a disabled item.
    auto chosen = [](TMenuItem& item) { Log(L"menu: " + item.Caption); };
    TMenuItem& open = pmDemo.Items().Add(L"&Open", chosen);
    open.Default = true;
    open.Icon = appIcon_;
    // Has no handler of its own, as it only opens the submenu; the two items added to it report
    // the choice.
    TMenuItem& recent = pmDemo.Items().Add(L"&Recent");
    recent.Add(L"&First", chosen);
    recent.Add(L"&Second", chosen).Icon = appIcon_;
    pmDemo.Items().AddSeparator();
    pmDemo.Items().Add(L"&Check", chosen).Checked = true;
    pmDemo.Items().Add(L"Disabled", chosen).Enabled = false;
    pmDemo.Items().Add(L"E&xit", chosen);
    // One item drawn by the form, as the start panel draws its menus.
    pmDemo.Items().Add(L"&Drawn", chosen).OwnerDraw = true;
    // Called for the item marked OwnerDraw above. The text is drawn by DrawTextW without
    // DT_NOPREFIX, so the "&" in the caption becomes an underline and is not shown.
    pmDemo.OnDrawItem = [this](TMenuItem& item, HDC dc, const TRect& r, TOwnerDrawState state) {
      if (state.Selected) PaintGradient(dc, r, {RGBColor(236, 245, 196), RGBColor(202, 222, 132)});
      else FillSolid(dc, r, RGBColor(242, 242, 242));
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, RGBColor(96, 129, 35));
      RECT text = {r.Left + 27, r.Top, r.Right, r.Bottom};
      DrawTextW(dc, item.Caption.c_str(), int(item.Caption.size()), &text, DT_SINGLELINE | DT_VCENTER);
      // An item is drawn anew whenever its highlight changes, so only the first drawing is logged.
      // The flag is not reset, which gives one such line for the life of the form.
      if (!menuDrawn_) Log(L"menu drawn: " + item.Caption);
      menuDrawn_ = true;
    };
    PopupMenu = &pmDemo;

    // Of the three flags the middle one is Ctrl, as the logged text shows.
    AddShortCut('D', TShiftState{false, true, false}, [] { Log(L"shortcut: Ctrl+D"); });
  }

  TPanel plTop{L"plTop", this, this};
  TLabel lblTitle{L"lblTitle", this, &plTop};
  TBevel bvLine{L"bvLine", this, this};
  TButton btnDialog{L"btnDialog", this, this};
  TButton btnCount{L"btnCount", this, this};
  TButton btnMenu{L"btnMenu", this, this};
  TCheckBox cbCheck{L"cbCheck", this, this};
  TGroupBox gbRadios{L"gbRadios", this, this};
  TRadioButton rbFirst{L"rbFirst", this, &gbRadios};
  TRadioButton rbSecond{L"rbSecond", this, &gbRadios};
  TStaticText stText{L"stText", this, this};
  TEdit edName{L"edName", this, this};
  TComboBox cbList{L"cbList", this, this, TComboStyle::DropDownList};
  TComboBox cbEdit{L"cbEdit", this, this, TComboStyle::DropDown};
  TListBox lbItems{L"lbItems", this, this, TListBoxStyle::OwnerDrawFixed};
  TPageControl pcPages{L"pcPages", this, this};
  TTabSheet tsFirst{L"tsFirst", this, &pcPages};
  TTabSheet tsSecond{L"tsSecond", this, &pcPages};
  TLabel lblOnPage{L"lblOnPage", this, &tsFirst};
  TCheckBox chkOnPage{L"chkOnPage", this, &tsSecond};
  TListView lvRows{L"lvRows", this, this};
  TPopupMenu pmDemo{L"pmDemo", this};
  TDemoRows Rows;

protected:
  void FormCreate() override {
    // The list gets the address of Rows, not a copy, so the counters that kListRequests reports
    // are the ones the list itself drives.
    lvRows.SetModel(&Rows);
    Log(L"created");
  }

  // Takes only the demo's own message; the rest has to go on to TForm, which does the form's
  // normal work.
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override {
    if (msg == WM_DEMO_COMMAND) {
      Command(wp, lp);
      return 0;
    }
    return TForm::HandleMessage(msg, wp, lp);
  }

private:
  // Serves both the button and kShowModal. "modal: shown" has to be logged before ShowModal, which
  // returns only when the dialog is finished; the line therefore says that the dialog was created,
  // not that it is already visible. The dialog object lives until the end of this method, so its
  // text can still be read after it has closed.
  void RunDialog() {
    TfrmDemoDialog dialog;
    dialog.OwnerWindow = Handle();
    dialog.Create();
    Log(L"modal: shown");
    const TModalResult r = dialog.ShowModal();
    Log(L"modal result: " + std::to_wstring(int(r)) + L" text=" + dialog.edValue.Text());
  }

  void Command(WPARAM command, LPARAM lp) {
    switch (command) {
      case kShowModal:
        RunDialog();
        break;
      case kPopupMenu:
        // Painted first: the menu's loop leaves the form as it is.
        RedrawWindow(Handle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        // lParam packs two unsigned 16-bit offsets from the form's corner: with the form at (40,
        // 40), MAKELPARAM(50, 60) opens the menu at (90, 100). "menu closed" follows only after
        // Popup has returned.
        pmDemo.Popup(Left() + LOWORD(lp), Top() + HIWORD(lp));
        Log(L"menu closed");
        break;
      // The figures mean something by comparison: a test takes them before and after an action,
      // and a count that has grown shows handles still held.
      case kLiveHandles: {
        wchar_t line[200];
        swprintf(line, std::size(line), L"live: windows=%ld menus=%ld brushes=%ld fonts=%ld imagelists=%ld",
                 THandleCounter::Live(THandleKind::Window), THandleCounter::Live(THandleKind::Menu),
                 THandleCounter::Live(THandleKind::Brush), THandleCounter::Live(THandleKind::Font),
                 THandleCounter::Live(THandleKind::ImageList));
        Log(line);
        break;
      }
      case kListRequests:
        Log(Rows.Report(lp == 1));
        break;
      case kFocusList:
        lvRows.SetFocus();
        Log(L"focus: list");
        break;
      // Asks the window controls for their texts, not the wrapper objects, so the line shows what
      // has really reached the screen; only the column caption comes from the wrapper.
      // Untranslated it reads "list1=Second line|combo0=One|page1=Page two|button=Open
      // dialog|column0=Name".
      case kTexts: {
        wchar_t tab[64] = L"";
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = tab;
        item.cchTextMax = int(std::size(tab));
        SendMessageW(pcPages.Handle(), TCM_GETITEMW, 1, reinterpret_cast<LPARAM>(&item));
        wchar_t line[64] = L"";
        SendMessageW(lbItems.Handle(), LB_GETTEXT, 1, reinterpret_cast<LPARAM>(line));
        wchar_t combo[64] = L"";
        SendMessageW(cbList.Handle(), CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(combo));
        wchar_t button[64] = L"";
        GetWindowTextW(btnDialog.Handle(), button, int(std::size(button)));
        Log(std::wstring(L"texts: list1=") + line + L"|combo0=" + combo + L"|page1=" + tab + L"|button=" + button +
            L"|column0=" + lvRows.ColumnCaption(0));
        break;
      }
      case kProperties: {
        {
          // All at once, realigned and redrawn once at the end.
          TAlignGuard align(*this);
          // Declared after the align guard and so destroyed before it, at the closing brace below.
          TRedrawGuard redraw(*this);
          btnCount.SetEnabled(false);
          cbCheck.SetVisible(false);
          plTop.SetAlign(TAlign::Bottom);
          stText.SetColor(RGBColor(255, 0, 0));
          edName.ChangeFont([](TFontSpec& f) { f.Bold = true; });
          btnDialog.SetHint(L"A hint set later");
        }
        // The font is asked of the live control, which shows whether the change got through to the
        // window. Bold is weight 700 (FW_BOLD).
        LOGFONTW font{};
        GetObjectW(reinterpret_cast<HFONT>(SendMessageW(edName.Handle(), WM_GETFONT, 0, 0)), sizeof(font), &font);
        Log(L"properties: set; edit font weight=" + std::to_wstring(font.lfWeight));
        break;
      }
      // The system image list is shared with the rest of the process, so destroying it here would
      // take the icons from other users. The inner block ends both the view and the borrowed
      // wrapper before the second count; an equal count shows that the list has survived.
      case kSystemImages: {
        HIMAGELIST system = SystemSmallImageList();
        const int before = ImageList_GetImageCount(system);
        {
          // Declared before the view, so it is destroyed after the view that uses its handle.
          auto borrowed = TImageList::Borrow(system);
          TListView view(L"", nullptr, this);
          view.SetBounds(0, 0, 50, 50);
          view.SetSmallImages(borrowed->Handle());
          view.CreateHandle();
          view.AddColumn(L"x", 40);
          view.AddItem(L"file", {}, 0);
        }
        Log(L"system images: before=" + std::to_wstring(before) +
            L" after=" + std::to_wstring(ImageList_GetImageCount(system)));
        break;
      }
      case kMessageBox:
        Log(L"message box: " + std::to_wstring(LangMessageBox(L"ErrorOnLoad", {L"config"}, MB_OK | MB_ICONWARNING)));
        break;
      case kFocusControl: {
        // A null start gives the first control in tab order, which is index 0. The loop then goes
        // on lp times and starts over after the last one, so a large index wraps round.
        HWND w = GetNextDlgTabItem(Handle(), nullptr, FALSE);
        for (LPARAM i = 0; i < lp && w; ++i) w = GetNextDlgTabItem(Handle(), w, FALSE);
        if (w) ::SetFocus(w);
        break;
      }
      default:
        break;
    }
  }

  // A shared system icon, which must not be destroyed. It is set before the constructor body runs,
  // where the list items and the menu already use it.
  HICON appIcon_ = LoadIconW(nullptr, IDI_APPLICATION);
  bool menuDrawn_ = false;
  TImageList images_{L"images", this};
};

// Returns what follows the prefix in the first argument that has it, so "/log:C:\\t\\a.log" gives
// "C:\\t\\a.log". Case matters. A missing argument and one without a value both give an empty
// string, and the callers treat the two alike.
std::wstring Arg(const std::vector<std::wstring>& args, const wchar_t* name) {
  const std::wstring prefix = name;
  for (const std::wstring& a : args)
    if (a.compare(0, prefix.size(), prefix) == 0) return a.substr(prefix.size());
  return L"";
}

// Splits the path into the folder and the language name: "C:\\lang\\German.lng" gives "C:\\lang"
// and "German", and a bare file name gives the folder ".".
void Translate(TForm& form, const std::wstring& languageFile) {
  const size_t slash = languageFile.find_last_of(L"\\/");
  const std::wstring folder = slash == std::wstring::npos ? L"." : languageFile.substr(0, slash);
  std::wstring name = slash == std::wstring::npos ? languageFile : languageFile.substr(slash + 1);
  if (name.size() > 4) name.resize(name.size() - 4); // ".lng"
  // Static, since SetLanguages keeps the address of languages beyond this call, and languages in
  // turn relies on store. Both are built on the first call only, so the folder of that call stays
  // in force.
  static TIniLanguageStore store(OsFiles(), OsCodePage());
  static TLanguages languages(store, folder, L"", [] { return std::vector<TComponent*>{}; });
  languages.SetCurrent(name);
  SetLanguages(&languages);
  Application().MessageText = [](const std::wstring& key) { return GetLangMessage(key); };
  // The component list handed to languages above is empty, so the form has to be translated
  // explicitly.
  languages.TranslateForm(form);
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  std::vector<std::wstring> args;
  int argc = 0;
  // Skips argv[0], the program itself. CommandLineToArgvW returns a single block, so one LocalFree
  // releases the array and its strings.
  if (LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc)) {
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    LocalFree(argv);
  }
  // Set before the application is initialised, because lines logged while the path is empty are
  // lost.
  g_logPath = Arg(args, L"/log:");
  OleInitialize(nullptr);
  INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES | ICC_TAB_CLASSES};
  InitCommonControlsEx(&icc);

  TApplication& app = Application();
  app.SetArgs(args);
  app.Initialize();
  app.SetTitle(L"Forms demo");
  app.HelpFile = Arg(args, L"/help:");
  // Touched only if the argument is given, so that the default viewer library stays in place
  // otherwise.
  if (std::wstring viewer = Arg(args, L"/viewer:"); !viewer.empty()) app.Help().ViewerLibrary = viewer;
  app.OnNotice = [](const std::wstring& title, const std::wstring& text, int kind) {
    // Line breaks become blanks to keep one event on one line of the log; "a\r\nb" turns into "a",
    // two blanks and "b".
    std::wstring flat = text;
    for (wchar_t& c : flat)
      if (c == L'\r' || c == L'\n') c = L' ';
    Log(L"notice: " + title + L": " + flat + L" (kind " + std::to_wstring(kind) + L")");
  };
  app.OnException = [](const std::wstring& message) { Log(L"error: " + message); };
  // Loaded before the form is created, so the form finds the skin ready. A skin that fails to load
  // is logged and the program goes on. A file that cannot be opened is read as empty text and
  // still goes to LoadFromText.
  if (std::wstring skin = Arg(args, L"/skin:"); !skin.empty()) {
    std::ifstream in(Utf8FromWide(skin), std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    try {
      TForm::SharedSkin().LoadFromText(text);
    } catch (const std::exception& e) {
      Log(L"skin: " + ExceptionMessage(e));
    }
  }
  auto& form = app.CreateForm<TfrmFormsDemo>();
  // Before Show, so the form appears with its translated texts from the start.
  if (std::wstring lang = Arg(args, L"/lang:"); !lang.empty()) Translate(form, lang);
  form.Show();
  SetForegroundWindow(form.Handle());
  app.Run();
  // Marks the end of the message loop, not of the process: Shutdown and the release of OLE are
  // still to come.
  Log(L"ended");
  app.Shutdown();
  // Balances OleInitialize, and comes last so that OLE is still there while Shutdown runs.
  OleUninitialize();
  return 0;
}
