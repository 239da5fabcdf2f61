// File manager windows as a user sees them: the sorted list with its texts,
// navigation through the path box and the keys, the refresh when another
// program changes the folder, the command keys and the context menu, and the
// fade when a window closes. Windows are opened through the shell's debug
// opener (the start panel opens them for users).
#include <gtest/gtest.h>

#include <algorithm>

#include "testbench/Bench.h"
#include "testbench/RemoteListView.h"

#include <tlhelp32.h>

namespace {

constexpr ULONG_PTR kOpenFileManagerData = 0x464D;

std::wstring Lower(std::wstring s) {
  std::transform(s.begin(), s.end(), s.begin(), ::towlower);
  return s;
}

POINT Centre(const RECT& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

void RightClickAt(const RECT& r) {
  INPUT in[3] = {MouseInputAt(Centre(r), 0), MouseInputAt(Centre(r), MOUSEEVENTF_RIGHTDOWN), MouseInputAt(Centre(r), MOUSEEVENTF_RIGHTUP)};
  SendInput(3, in, sizeof(INPUT));
}

void Drag(POINT from, POINT to) {
  INPUT in[4] = {MouseInputAt(from, 0), MouseInputAt(from, MOUSEEVENTF_LEFTDOWN), MouseInputAt(to, 0), MouseInputAt(to, MOUSEEVENTF_LEFTUP)};
  for (INPUT& i : in) {
    SendInput(1, &i, sizeof(INPUT));
    Sleep(30); // the header tracks the drag from the moves it sees
  }
}

void WriteSized(const std::wstring& path, size_t bytes) { ASSERT_TRUE(WriteBytes(path, std::string(bytes, 'x'))); }

int ThreadCount(DWORD pid) {
  TKernelHandle snap(CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0));
  THREADENTRY32 te{sizeof(te)};
  int n = 0;
  for (BOOL ok = Thread32First(snap.get(), &te); ok; ok = Thread32Next(snap.get(), &te))
    if (te.th32OwnerProcessID == pid) ++n;
  return n;
}

// A control's text as the control itself answers it (an edit keeps its text
// apart from the window caption that GetWindowText reads across processes).
std::wstring TextOf(HWND w) {
  wchar_t buf[512] = {};
  if (!w || !SendWithTimeout(w, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(buf))) return L"";
  return buf;
}

// Where the recycle bin keeps a deleted file (Wine's is the desktop's trash).
std::wstring TrashFile(const std::wstring& name) {
  wchar_t data[MAX_PATH] = {};
  GetEnvironmentVariableW(L"XDG_DATA_HOME", data, MAX_PATH);
  return L"Z:" + std::wstring(data) + L"\\Trash\\files\\" + name;
}

// The window with the keyboard focus in w's thread.
HWND FocusOf(HWND w) {
  GUITHREADINFO gti{sizeof(gti)};
  return GetGUIThreadInfo(GetWindowThreadProcessId(w, nullptr), &gti) ? gti.hwndFocus : nullptr;
}

// A direct child window of a class (the rename editor is the form's own edit).
HWND DirectChild(HWND parent, const std::wstring& cls) {
  for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
    if (Lower(ClassOf(c)) == Lower(cls)) return c;
  return nullptr;
}

// One file manager window of the shell, read from outside.
struct TFileManager {
  HWND Form = nullptr;
  HWND List = nullptr;
  HWND Combo = nullptr;

  std::vector<std::wstring> Captions() const { return TRemoteListView(List).Captions(); }
  std::vector<std::vector<std::wstring>> Rows() const { return TRemoteListView(List).Rows(5); }
  int Selected() const { return TRemoteListView(List).Selected(); }
  std::wstring PathText() const { return TextOf(DirectChild(Combo, L"Edit")); }
  int RowOf(const std::wstring& caption) const {
    auto c = Captions();
    auto it = std::find(c.begin(), c.end(), caption);
    return it == c.end() ? -1 : int(it - c.begin());
  }
  bool WaitCaptions(const std::vector<std::wstring>& want) const {
    return WaitFor([&] { return Captions() == want; });
  }
  bool WaitHasRow(const std::wstring& caption, bool present = true) const {
    return WaitFor([&] { return (RowOf(caption) >= 0) == present; });
  }
  // Brings the window forward and selects a row with the list focused. The
  // list gets the focus by a click (a click on the selected row would start
  // renaming it, and two quick clicks open a row, so clicks are spaced).
  void ClickRow(int row) const {
    BringToFront(Form);
    if (FocusOf(List) != List) {
      static ULONGLONG lastClick = 0;
      const ULONGLONG gap = GetDoubleClickTime() + 50;
      if (GetTickCount64() - lastClick < gap) Sleep(DWORD(gap - (GetTickCount64() - lastClick)));
      const int clicked = Selected() == row ? (row == 0 ? 1 : 0) : row;
      const int selects = clicked < int(Captions().size()) ? clicked : -1; // below the rows: none
      ClickAt(TRemoteListView(List).ItemScreenRect(clicked, LVIR_ICON));
      lastClick = GetTickCount64();
      // Until the click has landed: under load it can arrive after a refresh
      // gave the list the focus, and would then undo the selection below.
      WaitFor([&] { return FocusOf(List) == List && Selected() == selects; });
    }
    TRemoteListView(List).Select(row);
    WaitFor([&] { return Selected() == row; });
  }
  void SelectRow(const std::wstring& caption) const { ClickRow(RowOf(caption)); }
  HWND Editor() const { return DirectChild(Form, L"Edit"); }
};

class FileManagerTest : public ::testing::Test {
protected:
  void SetUp() override {
    TShellOptions o;
    o.Args = L"/debug";
    if (!skin_.empty()) {
      ASSERT_TRUE(run_.SeedIni(L"General", L"Skin", skin_));
    }
    ASSERT_TRUE(run_.Start(o));
    ASSERT_TRUE(run_.WaitForFormsMade(15000));
    // The desktop appears at the clock's first tick, above what was open then.
    ASSERT_TRUE(WaitForWindow(TWindowFilter{L"TfrmDesktop", std::nullopt, false, run_.Process().Pid(), true}));
    ASSERT_TRUE(WaitFor([&] { return (opener_ = FindWindowExW(HWND_MESSAGE, nullptr, L"VFileManagerOpener", nullptr)); }));
    root_ = run_.PathOf(L"files");
    ASSERT_TRUE(MakeDirs(root_));
  }

  void TearDown() override {
    // A shell that ended under the test says how.
    if (auto code = run_.Process().ExitCode()) ADD_FAILURE() << "the shell ended with code 0x" << std::hex << *code;
  }

  TFileManager Open(const std::wstring& path) {
    TFileManager fm;
    auto r = SendCopyData(opener_, kOpenFileManagerData, path.c_str(), DWORD((path.size() + 1) * sizeof(wchar_t)),
                          nullptr, 10000);
    fm.Form = r ? reinterpret_cast<HWND>(*r) : nullptr;
    EXPECT_TRUE(fm.Form);
    if (!fm.Form) return fm;
    fm.List = FindChildOfClass(fm.Form, L"SysListView32");
    fm.Combo = FindChildOfClass(fm.Form, L"ComboBox");
    EXPECT_TRUE(fm.List && fm.Combo);
    return fm;
  }

  // A second window opens where the first one is; moved right and down, it
  // leaves the first one's names free for clicks.
  TFileManager OpenSecond(const std::wstring& path) {
    TFileManager fm = Open(path);
    if (fm.Form) SetWindowPos(fm.Form, nullptr, 480, 320, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return fm;
  }

  std::wstring Path(const std::wstring& name) const { return JoinPath(root_, name); }

  TShellRun run_;
  HWND opener_ = nullptr;
  std::wstring root_;
  std::wstring skin_; // seeded before the start when set
};

class FileManagerSkinTest : public FileManagerTest {
protected:
  FileManagerSkinTest() { skin_ = L"UltraFX2"; }
};

// The rows take the skin's panel colours, as the start panel does: UltraFX2
// draws them on black, the selected one framed in green.
TEST_F(FileManagerSkinTest, RowsAreDrawnWithTheSkinsPanelColours) {
  WriteSized(Path(L"a.txt"), 1);
  WriteSized(Path(L"b.txt"), 1);
  TFileManager fm = Open(root_);
  ASSERT_TRUE(fm.WaitCaptions({L"..", L"a", L"b"}));
  fm.SelectRow(L"a");
  // The top line of a row is its background or frame; the texts start below it.
  auto topLineAt = [&](const std::wstring& caption) {
    const RECT r = TRemoteListView(fm.List).ItemScreenRect(fm.RowOf(caption), LVIR_BOUNDS);
    return ScreenPixel(r.left + 60, r.top);
  };
  EXPECT_TRUE(WaitFor([&] { return topLineAt(L"a") == RGB(0, 255, 0); })) << std::hex << topLineAt(L"a");
  EXPECT_TRUE(WaitFor([&] { return topLineAt(L"b") == RGB(0, 0, 0); })) << std::hex << topLineAt(L"b");
  // The list below its rows is black too.
  const RECT last = TRemoteListView(fm.List).ItemScreenRect(fm.RowOf(L"b"), LVIR_BOUNDS);
  EXPECT_EQ(ScreenPixel(last.left + 60, last.bottom + 40), RGB(0, 0, 0));
  SaveScreenshot(L"filemanager-skin");
}

TEST_F(FileManagerTest, ListsFoldersFirstSortedByTypeWithTheirTextsAndHeaderClicksReverse) {
  ASSERT_TRUE(MakeDirs(Path(L"Zed")));
  WriteSized(Path(L"b.doc"), 1536);
  WriteSized(Path(L"a.txt"), 1024);
  WriteSized(Path(L"big.bin"), 1048576);
  WriteSized(Path(L"small.bin"), 1023);
  WriteSized(Path(L"archive.tar.gz"), 10);
  WriteSized(Path(L"Nolan.txt"), 5);
  WriteSized(Path(L"hidden.dat"), 5);
  SetFileAttributesW(Path(L"hidden.dat").c_str(), FILE_ATTRIBUTE_HIDDEN);

  TFileManager fm = Open(root_);
  SaveScreenshot(L"filemanager-opened");
  // By Type ascending; equal types by name. A hidden entry is listed too.
  ASSERT_TRUE(fm.WaitCaptions({L"..", L"Zed", L"big", L"small", L"hidden", L"b", L"archive.tar", L"a", L"Nolan"}))
      << fm.Captions().size();
  EXPECT_EQ(fm.Selected(), 0);
  EXPECT_EQ(fm.PathText(), root_);
  EXPECT_EQ(run_.Ini(L"Recent", L"0"), root_);

  struct TCase { std::wstring Caption, Type, Size; } cases[] = {
      {L"Zed", L"", L""},          {L"a", L"txt", L"1.0 K"},  {L"b", L"doc", L"1.5 K"},
      {L"big", L"bin", L"1.00 M"}, {L"small", L"bin", L"1023"}, {L"archive.tar", L"gz", L"10"},
  };
  const auto rows = fm.Rows();
  for (const TCase& c : cases) {
    const int r = fm.RowOf(c.Caption);
    ASSERT_GE(r, 0) << c.Caption;
    EXPECT_EQ(rows[size_t(r)][1], c.Type) << c.Caption;
    EXPECT_EQ(rows[size_t(r)][2], c.Size) << c.Caption;
  }
  EXPECT_FALSE(rows[size_t(fm.RowOf(L"a"))][3].empty()); // a date
  EXPECT_FALSE(rows[size_t(fm.RowOf(L"a"))][4].empty()); // a type description

  // The Type header again: the files reverse, ".." and the folder stay on top,
  // equal types keep their names ascending.
  BringToFront(fm.Form);
  ClickAt(TRemoteListView(fm.List).HeaderItemScreenRect(1));
  ASSERT_TRUE(fm.WaitCaptions({L"..", L"Zed", L"a", L"Nolan", L"archive.tar", L"b", L"hidden", L"big", L"small"}));
  // By Size, ascending: equal sizes by name.
  ClickAt(TRemoteListView(fm.List).HeaderItemScreenRect(2));
  ASSERT_TRUE(fm.WaitCaptions({L"..", L"Zed", L"hidden", L"Nolan", L"archive.tar", L"small", L"a", L"b", L"big"}));

  // Type-ahead, in any ASCII case, and by extension after a full stop.
  fm.ClickRow(0);
  TapKey('N');
  TapKey('O');
  EXPECT_TRUE(WaitFor([&] { return fm.Selected() == fm.RowOf(L"Nolan"); }));
  SaveScreenshot(L"filemanager-list");

  // A column-width drag sets a free window's width to its columns side by
  // side; so a column made 20 pixels wider widens the window by 20. Resizing
  // the window afterwards changes only column 0, never below 50 pixels.
  auto formWidth = [&] { return RectOf(fm.Form).right - RectOf(fm.Form).left; };
  auto columnsWidth = [&] {
    int sum = 0;
    for (int c = 0; c < 5; ++c) sum += TRemoteListView(fm.List).ColumnWidth(c) + 2;
    return sum - 2;
  };
  auto dragColumn2 = [&](int by) {
    const int before = TRemoteListView(fm.List).ColumnWidth(2);
    const RECT h = TRemoteListView(fm.List).HeaderItemScreenRect(2);
    Drag({h.right - 1, (h.top + h.bottom) / 2}, {h.right - 1 + by, (h.top + h.bottom) / 2});
    return WaitFor([&] { return TRemoteListView(fm.List).ColumnWidth(2) == before + by; });
  };
  ASSERT_TRUE(dragColumn2(10));
  EXPECT_TRUE(WaitFor([&] { return formWidth() == columnsWidth(); })) << formWidth() << " " << columnsWidth();
  const int widthBefore = formWidth();
  const int sizeWidth = TRemoteListView(fm.List).ColumnWidth(2);
  ASSERT_TRUE(dragColumn2(20));
  EXPECT_TRUE(WaitFor([&] { return formWidth() == widthBefore + 20; })) << formWidth() << " " << widthBefore;
  const RECT fr = RectOf(fm.Form);
  MoveWindow(fm.Form, fr.left, fr.top, 200, fr.bottom - fr.top, TRUE);
  EXPECT_TRUE(WaitFor([&] { return TRemoteListView(fm.List).ColumnWidth(0) == 50; }));
  EXPECT_EQ(TRemoteListView(fm.List).ColumnWidth(2), sizeWidth + 20);
}

TEST_F(FileManagerTest, NavigatesThroughThePathBoxTheDriveListAndTheKeys) {
  ASSERT_TRUE(MakeDirs(Path(L"sub")));
  TFileManager fm = Open(root_);
  ASSERT_TRUE(fm.WaitHasRow(L"sub"));

  // "C:" and Enter shows the drive's root and puts it on top of the history.
  // Typed into the path box: its text, then Enter as its edit receives it.
  auto typePath = [&](const std::wstring& text) {
    HWND edit = DirectChild(fm.Combo, L"Edit");
    SendWithTimeout(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    Post(edit, WM_KEYDOWN, VK_RETURN, 0x001C0001);
    Post(edit, WM_KEYUP, VK_RETURN, 0xC01C0001);
    SendWithTimeout(fm.Form, WM_NULL); // handled once the keys are
  };
  typePath(L"C:");
  ASSERT_TRUE(fm.WaitHasRow(L"windows") || fm.WaitHasRow(L"Windows"));
  EXPECT_TRUE(WaitFor([&] { return fm.PathText() == L"C:\\"; })) << fm.PathText();
  EXPECT_EQ(fm.Selected(), 0);
  EXPECT_EQ(run_.Ini(L"Recent", L"0"), L"C:\\");
  const LRESULT items = SendWithTimeout(fm.Combo, CB_GETCOUNT).value_or(-1);
  typePath(L"C:");
  EXPECT_EQ(SendWithTimeout(fm.Combo, CB_GETCOUNT).value_or(-1), items); // no second "C:\"

  // A path that does not exist changes nothing.
  const auto before = fm.Captions();
  typePath(L"C:\\no\\such\\folder");
  typePath(L"C:"); // a navigation that must happen after it
  EXPECT_TRUE(fm.WaitCaptions(before));

  // A file's path starts the file and leaves the list as it was.
  typePath(ToolPath(L"appwin"));
  HWND started = WaitForWindow(TWindowFilter{L"VStandInApp"}, 10000);
  EXPECT_TRUE(started);
  EXPECT_EQ(fm.Captions(), before);
  Post(started, WM_CLOSE);
  WaitForWindowGone(started);

  // Backspace goes up: from the root to the drive list, where once more only beeps.
  fm.ClickRow(0);
  TapKey(VK_BACK);
  ASSERT_TRUE(WaitFor([&] {
    auto c = fm.Captions();
    return std::any_of(c.begin(), c.end(), [](const std::wstring& s) { return s.find(L"(C:)") != std::wstring::npos; });
  }));
  const auto drives = fm.Captions();
  EXPECT_EQ(drives[0], L"..");
  EXPECT_EQ(fm.Selected(), 0);
  TapKey(VK_BACK);
  typePath(L"C:\\no\\such\\folder"); // handled after the beep
  EXPECT_EQ(fm.Captions(), drives);

  // Enter on a folder row opens it; ".." goes back up.
  typePath(root_);
  ASSERT_TRUE(fm.WaitHasRow(L"sub"));
  fm.SelectRow(L"sub");
  TapKey(VK_RETURN);
  ASSERT_TRUE(fm.WaitCaptions({L".."}));
  EXPECT_EQ(fm.PathText(), Path(L"sub"));
  fm.ClickRow(0);
  TapKey(VK_RETURN);
  ASSERT_TRUE(fm.WaitHasRow(L"sub"));
  EXPECT_EQ(fm.Selected(), 0);
}

TEST_F(FileManagerTest, FollowsChangesByOtherProgramsAndFadesOutWhenClosed) {
  for (auto n : {L"a.txt", L"b.txt", L"c.txt"}) WriteSized(Path(n), 1);
  const DWORD pid = run_.Process().Pid();
  const int threadsBefore = ThreadCount(pid);
  TFileManager fm = Open(root_);
  ASSERT_TRUE(fm.WaitCaptions({L"..", L"a", L"b", L"c"}));
  fm.SelectRow(L"b");

  // A folder made by another program appears at once; the selected index stays.
  ASSERT_TRUE(MakeDirs(Path(L"New one")));
  ASSERT_TRUE(fm.WaitCaptions({L"..", L"New one", L"a", L"b", L"c"}));
  // The rows and the selection are set one after the other.
  EXPECT_TRUE(WaitFor([&] { return fm.Selected() == 2; })) << fm.Selected();
  // A shorter list keeps the last row selected.
  DeleteFileW(Path(L"c.txt").c_str());
  DeleteFileW(Path(L"b.txt").c_str());
  ASSERT_TRUE(fm.WaitCaptions({L"..", L"New one", L"a"}));
  EXPECT_TRUE(WaitFor([&] { return fm.Selected() == 2; })) << fm.Selected();
  // A change inside a sub-folder is no change of the shown folder.
  WriteSized(Path(L"New one\\inner.txt"), 1);

  // Closing fades the window out through its layered attributes, then it goes
  // and its monitor thread ends soon after.
  Post(fm.Form, WM_CLOSE);
  std::vector<BYTE> alphas;
  ASSERT_TRUE(WaitFor([&] {
    BYTE a = 0;
    DWORD flags = 0;
    if (!IsWindow(fm.Form)) return true;
    if (GetLayeredWindowAttributes(fm.Form, nullptr, &a, &flags) && (flags & LWA_ALPHA) &&
        (alphas.empty() || alphas.back() != a))
      alphas.push_back(a);
    return false;
  }, 5000, 1));
  // Seen between opaque and transparent, and only going down.
  ASSERT_FALSE(alphas.empty());
  std::wstring seen;
  for (BYTE a : alphas) seen += std::to_wstring(a) + L" ";
  EXPECT_TRUE(std::any_of(alphas.begin(), alphas.end(), [](BYTE a) { return a > 0 && a < 255; })) << seen;
  EXPECT_TRUE(std::is_sorted(alphas.rbegin(), alphas.rend()));
  EXPECT_TRUE(WaitFor([&] { return ThreadCount(pid) <= threadsBefore; }, 4000))
      << ThreadCount(pid) << " " << threadsBefore;
}

TEST_F(FileManagerTest, CommandKeysRenameCreateDeleteCopyAndTheContextMenu) {
  WriteSized(Path(L"a.txt"), 3);
  WriteSized(Path(L"b.doc"), 4);
  WriteSized(Path(L"gone.txt"), 5);
  TFileManager fm = Open(root_);
  ASSERT_TRUE(fm.WaitCaptions({L"..", L"b", L"a", L"gone"}));

  // F2 on ".." does nothing; on a file the editor holds the whole name.
  fm.ClickRow(0);
  TapKey(VK_F2);
  TapKey(VK_F8); // nor does Delete
  fm.SelectRow(L"a");
  TapKey(VK_F2);
  ASSERT_TRUE(WaitFor([&] { return fm.Editor() && IsWindowVisible(fm.Editor()); }));
  EXPECT_EQ(TextOf(fm.Editor()), L"a.txt");
  EXPECT_EQ(SendWithTimeout(fm.Editor(), EM_GETSEL).value_or(0), MAKELRESULT(0, 5)); // all selected
  // Escape leaves the name.
  TapKey(VK_ESCAPE);
  ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(fm.Editor()); }));
  EXPECT_TRUE(FileExists(Path(L"a.txt")));
  // Renaming onto an existing name takes an unused one.
  fm.SelectRow(L"a");
  TapKey(VK_F2);
  ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(fm.Editor()); }));
  SendWithTimeout(fm.Editor(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"b.doc"));
  TapKey(VK_RETURN);
  ASSERT_TRUE(WaitFor([&] { return FileExists(Path(L"b (2).doc")); }));
  EXPECT_FALSE(FileExists(Path(L"a.txt")));
  EXPECT_EQ(ReadBytes(Path(L"b.doc")).value_or("").size(), 4u);
  ASSERT_TRUE(fm.WaitCaptions({L"..", L"b", L"b (2)", L"gone"}));

  // F7 makes "New Folder" and starts renaming it; a second F7 does nothing.
  fm.ClickRow(0);
  TapKey(VK_F7);
  ASSERT_TRUE(fm.WaitHasRow(L"New Folder"));
  ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(fm.Editor()); }));
  EXPECT_EQ(TextOf(fm.Editor()), L"New Folder");
  EXPECT_EQ(fm.Selected(), fm.RowOf(L"New Folder"));
  TapKey(VK_ESCAPE);
  fm.ClickRow(0);
  TapKey(VK_F7);
  EXPECT_TRUE(DirExists(Path(L"New Folder")));
  EXPECT_FALSE(DirExists(Path(L"New Folder (2)")));

  // Delete puts the file into the recycle bin without a question; its row goes.
  fm.SelectRow(L"gone");
  TapKey(VK_DELETE);
  ASSERT_TRUE(fm.WaitHasRow(L"gone", false));
  EXPECT_FALSE(FileExists(Path(L"gone.txt")));
  EXPECT_TRUE(FileExists(TrashFile(L"gone.txt"))) << TrashFile(L"gone.txt");

  // F5 in a lone window: the notice.
  fm.SelectRow(L"b");
  TapKey(VK_F5);
  HWND notice = WaitForWindow(TWindowFilter{L"TfrmShowMessTransp", std::nullopt, false, run_.Process().Pid(), true});
  ASSERT_TRUE(notice);
  // It stays until the mouse has been over it; moved off the list, it takes no clicks meant for the rows.
  SetWindowPos(notice, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);

  // F5 with a second window: the copy lands in the other window's folder; a
  // copy onto an existing name asks, and "No" leaves both files.
  ASSERT_TRUE(MakeDirs(Path(L"other")));
  WriteSized(Path(L"other\\b.doc"), 9);
  TFileManager other = OpenSecond(Path(L"other"));
  ASSERT_TRUE(other.WaitCaptions({L"..", L"b"}));
  WriteSized(Path(L"c.txt"), 7);
  ASSERT_TRUE(fm.WaitHasRow(L"c"));
  fm.SelectRow(L"c");
  TapKey(VK_F5);
  ASSERT_TRUE(other.WaitHasRow(L"c"));
  EXPECT_EQ(ReadBytes(Path(L"other\\c.txt")).value_or("").size(), 7u);
  fm.SelectRow(L"b");
  TapKey(VK_F5);
  HWND ask = WaitForWindow(TWindowFilter{L"#32770", L"Confirm file replace"});
  ASSERT_TRUE(ask);
  // Closed while it asks (from its task button, say): it stays, without
  // fading, until the question is answered, and goes on working after it.
  Post(fm.Form, WM_CLOSE);
  int lastAlpha = -1;
  bool fading = false;
  EXPECT_FALSE(WaitFor([&] {
    BYTE alpha = 0;
    DWORD flags = 0;
    if (GetLayeredWindowAttributes(fm.Form, nullptr, &alpha, &flags) && (flags & LWA_ALPHA)) {
      fading = fading || alpha < lastAlpha;
      lastAlpha = alpha;
    }
    return !IsWindow(fm.Form) || !IsWindow(ask) || fading;
  }, 1500)) << "closed or fading out while the question was open";
  ASSERT_TRUE(IsWindow(ask));
  SendWithTimeout(ask, WM_COMMAND, IDNO);
  ASSERT_TRUE(WaitForWindowGone(ask));
  EXPECT_EQ(ReadBytes(Path(L"other\\b.doc")).value_or("").size(), 9u);
  EXPECT_EQ(ReadBytes(Path(L"b.doc")).value_or("").size(), 4u);
  // F6 moves; onto the copy made above it asks too, and "Yes" replaces it.
  WriteSized(Path(L"c.txt"), 8);
  fm.SelectRow(L"c");
  TapKey(VK_F6);
  ask = WaitForWindow(TWindowFilter{L"#32770", L"Confirm file replace"});
  ASSERT_TRUE(ask);
  SendWithTimeout(ask, WM_COMMAND, IDYES);
  ASSERT_TRUE(fm.WaitHasRow(L"c", false));
  EXPECT_EQ(ReadBytes(Path(L"other\\c.txt")).value_or("").size(), 8u);
  EXPECT_FALSE(FileExists(Path(L"c.txt")));
  EXPECT_TRUE(FileExists(Path(L"other\\c.txt")));

  // The context menu: no menu on ".."; on a file "Add bookmark" comes first,
  // and choosing it twice stores the folder once.
  RightClickAt(TRemoteListView(fm.List).ItemScreenRect(0, LVIR_LABEL));
  TapKey(VK_ESCAPE);
  for (int i = 0; i < 2; ++i) {
    BringToFront(fm.Form);
    RightClickAt(TRemoteListView(fm.List).ItemScreenRect(fm.RowOf(L"b"), LVIR_LABEL));
    ASSERT_TRUE(WaitForWindow(TWindowFilter{L"#32768"}));
    if (i == 0) SaveScreenshot(L"filemanager-menu");
    TapKey(VK_DOWN);
    TapKey(VK_RETURN);
    ASSERT_TRUE(WaitFor([&] { return run_.Ini(L"Bookmarks", L"0") == root_; }));
  }
  EXPECT_EQ(run_.Ini(L"Bookmarks", L"1"), L"");

  // F4 opens the file in the editor, its path quoted (it has a blank).
  WriteSized(Path(L"my notes.txt"), 2);
  ASSERT_TRUE(fm.WaitHasRow(L"my notes"));
  fm.SelectRow(L"my notes");
  TapKey(VK_F4);
  HWND editor = WaitForWindow(TWindowFilter{L"Notepad"}, 15000);
  ASSERT_TRUE(editor);
  EXPECT_TRUE(WaitFor([&] { return CaptionOf(editor).find(L"my notes.txt") != std::wstring::npos; })) << CaptionOf(editor);
  Post(editor, WM_CLOSE);
  WaitForWindowGone(editor);

  // Ctrl + Right: the other window shows this folder; F12 closes this one.
  fm.ClickRow(0);
  Chord({VK_CONTROL, VK_RIGHT});
  EXPECT_TRUE(WaitFor([&] { return other.PathText() == root_; })) << other.PathText();
  EXPECT_TRUE(other.WaitHasRow(L"my notes"));
  fm.ClickRow(0);
  TapKey(VK_F12);
  EXPECT_TRUE(WaitForWindowGone(fm.Form));
  EXPECT_TRUE(IsWindow(other.Form));
}

// Names outside the ANSI code page pass through the list, the editor, the
// copy, the delete and the start of a file or folder unchanged (this Wine's
// shell gives a file's directory data back through the code page).
TEST_F(FileManagerTest, NamesOutsideTheCodePageAreListedRenamedCopiedDeletedAndOpened) {
  const std::wstring omega = L"\u03A9mega", japanese = L"\u65E5\u672C", zhe = L"\u0416", app = L"\u03A9app";
  auto sizeOf = [](const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA d{};
    return GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &d) ? LONGLONG(d.nFileSizeLow) : -1ll;
  };
  auto make = [](const std::wstring& path, DWORD bytes) {
    // Made through the wide call: the bench's file helpers take ANSI paths.
    TFileHandle f(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
    DWORD written = 0;
    const std::string data(bytes, 'x');
    return f.get() != INVALID_HANDLE_VALUE && WriteFile(f.get(), data.data(), bytes, &written, nullptr) && written == bytes;
  };
  ASSERT_TRUE(make(Path(omega + L".txt"), 5));
  ASSERT_TRUE(CreateDirectoryW(Path(japanese).c_str(), nullptr));
  ASSERT_TRUE(make(Path(japanese + L"\\" + omega + L".txt"), 1));
  ASSERT_TRUE(CopyFileW(ToolPath(L"appwin").c_str(), Path(app + L".exe").c_str(), TRUE));
  ASSERT_TRUE(MakeDirs(Path(L"to")));
  TFileManager fm = Open(root_);
  // Folders first, then files by extension: ".exe" before ".txt".
  ASSERT_TRUE(fm.WaitCaptions({L"..", L"to", japanese, app, omega}));

  // Renamed through the editor.
  fm.SelectRow(omega);
  TapKey(VK_F2);
  ASSERT_TRUE(WaitFor([&] { return fm.Editor() && IsWindowVisible(fm.Editor()); }));
  EXPECT_EQ(TextOf(fm.Editor()), omega + L".txt");
  SendWithTimeout(fm.Editor(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>((zhe + L".txt").c_str()));
  TapKey(VK_RETURN);
  ASSERT_TRUE(fm.WaitCaptions({L"..", L"to", japanese, app, zhe}));
  EXPECT_EQ(sizeOf(Path(zhe + L".txt")), 5);
  EXPECT_EQ(sizeOf(Path(omega + L".txt")), -1);

  // Copied into the other window's folder.
  TFileManager other = OpenSecond(Path(L"to"));
  ASSERT_TRUE(other.WaitCaptions({L".."}));
  fm.SelectRow(zhe);
  TapKey(VK_F5);
  ASSERT_TRUE(other.WaitCaptions({L"..", zhe}));
  EXPECT_EQ(sizeOf(Path(L"to\\" + zhe + L".txt")), 5);

  // Deleted.
  fm.SelectRow(zhe);
  TapKey(VK_DELETE);
  ASSERT_TRUE(fm.WaitCaptions({L"..", L"to", japanese, app}));
  EXPECT_EQ(sizeOf(Path(zhe + L".txt")), -1);
  EXPECT_EQ(sizeOf(Path(L"to\\" + zhe + L".txt")), 5);

  // A program started from its row.
  fm.SelectRow(app);
  TapKey(VK_RETURN);
  HWND started = WaitForWindow(TWindowFilter{L"VStandInApp"}, 10000);
  EXPECT_TRUE(started);
  if (started) {
    Post(started, WM_CLOSE);
    WaitForWindowGone(started);
  }

  // A folder opened from its row.
  fm.SelectRow(japanese);
  TapKey(VK_RETURN);
  ASSERT_TRUE(fm.WaitCaptions({L"..", omega}));
  EXPECT_EQ(fm.PathText(), Path(japanese));
}

TEST_F(FileManagerTest, ALongCopyLeavesTheTaskbarAnswering) {
  constexpr LONGLONG kSize = 600ll << 20;
  {
    TFileHandle f(CreateFileW(Path(L"huge.bin").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    LARGE_INTEGER at{};
    at.QuadPart = kSize;
    ASSERT_TRUE(SetFilePointerEx(f.get(), at, nullptr, FILE_BEGIN) && SetEndOfFile(f.get()));
  }
  ASSERT_TRUE(MakeDirs(Path(L"to")));
  TFileManager fm = Open(root_);
  TFileManager to = OpenSecond(Path(L"to"));
  ASSERT_TRUE(fm.WaitHasRow(L"huge"));
  fm.SelectRow(L"huge");
  auto copied = [&] {
    WIN32_FILE_ATTRIBUTE_DATA d{};
    if (!GetFileAttributesExW(Path(L"to\\huge.bin").c_str(), GetFileExInfoStandard, &d)) return -1ll;
    return (LONGLONG(d.nFileSizeHigh) << 32) | d.nFileSizeLow;
  };
  TapKey(VK_F5);
  // While the copy runs, posted round trips to the taskbar come back (a
  // thread stuck inside a sent call would still answer a sent one).
  int duringCopy = 0;
  TDeadline deadline(120000);
  while (!deadline.Passed()) {
    const LONGLONG done = copied();
    if (done == kSize && to.RowOf(L"huge") >= 0) break;
    const bool answered = run_.Flush(5000);
    const LONGLONG after = copied();
    if (!answered) ADD_FAILURE() << "the taskbar did not answer within five seconds";
    else if (done >= 0 && after < kSize) ++duringCopy; // asked and answered while the copy ran
    Sleep(20);
  }
  EXPECT_EQ(copied(), kSize);
  EXPECT_GT(duringCopy, 0) << "the copy ended before the taskbar could be asked";
  EXPECT_TRUE(to.WaitHasRow(L"huge"));
}

} // namespace
