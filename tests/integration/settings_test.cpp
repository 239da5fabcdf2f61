// The settings dialog and the plug-ins it loads, seen from outside: the
// shell is started with test plug-ins in its Plugins folder (each appends
// every call it gets to "<library>.calls"), the dialog is shown through the
// "/debug" request and driven through its controls' windows, and the
// notices are read from the transparent message windows.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include "startup/win/OsServicesWin.h"
#include "testbench/Bench.h"

namespace {

constexpr UINT WM_SETTINGS_DEBUG_SHOW = WM_USER + 202;

std::wstring TextOf(HWND w) {
  wchar_t text[512] = L"";
  DWORD_PTR n = 0;
  if (!SendMessageTimeoutW(w, WM_GETTEXT, std::size(text), reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 2000, &n))
    return L"";
  return std::wstring(text, size_t(n));
}

std::vector<HWND> Descendants(HWND root) {
  std::vector<HWND> out;
  EnumChildWindows(
      root, [](HWND w, LPARAM lp) {
        reinterpret_cast<std::vector<HWND>*>(lp)->push_back(w);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&out));
  return out;
}

// The control of that class and text below root; inside, when given, the
// group box of that caption.
HWND Control(HWND root, const std::wstring& className, const std::wstring& text, const std::wstring& inside = L"") {
  if (!inside.empty()) {
    root = Control(root, L"Button", inside);
    if (!root) return nullptr;
  }
  for (HWND w : Descendants(root))
    if (_wcsicmp(ClassOf(w).c_str(), className.c_str()) == 0 && TextOf(w) == text) return w;
  return nullptr;
}

void Click(HWND button) { SendWithTimeout(button, BM_CLICK, 0, 0, 10000); }

// The texts of the shell's transparent message windows on screen: title
// and text of each.
std::vector<std::pair<std::wstring, std::wstring>> Messages(DWORD pid) {
  std::vector<std::pair<std::wstring, std::wstring>> out;
  for (HWND w : FindTopWindows(TWindowFilter{L"TfrmShowMessTransp", std::nullopt, false, pid, true})) {
    std::vector<std::wstring> texts;
    for (HWND c : Descendants(w)) texts.push_back(TextOf(c));
    if (texts.size() >= 3) out.emplace_back(texts[1], texts[2]);
  }
  return out;
}

bool WaitForMessage(DWORD pid, const std::wstring& title, const std::wstring& text) {
  return WaitFor([&] {
    for (auto& [t, x] : Messages(pid))
      if (t == title && (text.empty() || x.find(text) != std::wstring::npos)) return true;
    return false;
  }, 10000);
}

class SettingsDialog : public ::testing::Test {
protected:
  // A copy of a test plug-in in the run's Plugins folder, under a name of its own.
  bool SeedPlugin(const std::wstring& variant, const std::wstring& name, bool checked) {
    return run_.SeedCopy(JoinPath(ToolsDir(), L"plugins\\" + variant + L".plg"), L"Plugins\\" + name + L".plg") &&
           run_.SeedIni(L"Plugins", name + L".plg", checked ? L"1" : L"0");
  }
  std::vector<std::wstring> Calls(const std::wstring& name) const {
    return ReadAnsiLines(run_.PathOf(L"Plugins\\" + name + L".plg.calls"));
  }
  bool Start() {
    TShellOptions o;
    o.Args = L"/debug";
    return run_.Start(o) && run_.WaitForFormsMade(30000);
  }
  // The dialog, shown as the start panel's Settings action shows it.
  HWND Show() {
    HWND form = FindTopWindow(TWindowFilter{L"TfrmSettings", std::nullopt, false, run_.Process().Pid()});

    if (!form || !Post(form, WM_SETTINGS_DEBUG_SHOW)) return nullptr;
    // Its controls' windows are made when it first shows.
    return WaitFor([&] { return IsWindowVisible(form) && Control(form, L"Button", L"OK"); }, 15000) ? form : nullptr;
  }
  DWORD Pid() { return run_.Process().Pid(); }

  TShellRun run_;
};

} // namespace

namespace {

// A 24-bit bitmap file of w x h pixels of one colour.
std::string BitmapFile(int w, int h, COLORREF c) {
  const int stride = (w * 3 + 3) & ~3;
  BITMAPFILEHEADER fh{};
  BITMAPINFOHEADER ih{};
  fh.bfType = 0x4D42;
  fh.bfOffBits = sizeof fh + sizeof ih;
  fh.bfSize = DWORD(fh.bfOffBits + stride * h);
  ih.biSize = sizeof ih;
  ih.biWidth = w;
  ih.biHeight = h;
  ih.biPlanes = 1;
  ih.biBitCount = 24;
  std::string bytes(reinterpret_cast<const char*>(&fh), sizeof fh);
  bytes.append(reinterpret_cast<const char*>(&ih), sizeof ih);
  std::string row(size_t(stride), '\0');
  for (int x = 0; x < w; ++x) {
    row[size_t(x * 3)] = char(GetBValue(c));
    row[size_t(x * 3 + 1)] = char(GetGValue(c));
    row[size_t(x * 3 + 2)] = char(GetRValue(c));
  }
  for (int y = 0; y < h; ++y) bytes += row;
  return bytes;
}

// Size and the colour of the middle pixel of a 24-bit bitmap file.
struct TBitmapFacts {
  int Width = 0, Height = 0;
  COLORREF Middle = 0;
};
std::optional<TBitmapFacts> ReadBitmapFacts(const std::wstring& path) {
  auto bytes = ReadBytes(path);
  if (!bytes || bytes->size() < sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER)) return std::nullopt;
  BITMAPFILEHEADER fh;
  BITMAPINFOHEADER ih;
  memcpy(&fh, bytes->data(), sizeof fh);
  memcpy(&ih, bytes->data() + sizeof fh, sizeof ih);
  if (fh.bfType != 0x4D42 || ih.biBitCount != 24) return std::nullopt;
  const int h = ih.biHeight < 0 ? -ih.biHeight : ih.biHeight;
  const size_t stride = size_t((ih.biWidth * 3 + 3) & ~3);
  const size_t at = fh.bfOffBits + stride * size_t(h / 2) + size_t(ih.biWidth / 2) * 3;
  if (at + 3 > bytes->size()) return std::nullopt;
  const auto* p = reinterpret_cast<const unsigned char*>(bytes->data() + at);
  return TBitmapFacts{ih.biWidth, h, RGB(p[2], p[1], p[0])};
}

// Picks file in the open dialog that the button brings up (by its title).
bool ChooseInFileDialog(HWND button, const std::wstring& title, const std::wstring& file, DWORD pid) {
  if (!Post(button, BM_CLICK)) return false;
  HWND dialog = WaitForWindow(TWindowFilter{L"#32770", title, false, pid, true}, 15000);
  if (!dialog) return false;
  HWND name = GetDlgItem(dialog, 0x47c); // the file name box
  if (!name) name = GetDlgItem(dialog, 0x480);
  if (!name || !SendWithTimeout(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(file.c_str()))) return false;
  return Post(dialog, WM_COMMAND, IDOK) && WaitForWindowGone(dialog, 15000);
}

} // namespace

TEST_F(SettingsDialog, AChosenWallpaperIsWrittenOnOkAnotherKindKeepsThePictureThePreviewShowsIt) {
  ASSERT_TRUE(run_.SeedBytes(L"pictures\\red.bmp", BitmapFile(8, 6, RGB(255, 0, 0))));
  ASSERT_TRUE(run_.SeedText(L"pictures\\notes.txt", L"no picture"));
  ASSERT_TRUE(Start());
  // The desktop has made the bitmap from the shipped JPEG by now.
  const std::wstring saved = run_.PathOf(L"wallpaper\\wallpaper.bmp");
  auto choose = [&](HWND form, const wchar_t* file) {
    return ChooseInFileDialog(Control(form, L"Button", L"Select image"), L"Select a wallpaper...",
                              run_.PathOf(std::wstring(L"pictures\\") + file), Pid());
  };
  auto ok = [&](HWND form) {
    Click(Control(form, L"Button", L"OK"));
    return WaitFor([&] { return !IsWindowVisible(form); });
  };

  // A file of another kind changes no picture, yet OK writes the file from
  // the desktop's current one (the shipped wallpaper).
  HWND form = Show();
  ASSERT_TRUE(form);
  ASSERT_TRUE(choose(form, L"notes.txt"));
  ASSERT_TRUE(ok(form));
  auto facts = ReadBitmapFacts(saved);
  ASSERT_TRUE(facts) << "written from the current picture";
  EXPECT_EQ(facts->Width, GetSystemMetrics(SM_CXSCREEN)) << "stretched to the screen";
  EXPECT_EQ(facts->Height, GetSystemMetrics(SM_CYSCREEN));
  EXPECT_NE(facts->Middle, RGB(255, 0, 0));

  // A bitmap becomes the picture, on the desktop at once; the file is
  // written only by OK.
  const POINT bare{1010, 10}; // no tile, calendar or dialog there
  EXPECT_NE(ScreenPixel(bare.x, bare.y), RGB(255, 0, 0));
  ASSERT_TRUE(Show());
  ASSERT_TRUE(choose(form, L"red.bmp"));
  EXPECT_TRUE(WaitFor([&] { return ScreenPixel(bare.x, bare.y) == RGB(255, 0, 0); })) << "shown on the desktop";
  EXPECT_NE(ReadBitmapFacts(saved)->Middle, RGB(255, 0, 0)) << "not before OK";
  ASSERT_TRUE(ok(form));
  facts = ReadBitmapFacts(saved);
  ASSERT_TRUE(facts);
  EXPECT_EQ(facts->Width, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(facts->Middle, RGB(255, 0, 0));

  // The Wallpaper page previews the current picture.
  ASSERT_TRUE(Show());
  HWND topics = nullptr;
  for (HWND w : Descendants(form))
    if (!topics && ClassOf(w) == L"ListBox") topics = w;
  ASSERT_TRUE(topics);
  SendWithTimeout(topics, LB_SETCURSEL, 3); // "  Wallpaper"
  SendWithTimeout(GetParent(topics), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(topics), LBN_SELCHANGE), LPARAM(topics));
  HWND group = Control(form, L"Button", L"Wallpaper");
  ASSERT_TRUE(WaitFor([&] { return group && IsWindowVisible(group); }));
  HWND preview = nullptr;
  for (HWND w : Descendants(group))
    if (ClassOf(w) == L"TVelmoraControl") preview = w;
  ASSERT_TRUE(preview);
  const RECT r = RectOf(preview);
  EXPECT_TRUE(WaitFor([&] { return ScreenPixel((r.left + r.right) / 2, (r.top + r.bottom) / 2) == RGB(255, 0, 0); }));
  SaveScreenshot(L"SettingsWallpaper");
}

TEST_F(SettingsDialog, EnabledPluginsLoadAtStartFailuresAreReportedAndSavingReloadsThem) {
  ASSERT_TRUE(SeedPlugin(L"recorder", L"one", true));
  ASSERT_TRUE(SeedPlugin(L"recorder", L"two", true));
  ASSERT_TRUE(SeedPlugin(L"recorder", L"three", true));
  ASSERT_TRUE(SeedPlugin(L"recorder", L"unchecked", false));
  ASSERT_TRUE(SeedPlugin(L"noinit", L"noinit", true));
  ASSERT_TRUE(SeedPlugin(L"faultinit", L"faultinit", true));
  ASSERT_TRUE(Start());

  // Listed by every file, loaded only when checked.
  for (const wchar_t* name : {L"one", L"two", L"three"})
    EXPECT_TRUE(WaitFor([&] { return Calls(name) == std::vector<std::wstring>{L"FreeMemory 1", L"FreeMemory 1", L"Init"}; }, 30000))
        << testing::PrintToString(Calls(name));
  EXPECT_EQ(Calls(L"unchecked"), (std::vector<std::wstring>{L"FreeMemory 1"}));
  EXPECT_TRUE(WaitForMessage(Pid(), L"Error plugin 'noinit' loading ...", SystemErrorMessage(127)));
  EXPECT_TRUE(WaitForMessage(Pid(), L"Error plugin 'faultinit' loading ...", L"Access violation"));
  SaveScreenshot(L"PluginLoadErrors");
  // The fault did not take the shell down, and the faulting plug-in was told to end.
  EXPECT_TRUE(SendWithTimeout(run_.Taskbar(), WM_NULL).has_value());
  EXPECT_EQ(Calls(L"faultinit").back(), L"Done");

  HWND form = Show();
  ASSERT_TRUE(form);
  HWND ok = Control(form, L"Button", L"OK");
  ASSERT_TRUE(ok);
  Click(ok);
  EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(form); }));
  for (const wchar_t* name : {L"one", L"two", L"three"}) {
    auto calls = Calls(name);
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(std::vector<std::wstring>(calls.end() - 3, calls.end()),
              (std::vector<std::wstring>{L"Done", L"FreeMemory 1", L"Init"}))
        << name;
  }
  EXPECT_EQ(run_.Ini(L"Plugins", L"one.plg"), L"1");
  EXPECT_EQ(run_.Ini(L"Plugins", L"unchecked.plg"), L"0");

  ASSERT_TRUE(run_.Stop());
  for (const wchar_t* name : {L"one", L"two", L"three"}) EXPECT_EQ(Calls(name).back(), L"Done") << name;
}

TEST_F(SettingsDialog, SavingWritesTheSectionsInOrderAndTheDesktopAndGroupRulesHold) {
  ASSERT_TRUE(run_.SeedIni(L"Desktops", L"0", L"All"));
  ASSERT_TRUE(run_.SeedIni(L"Desktops", L"1", L"Work"));
  ASSERT_TRUE(run_.SeedIni(L"DeskApplications", L"0", L"1=c:\\windows\\notepad.exe"));
  ASSERT_TRUE(run_.SeedText(L"Links\\Groups\\Tools\\keep.txt", L"x"));
  ASSERT_TRUE(Start());
  HWND form = Show();
  ASSERT_TRUE(form);

  // Desktop row 0 is selected at load; deleting it is refused.
  Click(Control(form, L"Button", L"-", L"Virtual desktops"));
  EXPECT_TRUE(WaitForMessage(Pid(), L"Destops editing", L"You can not delete this desktop."));

  // A group name that leaves the groups folder is refused; a plain one is made.
  HWND name = Control(form, L"Edit", L"Tools", L"Groups");
  ASSERT_TRUE(name) << "the first group is shown";
  SendWithTimeout(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"..\\x"));
  Click(Control(form, L"Button", L"Add", L"Groups"));
  EXPECT_TRUE(WaitForMessage(Pid(), L"Groups", L"cannot name a group"));
  EXPECT_FALSE(DirExists(run_.PathOf(L"Links\\x")));
  SendWithTimeout(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"Games"));
  Click(Control(form, L"Button", L"Add", L"Groups"));
  EXPECT_TRUE(DirExists(run_.PathOf(L"Links\\Groups\\Games")));
  // Deleting "..\Tools" would empty a folder outside: refused, nothing gone.
  SendWithTimeout(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"..\\Groups\\Tools"));
  Click(Control(form, L"Button", L"Delete", L"Groups"));
  EXPECT_TRUE(FileExists(run_.PathOf(L"Links\\Groups\\Tools\\keep.txt")));

  SaveScreenshot(L"SettingsGroups");
  // The topic list chooses the page.
  HWND topics = nullptr; // the first list box made
  for (HWND w : Descendants(form))
    if (!topics && ClassOf(w) == L"ListBox") topics = w;
  ASSERT_TRUE(topics);
  SendWithTimeout(topics, LB_SETCURSEL, 6);
  SendWithTimeout(GetParent(topics), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(topics), LBN_SELCHANGE), LPARAM(topics));
  EXPECT_TRUE(WaitFor([&] { return IsWindowVisible(Control(form, L"Button", L"Virtual desktops")) != FALSE; }));
  SaveScreenshot(L"SettingsDesktops");

  // The clock's pattern is typed into its box.
  HWND clock = nullptr;
  for (HWND w : Descendants(Control(form, L"Button", L"Clock")))
    if (ClassOf(w) == L"ComboBox") clock = w;
  ASSERT_TRUE(clock);
  SendWithTimeout(clock, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"hh:nn"));

  Click(Control(form, L"Button", L"OK"));
  ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(form); }));
  auto text = ReadAnsiText(run_.IniPath());
  ASSERT_TRUE(text);
  const std::wstring expected[] = {L"[General]\r\nLanguage=English\r\nSkin=Velmora\r\n", L"[Taskbar]\r\nTimeFormat=hh:nn\r\n",
                                   L"[Plugins]\r\nFailingSample.plg=0\r\nMenuSample.plg=0\r\n",
                                   L"[Desktops]\r\n0=All\r\n1=Work\r\n",
                                   L"[DeskApplications]\r\n0=1=c:\\windows\\notepad.exe\r\n"};
  size_t at = 0;
  for (const std::wstring& part : expected) {
    size_t found = text->find(part, at);
    EXPECT_NE(found, std::wstring::npos) << testing::PrintToString(part) << " after " << at << " in\n"
                                         << testing::PrintToString(*text);
    if (found != std::wstring::npos) at = found;
  }
}

TEST_F(SettingsDialog, CancelAfterAnotherSkinAppliesTheSavedOneAgain) {
  // Standing in for a standard shell, each skin writes its caption colour,
  // which tells which skin was applied last.
  TSessionColorsGuard guard;
  ASSERT_TRUE(run_.SeedIni(L"General", L"Skin", L"Velmora"));
  TShellOptions o;
  o.Mode = TShellStart::UnderExplorer;
  o.Args = L"/debug";
  ASSERT_TRUE(run_.Start(o) && run_.WaitForFormsMade(30000));
  auto activeTitle = [] { return RegReadString(HKEY_CURRENT_USER, kColors, L"ActiveTitle"); };
  ASSERT_EQ(activeTitle(), L"160 204 11");
  HWND form = Show();
  ASSERT_TRUE(form);
  HWND skins = nullptr;
  for (HWND w : Descendants(Control(form, L"Button", L"Skins")))
    if (ClassOf(w) == L"ComboBox") skins = w;
  ASSERT_TRUE(skins);
  // Dropping the list down fills it from the Skins folder.
  SendWithTimeout(skins, CB_SHOWDROPDOWN, TRUE);
  SendWithTimeout(skins, CB_SHOWDROPDOWN, FALSE);
  LRESULT index = SendWithTimeout(skins, CB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>(L"UltraFX2")).value_or(-1);
  ASSERT_GE(index, 0);
  SendWithTimeout(skins, CB_SETCURSEL, WPARAM(index));
  SendWithTimeout(GetParent(skins), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(skins), CBN_SELCHANGE), LPARAM(skins));
  EXPECT_TRUE(WaitFor([&] { return activeTitle() == L"0 0 0"; })) << "the picked skin applies at once";
  SaveScreenshot(L"SkinPreview");

  Click(Control(form, L"Button", L"Cancel"));
  EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(form); }));
  EXPECT_TRUE(WaitFor([&] { return activeTitle() == L"160 204 11"; })) << "the saved skin is back";
  EXPECT_EQ(run_.Ini(L"General", L"Skin"), L"Velmora");
}

// How many pixels of the window's area on screen have exactly that colour.
int PixelsOf(HWND w, COLORREF color) {
  RECT r{};
  GetWindowRect(w, &r);
  int n = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) n += ScreenPixel(x, y) == color;
  return n;
}

TEST_F(SettingsDialog, AboutBoxShowsNameVersionAndLinksTranslatedInTheSkinsColours) {
  // "Nextgen_blue": the program name black, the other texts white, links their own blue.
  ASSERT_TRUE(run_.SeedIni(L"General", L"Skin", L"Nextgen_blue"));
  ASSERT_TRUE(run_.SeedIni(L"General", L"Language", L"Deutsch"));
  ASSERT_TRUE(Start());
  HWND about = FindTopWindow(TWindowFilter{L"TfrmAbout", std::nullopt, false, Pid()});
  ASSERT_TRUE(about);
  EXPECT_FALSE(IsWindowVisible(about)) << "made at start, shown only when asked for";
  ASSERT_TRUE(Post(about, WM_USER + 203));
  ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(about) && GetForegroundWindow() == about; }, 10000));

  HWND name = Control(about, L"TVelmoraControl", L"Velmora Shell Replacement");
  HWND version = Control(about, L"TVelmoraControl", L"Version 1.0.0.0");
  HWND site = Control(about, L"TVelmoraControl", L"https://velmora.example");
  HWND mail = Control(about, L"TVelmoraControl", L"shell@velmora.example");
  EXPECT_TRUE(Control(about, L"TVelmoraControl", L"Webseite:")) << "translated by the language file";
  ASSERT_TRUE(name && version && site && mail);
  SaveScreenshot(L"AboutBox");
  EXPECT_TRUE(WaitFor([&] { return PixelsOf(name, RGB(0, 0, 0)) > 20; }));
  EXPECT_GT(PixelsOf(version, RGB(255, 255, 255)), 20);
  EXPECT_EQ(PixelsOf(version, RGB(0, 0, 0)), 0);
  EXPECT_GT(PixelsOf(site, RGB(0, 0, 224)), 20);

  HWND ok = Control(about, L"TVelmoraControl", L"OK");
  ASSERT_TRUE(ok);
  Post(ok, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  Post(ok, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(about); }));
}

