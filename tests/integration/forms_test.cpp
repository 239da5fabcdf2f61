// The form library seen from outside: the demo host (tools/formsdemo) shows
// one of each control, a modal dialog, a popup menu, a virtual list of
// 100 000 rows, help contexts and translated texts, and this test drives it
// with keys, clicks and posted commands, the way a user and other programs
// would. The accessibility of the shell's own taskbar is read from here too.
#include <gtest/gtest.h>

#include <initguid.h>
#include <oleacc.h>
#include <commctrl.h>

#include <regex>

#include "testbench/Bench.h"

namespace {

constexpr UINT WM_DEMO_COMMAND = WM_APP + 100;
enum : WPARAM { kShowModal = 1, kPopupMenu = 2, kLiveHandles = 3, kListRequests = 4, kFocusList = 5, kTexts = 6,
                kFocusControl = 7, kProperties = 8, kSystemImages = 9, kMessageBox = 10 };

// A control's text as it answers WM_GETTEXT (an edit keeps its text to itself).
std::wstring TextOf(HWND w) {
  wchar_t text[256] = L"";
  DWORD_PTR n = 0;
  if (!SendMessageTimeoutW(w, WM_GETTEXT, std::size(text), reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 2000, &n))
    return L"";
  return std::wstring(text, size_t(n));
}

// One run of the demo, with a log of its own.
class TDemo {
public:
  explicit TDemo(const std::wstring& args = L"") {
    static int runs = 0;
    dir_ = L"C:\\vtest\\forms\\" + CurrentTestName() + L"-" + std::to_wstring(++runs);
    DeleteTree(dir_);
    MakeDirs(dir_);
    log_ = dir_ + L"\\demo.log";
    process_ = TProcess::Start(ToolPath(L"formsdemo"), L"\"/log:" + log_ + L"\" " + args);
    form_ = process_.WaitForWindow(L"TfrmFormsDemo", 15000);
    if (form_) WaitFor([&] { return Has(L"created") && IsWindowVisible(form_); });
  }
  ~TDemo() {
    if (process_.Running()) {
      Post(form_, WM_CLOSE);
      if (!process_.WaitExit(5000)) process_.Kill();
    }
  }
  HWND Form() const { return form_; }
  // In front, with the activation handled (the form has put the focus on a
  // control of its own, which a later focus change must come after).
  bool Activate() const {
    return BringToFront(form_) && WaitFor([&] {
      HWND f = Focus();
      return f && (f == form_ || IsChild(form_, f));
    });
  }
  DWORD Pid() const { return process_.Pid(); }
  const std::wstring& Dir() const { return dir_; }
  bool Running() const { return process_.Running(); }

  std::vector<std::wstring> Lines() const { return ReadAnsiLines(log_); }
  bool Has(const std::wstring& text) const {
    for (const std::wstring& l : Lines())
      if (l.find(text) != std::wstring::npos) return true;
    return false;
  }
  // The first line after mark (a count of lines) that starts with prefix.
  std::wstring WaitLine(size_t mark, const std::wstring& prefix, DWORD timeoutMs = kDefaultWait) const {
    std::wstring found;
    WaitFor([&] {
      auto lines = Lines();
      for (size_t i = mark; i < lines.size(); ++i)
        if (lines[i].rfind(prefix, 0) == 0) {
          found = lines[i];
          return true;
        }
      return false;
    }, timeoutMs);
    return found;
  }
  // Posts a command and waits for the line it writes.
  std::wstring Ask(WPARAM command, const std::wstring& prefix, LPARAM lp = 0) const {
    const size_t mark = Lines().size();
    Post(form_, WM_DEMO_COMMAND, command, lp);
    return WaitLine(mark, prefix);
  }
  HWND Focus() const {
    GUITHREADINFO info{sizeof(info)};
    DWORD tid = GetWindowThreadProcessId(form_, nullptr);
    return GetGUIThreadInfo(tid, &info) ? info.hwndFocus : nullptr;
  }
  // A descendant of the form by class and (when given) text.
  HWND Child(const std::wstring& cls, const std::wstring& text = L"") const {
    struct TFind {
      std::wstring cls, text;
      HWND found = nullptr;
    } f{cls, text};
    EnumChildWindows(form_, [](HWND w, LPARAM lp) -> BOOL {
      auto* f = reinterpret_cast<TFind*>(lp);
      if (_wcsicmp(ClassOf(w).c_str(), f->cls.c_str()) == 0 && (f->text.empty() || TextOf(w) == f->text)) {
        f->found = w;
        return FALSE;
      }
      return TRUE;
    }, reinterpret_cast<LPARAM>(&f));
    return f.found;
  }

private:
  std::wstring dir_, log_;
  TProcess process_;
  HWND form_ = nullptr;
};

// A number after "name=" in a log line; -2 when there is none.
int Field(const std::wstring& line, const std::wstring& name) {
  std::wsmatch m;
  if (!std::regex_search(line, m, std::wregex(name + L"=(-?\\d+)"))) return -2;
  return std::stoi(m[1].str());
}

HWND WaitForDemoWindow(const std::wstring& cls, DWORD pid, DWORD timeoutMs = kDefaultWait) {
  return WaitForWindow(TWindowFilter{cls, std::nullopt, false, pid, true}, timeoutMs);
}

std::wstring HelpFile() { return ToolsDir() + L"\\formsdemo.chm"; }

// Mouse press at a screen point, moved and released at another.
void Drag(POINT from, POINT to) {
  auto abs = [](POINT p) {
    return POINT{LONG(p.x * 65535 / (GetSystemMetrics(SM_CXSCREEN) - 1)),
                 LONG(p.y * 65535 / (GetSystemMetrics(SM_CYSCREEN) - 1))};
  };
  auto send = [&](POINT p, DWORD flags) {
    POINT a = abs(p);
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dx = a.x;
    in.mi.dy = a.y;
    in.mi.dwFlags = flags | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    SendInput(1, &in, sizeof(in));
  };
  send(from, 0);
  send(from, MOUSEEVENTF_LEFTDOWN);
  for (int i = 1; i <= 5; ++i) send({from.x + (to.x - from.x) * i / 5, from.y + (to.y - from.y) * i / 5}, 0);
  send(to, MOUSEEVENTF_LEFTUP);
}

// Closes a help viewer. It may still be setting itself up, and a close it
// gets then is dropped: asked again until it goes.
bool CloseViewer(HWND viewer) {
  return WaitFor([&] { return !IsWindow(viewer) || (Post(viewer, WM_CLOSE), WaitForWindowGone(viewer, 1000)); },
                 30000);
}

} // namespace

TEST(Forms, OneOfEachControlSkinnedTabAndArrowsWalkTheFocus) {
  TDemo demo(L"\"/skin:" + DistDir() + L"\\Skins\\Velmora.skn\"");
  ASSERT_TRUE(demo.Form());
  ASSERT_TRUE(demo.Activate());
  for (const wchar_t* cls : {L"Button", L"Edit", L"ComboBox", L"ListBox", L"Static", L"SysListView32",
                             L"SysTabControl32", L"TVelmoraControl"})
    EXPECT_TRUE(demo.Child(cls)) << cls;
  RedrawWindow(demo.Form(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  EXPECT_FALSE(SaveScreenshot(L"forms_demo").empty());

  // Tab visits every control that takes the focus, in creation order,
  // entering the group box and the combo box's edit, and wraps round.
  demo.Ask(kTexts, L"texts:"); // the form has handled what came before
  Post(demo.Form(), WM_DEMO_COMMAND, kFocusControl, 0);
  ASSERT_TRUE(WaitFor([&] { return demo.Focus() == demo.Child(L"Button", L"Open dialog"); }));
  std::vector<std::wstring> visited;
  HWND first = demo.Focus();
  for (int i = 0; i < 20; ++i) {
    HWND before = demo.Focus();
    TapKey(VK_TAB);
    ASSERT_TRUE(WaitFor([&] { return demo.Focus() != before; })) << "Tab did not move after " << i;
    if (demo.Focus() == first) break;
    visited.push_back(ClassOf(demo.Focus()) + L":" + TextOf(demo.Focus()));
  }
  const std::vector<std::wstring> expected = {L"Button:Count",   L"Button:Menu", L"Button:Check box", L"Button:First",
                                              L"Edit:Edit me",   L"ComboBox:Two", L"Edit:typed text", L"ListBox:",
                                              L"SysListView32:"};
  EXPECT_EQ(visited, expected);
  Chord({VK_SHIFT, VK_TAB});
  EXPECT_TRUE(WaitFor([&] { return ClassOf(demo.Focus()) == L"SysListView32"; })) << "Shift+Tab goes back";

  // The arrow keys move within the radio group and check the button reached.
  HWND firstRadio = demo.Child(L"Button", L"First"), secondRadio = demo.Child(L"Button", L"Second");
  Post(demo.Form(), WM_DEMO_COMMAND, kFocusControl, 4);
  ASSERT_TRUE(WaitFor([&] { return demo.Focus() == firstRadio; }));
  TapKey(VK_DOWN);
  EXPECT_TRUE(WaitFor([&] { return demo.Focus() == secondRadio; }));
  EXPECT_TRUE(WaitFor([&] { return SendMessageW(secondRadio, BM_GETCHECK, 0, 0) == BST_CHECKED; }));
  EXPECT_EQ(SendMessageW(firstRadio, BM_GETCHECK, 0, 0), BST_UNCHECKED);

  // A shortcut of the form runs wherever the focus is.
  const size_t mark = demo.Lines().size();
  Chord({VK_CONTROL, 'D'});
  EXPECT_FALSE(demo.WaitLine(mark, L"shortcut: Ctrl+D").empty());
}

TEST(Forms, ModalDialogEndsWithEnterAndEscapeWhileItsOwnerIgnoresClicks) {
  TDemo demo;
  ASSERT_TRUE(demo.Form());
  ASSERT_TRUE(demo.Activate());
  HWND count = demo.Child(L"Button", L"Count");
  ASSERT_TRUE(count);

  struct Case { const char* what; std::vector<WORD> keys; int result; };
  const Case cases[] = {
      {"Escape cancels", {VK_ESCAPE}, 2},
      {"Enter in the edit presses the default button", {VK_RETURN}, 1},
      {"Enter on the focused Cancel button presses it", {VK_TAB, VK_TAB, VK_TAB, VK_RETURN}, 2},
  };
  for (const Case& c : cases) {
    size_t mark = demo.Lines().size();
    Post(demo.Form(), WM_DEMO_COMMAND, kShowModal);
    HWND dialog = WaitForDemoWindow(L"TfrmDemoDialog", demo.Pid());
    ASSERT_TRUE(dialog) << c.what;
    ASSERT_FALSE(demo.WaitLine(mark, L"modal: shown").empty());
    EXPECT_FALSE(IsWindowEnabled(demo.Form())) << c.what << ": the owner is disabled";
    ASSERT_TRUE(WaitFor([&] { return ClassOf(demo.Focus()) == L"Edit"; })) << c.what << ": the first control has the focus";
    // A click on the owner goes nowhere while the dialog is up.
    ClickAt(RectOf(count));
    for (WORD k : c.keys) {
      HWND before = demo.Focus();
      TapKey(k);
      if (k == VK_TAB) {
        ASSERT_TRUE(WaitFor([&] { return demo.Focus() != before; }));
      }
    }
    std::wstring line = demo.WaitLine(mark, L"modal result:");
    EXPECT_EQ(line.rfind(L"modal result: " + std::to_wstring(c.result), 0), 0u) << c.what << ": " << line;
    EXPECT_TRUE(WaitForWindowGone(dialog) || !IsWindowVisible(dialog));
    EXPECT_TRUE(IsWindowEnabled(demo.Form())) << c.what << ": the owner is enabled again";
    for (size_t i = mark; i < demo.Lines().size(); ++i)
      EXPECT_EQ(demo.Lines()[i].find(L"click: btnCount"), std::wstring::npos) << c.what << ": the click got through";
  }
  // The owner takes clicks again.
  ASSERT_TRUE(demo.Activate());
  const size_t mark = demo.Lines().size();
  ClickAt(RectOf(count));
  EXPECT_FALSE(demo.WaitLine(mark, L"click: btnCount").empty());

  // Tab walks the dialog's controls in order and wraps.
  Post(demo.Form(), WM_DEMO_COMMAND, kShowModal);
  HWND dialog = WaitForDemoWindow(L"TfrmDemoDialog", demo.Pid());
  ASSERT_TRUE(dialog);
  ASSERT_TRUE(WaitFor([&] { return ClassOf(demo.Focus()) == L"Edit"; }));
  std::vector<std::wstring> order;
  for (int i = 0; i < 4; ++i) {
    HWND before = demo.Focus();
    TapKey(VK_TAB);
    ASSERT_TRUE(WaitFor([&] { return demo.Focus() != before; }));
    order.push_back(ClassOf(demo.Focus()) + L":" + TextOf(demo.Focus()));
  }
  EXPECT_EQ(order, (std::vector<std::wstring>{L"ComboBox:one", L"Button:OK", L"Button:Cancel", L"Edit:dialog text"}));
  Post(dialog, WM_CLOSE);
  EXPECT_FALSE(demo.WaitLine(0, L"modal result: 2 text=dialog text").empty()) << "closing is Cancel";
}

TEST(Forms, PopupMenuRunsTheItemChosenByKeysAndGivesBackItsHandles) {
  TDemo demo(L"\"/skin:" + DistDir() + L"\\Skins\\Velmora.skn\"");
  ASSERT_TRUE(demo.Form());
  const std::wstring before = demo.Ask(kLiveHandles, L"live:");
  ASSERT_FALSE(before.empty());

  struct Case { const char* what; std::vector<WORD> keys; const wchar_t* chosen; };
  const Case cases[] = {
      {"arrows into the submenu", {VK_DOWN, VK_DOWN, VK_RIGHT, VK_DOWN, VK_RETURN}, L"menu: &Second"},
      {"mnemonics", {'R', 'F'}, L"menu: &First"},
      {"the default item first", {VK_DOWN, VK_RETURN}, L"menu: &Open"},
      {"an item drawn by the form, by its mnemonic", {'D'}, L"menu: &Drawn"},
      {"Escape chooses nothing", {VK_ESCAPE}, nullptr},
  };
  bool shot = false;
  for (const Case& c : cases) {
    ASSERT_TRUE(demo.Activate());
    const size_t mark = demo.Lines().size();
    Post(demo.Form(), WM_DEMO_COMMAND, kPopupMenu, MAKELPARAM(60, 130));
    HWND menu = WaitForDemoWindow(L"#32768", demo.Pid());
    ASSERT_TRUE(menu) << c.what;
    for (WORD k : c.keys) {
      TapKey(k);
      if (!shot && k == VK_RIGHT) {
        // The open menu: icons, the bold default item, the check mark, the submenu.
        WaitFor([&] { return FindTopWindows(TWindowFilter{L"#32768", std::nullopt, false, demo.Pid(), true}).size() == 2; });
        EXPECT_FALSE(SaveScreenshot(L"forms_menu").empty());
        shot = true;
      }
    }
    std::wstring closed = demo.WaitLine(mark, L"menu closed");
    ASSERT_FALSE(closed.empty()) << c.what;
    std::wstring chosen;
    auto lines = demo.Lines();
    for (size_t i = mark; i < lines.size(); ++i)
      if (lines[i].rfind(L"menu: ", 0) == 0) chosen = lines[i];
    EXPECT_EQ(chosen, c.chosen ? c.chosen : L"") << c.what;
  }
  EXPECT_TRUE(demo.Has(L"menu drawn: &Drawn")) << "the draw callback ran";
  const std::wstring after = demo.Ask(kLiveHandles, L"live:");
  EXPECT_EQ(Field(after, L"menus"), Field(before, L"menus")) << before << "\n" << after;
  EXPECT_EQ(Field(after, L"windows"), Field(before, L"windows")) << before << "\n" << after;
}

TEST(Forms, VirtualListAsksOnlyForShownRowsScrollsToTheEndAndFindsByFirstLetters) {
  TDemo demo;
  ASSERT_TRUE(demo.Form());
  ASSERT_TRUE(demo.Activate());
  HWND list = demo.Child(L"SysListView32");
  ASSERT_TRUE(list);
  EXPECT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 100000);
  RedrawWindow(list, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  const int perPage = int(SendMessageW(list, LVM_GETCOUNTPERPAGE, 0, 0));
  ASSERT_GT(perPage, 5);
  auto top = [&] { return int(SendMessageW(list, LVM_GETTOPINDEX, 0, 0)); };
  auto selected = [&] { return int(SendMessageW(list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED)); };
  // Texts of the rows on screen, three columns each, a few paintings at most.
  const int bound = (perPage + 2) * 3 * 6;

  // Counted from the start: the list asks once it has painted.
  std::wstring shown;
  EXPECT_TRUE(WaitFor([&] { return Field(shown = demo.Ask(kListRequests, L"requests:"), L"count") > 0; })) << shown;
  EXPECT_LE(Field(shown, L"count"), bound) << shown;
  EXPECT_GE(Field(shown, L"min"), 0) << shown;
  EXPECT_LE(Field(shown, L"max"), perPage + 1) << shown;

  demo.Ask(kFocusList, L"focus: list");
  demo.Ask(kListRequests, L"requests:", 1);
  TapKey(VK_END);
  ASSERT_TRUE(WaitFor([&] { return selected() == 99999 && top() >= 100000 - perPage - 1; })) << top();
  RedrawWindow(list, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  std::wstring end = demo.Ask(kListRequests, L"requests:", 1);
  EXPECT_GE(Field(end, L"min"), 100000 - perPage - 2) << end;
  EXPECT_EQ(Field(end, L"max"), 99999) << end;
  EXPECT_LE(Field(end, L"count"), bound) << end;

  // Typing the first letters of a row selects it: the model finds it.
  TapKey('Z');
  TapKey('U');
  ASSERT_TRUE(WaitFor([&] { return selected() == 77777; })) << selected();
  EXPECT_TRUE(WaitFor([&] { return top() <= 77777 && 77777 < top() + perPage + 1; })) << top();
  RedrawWindow(list, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  std::wstring found = demo.Ask(kListRequests, L"requests:", 1);
  EXPECT_GT(Field(found, L"finds"), 0) << found;
  EXPECT_GE(Field(found, L"min"), 77777 - perPage - 2) << found;
  EXPECT_LE(Field(found, L"max"), 77777 + perPage + 2) << found;

  // Dragging the first column's right edge resizes it and tells the form.
  HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
  ASSERT_TRUE(header);
  RECT hr = RectOf(header);
  const int edge = hr.left + int(SendMessageW(list, LVM_GETCOLUMNWIDTH, 0, 0));
  const size_t mark = demo.Lines().size();
  Drag({edge, (hr.top + hr.bottom) / 2}, {edge + 30, (hr.top + hr.bottom) / 2});
  std::wstring resized = demo.WaitLine(mark, L"column resized: 0 ");
  EXPECT_FALSE(resized.empty());
  EXPECT_TRUE(WaitFor([&] { return SendMessageW(list, LVM_GETCOLUMNWIDTH, 0, 0) == 170; }))
      << SendMessageW(list, LVM_GETCOLUMNWIDTH, 0, 0);
}

TEST(Forms, F1OpensTheHelpViewerAtTheContextAndWhatIsMissingIsANotice) {
  if (!FileExists(HelpFile())) GTEST_SKIP() << "no help file (chmcmd missing at build time)";
  {
    TDemo demo(L"\"/help:" + HelpFile() + L"\"");
    ASSERT_TRUE(demo.Form());
    ASSERT_TRUE(demo.Activate());
    // The edit's own context (7) is asked for, not the form's (2), and the
    // file has no topic for it: a notice, no viewer.
    HWND edit = demo.Child(L"Edit", L"Edit me");
    Post(demo.Form(), WM_DEMO_COMMAND, kFocusControl, 5);
    ASSERT_TRUE(WaitFor([&] { return demo.Focus() == edit; }));
    size_t mark = demo.Lines().size();
    TapKey(VK_F1);
    std::wstring notice = demo.WaitLine(mark, L"notice: ");
    EXPECT_NE(notice.find(L"no topic for this window. (7)"), std::wstring::npos) << notice;
    EXPECT_FALSE(FindTopWindow(TWindowFilter{L"HH Parent", std::nullopt, false, demo.Pid(), true}));

    // A control without a context of its own climbs to the form's (2): the
    // viewer opens at that topic.
    HWND button = demo.Child(L"Button", L"Count");
    Post(demo.Form(), WM_DEMO_COMMAND, kFocusControl, 1);
    ASSERT_TRUE(WaitFor([&] { return demo.Focus() == button; }));
    mark = demo.Lines().size();
    TapKey(VK_F1);
    HWND viewer = WaitForDemoWindow(L"HH Parent", demo.Pid(), 30000);
    ASSERT_TRUE(viewer) << "no help viewer";
    EXPECT_EQ(CaptionOf(viewer), L"Forms demo help");
    EXPECT_EQ(GetWindow(viewer, GW_OWNER), demo.Form()) << "owned by the form that asked";
    EXPECT_TRUE(demo.WaitLine(mark, L"notice: ", 200).empty());
    EXPECT_TRUE(CloseViewer(viewer));
  }
  struct Case { const char* what; std::wstring args; const wchar_t* notice; };
  const Case cases[] = {
      {"no viewer", L"\"/help:" + HelpFile() + L"\" /viewer:nohhctrl.ocx", L"No viewer for HTML help"},
      {"no file", L"\"/help:C:\\vtest\\forms\\missing.chm\"", L"help file cannot be found"},
  };
  for (const Case& c : cases) {
    TDemo demo(c.args);
    ASSERT_TRUE(demo.Form()) << c.what;
    ASSERT_TRUE(demo.Activate());
    const size_t mark = demo.Lines().size();
    TapKey(VK_F1);
    std::wstring notice = demo.WaitLine(mark, L"notice: ");
    EXPECT_NE(notice.find(c.notice), std::wstring::npos) << c.what << ": " << notice;
    EXPECT_FALSE(demo.Ask(kTexts, L"texts:").empty()) << c.what << ": the demo goes on";
  }
}

TEST(Forms, F1OnTheTaskbarOpensTheShellsHelpFileByItsTopicPage) {
  TShellRun run;
  ASSERT_TRUE(run.Start());
  // F1 as the taskbar's queue receives it (the taskbar never takes the focus).
  Post(run.Taskbar(), WM_KEYDOWN, VK_F1, 0x003B0001);
  Post(run.Taskbar(), WM_KEYUP, VK_F1, 0xC03B0001);
  HWND viewer = WaitForWindow(TWindowFilter{L"HH Parent", std::nullopt, false, run.Process().Pid(), true}, 30000);
  ASSERT_TRUE(viewer) << "no help viewer";
  EXPECT_EQ(CaptionOf(viewer), L"Velmora Shell help");
  EXPECT_EQ(GetWindow(viewer, GW_OWNER), run.Taskbar());
  // The file has no context map: asked by the context number, the viewer
  // would open at its start page and the shell show a "no topic" notice.
  // (Which page it shows cannot be read here: this Wine draws no pages.)
  EXPECT_FALSE(WaitFor([&] {
    return FindTopWindow(TWindowFilter{L"TfrmShowMessTransp", std::nullopt, false, run.Process().Pid(), true});
  }, 2000)) << "a notice instead of the topic";
  EXPECT_FALSE(SaveScreenshot(L"shell_help").empty());
  EXPECT_TRUE(CloseViewer(viewer));
  EXPECT_FALSE(run.LogHas(L"error")) << "nothing logged for help";
}

TEST(Forms, LanguageFilesReachListLinesComboItemsPagesAndColumns) {
  const std::wstring dir = L"C:\\vtest\\forms\\lang";
  MakeDirs(dir);
  ASSERT_TRUE(WriteAnsiText(dir + L"\\Test.lng", L"[frmFormsDemo]\r\n"
                                                  L"lbItems(1)=Zweite Zeile\r\n"
                                                  L"cbList(0)=Eins\r\n"
                                                  L"pcPages.Pages(1)=Seite zwei\r\n"
                                                  L"btnDialog=Dialog zeigen\r\n"
                                                  L"lvRows.Columns(0)=Zeile\r\n"
                                                  L"[Messages]\r\n"
                                                  L"ErrorOnLoad=Fehler beim Laden: %s\r\n"));
  TDemo demo(L"\"/lang:" + dir + L"\\Test.lng\"");
  ASSERT_TRUE(demo.Form());
  EXPECT_EQ(demo.Ask(kTexts, L"texts:"),
            L"texts: list1=Zweite Zeile|combo0=Eins|page1=Seite zwei|button=Dialog zeigen|column0=Zeile");

  // A message box takes its text from the language, over the form.
  ASSERT_TRUE(demo.Activate());
  const size_t mark = demo.Lines().size();
  Post(demo.Form(), WM_DEMO_COMMAND, kMessageBox);
  HWND box = WaitForDemoWindow(L"#32770", demo.Pid());
  ASSERT_TRUE(box);
  EXPECT_EQ(CaptionOf(box), L"Forms demo");
  EXPECT_EQ(GetWindow(box, GW_OWNER), demo.Form());
  std::wstring texts;
  for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) texts += TextOf(c) + L"|";
  EXPECT_NE(texts.find(L"Fehler beim Laden: config"), std::wstring::npos) << texts;
  ASSERT_TRUE(BringToFront(box));
  TapKey(VK_RETURN);
  EXPECT_EQ(demo.WaitLine(mark, L"message box: "), L"message box: 1");
}

TEST(Forms, PropertiesActOnTheLiveWindowAndTheSystemImageListIsOnlyBorrowed) {
  TDemo demo;
  ASSERT_TRUE(demo.Form());
  ASSERT_TRUE(demo.Activate());
  HWND count = demo.Child(L"Button", L"Count"), check = demo.Child(L"Button", L"Check box");
  HWND text = demo.Child(L"Static", L"Static text of the platform"), edit = demo.Child(L"Edit", L"Edit me");
  HWND dialogButton = demo.Child(L"Button", L"Open dialog");
  ASSERT_TRUE(count && check && text && edit && dialogButton);
  const RECT topBefore = RectOf(GetWindow(demo.Form(), GW_CHILD));

  const std::wstring set = demo.Ask(kProperties, L"properties: set");
  EXPECT_FALSE(IsWindowEnabled(count));
  EXPECT_FALSE(IsWindowVisible(check));
  EXPECT_EQ(Field(set, L"weight"), FW_BOLD) << set;
  // The top panel is aligned to the bottom now: the form's first child moved down.
  RECT client;
  GetClientRect(demo.Form(), &client);
  POINT bottom{0, client.bottom};
  ClientToScreen(demo.Form(), &bottom);
  RECT topAfter = RectOf(GetWindow(demo.Form(), GW_CHILD));
  EXPECT_EQ(topAfter.bottom, bottom.y) << topBefore.top << " -> " << topAfter.top;
  // The static text's own colour fills it (away from its text).
  RECT tr = RectOf(text);
  EXPECT_TRUE(WaitFor([&] { return ScreenPixel(tr.right - 4, (tr.top + tr.bottom) / 2) == RGB(255, 0, 0); }));
  EXPECT_EQ(HintShownAt(RectOf(dialogButton), demo.Pid()), L"A hint set later");

  // A list view that showed the system's file icons leaves them to the system.
  std::wstring images = demo.Ask(kSystemImages, L"system images:");
  EXPECT_GT(Field(images, L"before"), 0) << images;
  EXPECT_EQ(Field(images, L"after"), Field(images, L"before")) << images;
}

namespace {

struct TAccessibleView {
  std::wstring Name;
  LONG Role = 0;
};

// What an accessibility client reads of a window's client object.
std::optional<TAccessibleView> ReadAccessible(HWND w) {
  IAccessible* acc = nullptr;
  if (FAILED(AccessibleObjectFromWindow(w, DWORD(OBJID_CLIENT), IID_IAccessible, reinterpret_cast<void**>(&acc))) || !acc)
    return std::nullopt;
  TAccessibleView view;
  VARIANT self;
  VariantInit(&self);
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  BSTR name = nullptr;
  if (SUCCEEDED(acc->get_accName(self, &name)) && name) {
    view.Name = name;
    SysFreeString(name);
  }
  VARIANT role;
  VariantInit(&role);
  if (SUCCEEDED(acc->get_accRole(self, &role)) && role.vt == VT_I4) view.Role = role.lVal;
  acc->Release();
  return view;
}

} // namespace

TEST(Forms, AccessibilityClientsReadTheTaskButtonsTrayIconsAndClock) {
  TComScope com;
  TShellRun run;
  ASSERT_TRUE(run.Start());
  TProcess app = TProcess::Start(ToolPath(L"appwin"), L"\"/caption:Accessible window\"");
  HWND button = WaitForChildByTextPrefix(run.Taskbar(), L"Accessible window", 10000);
  ASSERT_TRUE(button);
  auto view = ReadAccessible(button);
  ASSERT_TRUE(view) << "no accessible object for the task button";
  EXPECT_EQ(view->Name, L"Accessible window");
  EXPECT_EQ(view->Role, 0x2B) << "push button";

  HWND clock = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (clock = ClockButton(run.Taskbar())) && !CaptionOf(clock).empty(); }));
  // The clock may tick between the two reads: its name is the caption of just before or just after.
  const std::wstring before = CaptionOf(clock);
  view = ReadAccessible(clock);
  ASSERT_TRUE(view);
  const std::wstring after = CaptionOf(clock);
  EXPECT_TRUE(view->Name == before || view->Name == after) << view->Name << " / " << before << " / " << after;
  EXPECT_TRUE(std::regex_search(view->Name, std::wregex(L"\\d\\d:\\d\\d"))) << view->Name;
  EXPECT_EQ(view->Role, 0x2B);

  run.StartTool(L"trayclient", L"/icons:1 /tip:Reader");
  HWND icon = WaitForChildByTextPrefix(run.Taskbar(), L"Reader 1", 10000);
  ASSERT_TRUE(icon);
  view = ReadAccessible(icon);
  ASSERT_TRUE(view);
  EXPECT_EQ(view->Name, L"Reader 1");
  EXPECT_EQ(view->Role, 0x2B);
}
