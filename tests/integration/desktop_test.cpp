// The desktop as a user and other programs meet it: the wallpaper made from
// a JPEG once, the error when there is none, the month calendar, shortcut
// tiles placed by the grid, the column and stored positions, dragged across
// the strip, opened, deleted, followed through folder changes, read by an
// accessibility client, and never in front of another program's window.
#include <gtest/gtest.h>

// The interface ids are defined here: the import library's are not usable.
#include <initguid.h>
#include <oleacc.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "testbench/Bench.h"

namespace {

constexpr COLORREF kDesktopColour = RGB(48, 91, 139);
constexpr COLORREF kSelectedBack = RGB(224, 238, 168); // a selected tile's caption
constexpr UINT kDebugDateMessage = WM_USER + 200; // "/debug": the calendar's date as yyyymmdd

std::wstring SpecialFolder(int csidl) {
  wchar_t path[MAX_PATH] = {};
  SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path);
  return path;
}
std::wstring UserDesktop() { return SpecialFolder(CSIDL_DESKTOPDIRECTORY); }
std::wstring CommonDesktop() { return SpecialFolder(CSIDL_COMMON_DESKTOPDIRECTORY); }

// Entry names of a folder in the order the file system lists them, which is
// the order the shell places them in.
std::vector<std::wstring> ListFolder(const std::wstring& folder) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW fd;
  HANDLE f = FindFirstFileW((folder + L"\\*").c_str(), &fd);
  if (f == INVALID_HANDLE_VALUE) return names;
  do {
    if (wcscmp(fd.cFileName, L".") && wcscmp(fd.cFileName, L"..")) names.push_back(fd.cFileName);
  } while (FindNextFileW(f, &fd));
  FindClose(f);
  return names;
}

void ClearFolder(const std::wstring& folder) {
  for (const auto& name : ListFolder(folder)) {
    const std::wstring path = JoinPath(folder, name);
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (!DeleteFileW(path.c_str())) DeleteTree(path);
  }
}

bool Near(COLORREF a, COLORREF b, int tolerance = 10) {
  return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance && std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
         std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

std::string Hex(COLORREF c) {
  char buf[16];
  snprintf(buf, sizeof buf, "%02X%02X%02X", GetRValue(c), GetGValue(c), GetBValue(c));
  return buf;
}

struct TTile {
  HWND Handle;
  std::wstring Caption;
  RECT Rect;
  int Width() const { return Rect.right - Rect.left; }
  int Height() const { return Rect.bottom - Rect.top; }
  POINT TopLeft() const { return {Rect.left, Rect.top}; }
};

std::vector<TTile> Tiles(HWND desktop) {
  std::vector<TTile> tiles;
  for (HWND c = GetWindow(desktop, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    if (ClassOf(c) != L"TLink") continue;
    TTile t{c, CaptionOf(c), {}};
    GetWindowRect(c, &t.Rect);
    tiles.push_back(t);
  }
  return tiles;
}

std::optional<TTile> TileOf(HWND desktop, const std::wstring& caption) {
  for (const auto& t : Tiles(desktop))
    if (t.Caption == caption) return t;
  return std::nullopt;
}

std::optional<TTile> WaitForTile(HWND desktop, const std::wstring& caption, DWORD ms = kDefaultWait) {
  std::optional<TTile> t;
  WaitFor([&] { return (t = TileOf(desktop, caption)).has_value(); }, ms);
  return t;
}

// Whether the tile with this caption is there and pred holds for it: a
// re-read of the folders takes every tile away for a moment.
template <class Pred>
bool TileIs(HWND desktop, const std::wstring& caption, Pred pred) {
  const auto t = TileOf(desktop, caption);
  return t && pred(*t);
}
POINT TopLeftOf(HWND desktop, const std::wstring& caption) {
  const auto t = TileOf(desktop, caption);
  return t ? t->TopLeft() : POINT{-1, -1};
}

// Whether the desktop shows on screen with its wallpaper, its calendar and
// every tile painted: the window counts as shown before its first paint reaches the
// screen, which is black until then.
bool DesktopPainted(HWND desktop) {
  const int calendarLeft = GetSystemMetrics(SM_CXSCREEN) - 200, calendarTop = GetSystemMetrics(SM_CYSCREEN) - 168;
  if (ScreenPixel(calendarLeft + 9, calendarTop + 7) != RGB(217, 234, 147)) return false;
  if (ScreenPixel(600, 150) == RGB(0, 0, 0)) return false; // the bare wallpaper
  for (const auto& t : Tiles(desktop)) // a corner no icon or caption covers
    if (ScreenPixel(t.Rect.right - 2, t.Rect.bottom - 2) == RGB(0, 0, 0)) return false;
  return true;
}

// The tiles once there are count of them: a snapshot taken during a re-read
// holds fewer.
std::vector<TTile> WaitForTiles(HWND desktop, std::size_t count) {
  std::vector<TTile> tiles;
  WaitFor([&] { return (tiles = Tiles(desktop)).size() == count; }, 10000);
  return tiles;
}

// Mouse input through the system's queue, as a user's hand.
INPUT MouseAt(POINT p, DWORD flags = 0) {
  const int sw = GetSystemMetrics(SM_CXSCREEN) - 1, sh = GetSystemMetrics(SM_CYSCREEN) - 1;
  INPUT in{};
  in.type = INPUT_MOUSE;
  in.mi.dx = (p.x * 65535 + sw / 2) / sw;
  in.mi.dy = (p.y * 65535 + sh / 2) / sh;
  in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | flags;
  return in;
}
bool MoveTo(POINT p) {
  INPUT in = MouseAt(p);
  return SendInput(1, &in, sizeof in) == 1 && WaitFor([&] {
           POINT c;
           return GetCursorPos(&c) && c.x == p.x && c.y == p.y;
         });
}
// A button event carries its own position: under load, Wine's X server
// reports the pointer warps of earlier moves late, which move the cursor
// back, and a button event without a position happens at that stale point.
void Button(POINT at, DWORD flag) {
  INPUT in = MouseAt(at, flag);
  SendInput(1, &in, sizeof in);
}
void Click(POINT p, bool right = false) {
  MoveTo(p);
  Button(p, right ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN);
  Button(p, right ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP);
}
POINT Centre(const RECT& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
// A drag by the mouse from grab to drop, in steps a hand makes; the button
// goes up at drop.
void Drag(POINT grab, POINT drop) {
  MoveTo(grab);
  Button(grab, MOUSEEVENTF_LEFTDOWN);
  const int steps = 8;
  for (int i = 1; i <= steps; ++i)
    MoveTo({grab.x + (drop.x - grab.x) * i / steps, grab.y + (drop.y - grab.y) * i / steps});
  Button(drop, MOUSEEVENTF_LEFTUP);
}
// Whether an open popup menu of plain items shows on screen: the window
// counts as shown before its first paint.
bool MenuShown(HWND menu) {
  const RECT m = RectOf(menu);
  return ScreenPixel(m.right - 6, (m.top + m.bottom) / 2) == GetSysColor(COLOR_MENU);
}
// The item at index of an open popup menu of count plain items, clicked
// once the menu shows.
bool ClickMenuItem(HWND menu, int index, int count) {
  if (!WaitFor([&] { return MenuShown(menu); })) return false;
  const RECT m = RectOf(menu);
  // Items lie inside the menu's 3-pixel frame, all of one height.
  const int itemHeight = (m.bottom - m.top - 6) / count;
  Click({(m.left + m.right) / 2, m.top + 3 + itemHeight * index + itemHeight / 2});
  return WaitForWindowGone(menu);
}

// What the shell's thread and the screen show at a drop that did not land:
// which window holds the mouse, which is active and which lies under p.
std::string DropState(HWND desktop, POINT p) {
  GUITHREADINFO info{sizeof info};
  GetGUIThreadInfo(GetWindowThreadProcessId(desktop, nullptr), &info);
  auto name = [](HWND w) {
    if (!w) return std::string("none");
    const std::wstring text = ClassOf(w) + L" \"" + CaptionOf(w) + L"\"";
    std::string out(text.size() * 3 + 1, '\0');
    out.resize(std::size_t(
        WideCharToMultiByte(CP_UTF8, 0, text.c_str(), int(text.size()), out.data(), int(out.size()), nullptr, nullptr)));
    return out;
  };
  return "capture: " + name(info.hwndCapture) + ", active: " + name(info.hwndActive) +
         ", foreground: " + name(GetForegroundWindow()) + ", under the drop: " + name(WindowFromPoint(p));
}

class Desktop : public ::testing::Test {
protected:
  void SetUp() override {
    ClearFolder(UserDesktop());
    ClearFolder(CommonDesktop());
  }
  void TearDown() override {
    if (run_) run_->Stop();
    if (second_) second_->Stop();
    ClearFolder(UserDesktop());
    ClearFolder(CommonDesktop());
  }

  // The shell's desktop window once it is shown (the start of a shell takes
  // many seconds on a busy machine).
  static HWND DesktopOf(TShellRun& run) {
    return WaitForWindow(TWindowFilter{L"TfrmDesktop", std::nullopt, false, run.Process().Pid(), true}, 30000);
  }
  HWND Start(TShellRun& run, const std::wstring& args = L"") {
    TShellOptions o;
    o.Args = args;
    if (!run.Start(o)) return nullptr;
    return DesktopOf(run);
  }

  std::unique_ptr<TShellRun> run_ = std::make_unique<TShellRun>();
  std::unique_ptr<TShellRun> second_;
};

TEST_F(Desktop, WallpaperBitmapIsMadeFromTheJpegOnceAndShownStretched) {
  ASSERT_TRUE(MakeJpeg(run_->PathOf(L"wallpaper\\wallpaper.jpg"), 640, 400, RGB(200, 40, 40)));
  HWND desktop = Start(*run_);
  ASSERT_TRUE(desktop);
  const std::wstring bmp = run_->PathOf(L"wallpaper\\wallpaper.bmp");
  ASSERT_TRUE(FileExists(bmp));
  EXPECT_EQ(BitmapFileSize(bmp), std::make_pair(640, 400));
  RECT r = RectOf(desktop);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.right, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(r.bottom, GetSystemMetrics(SM_CYSCREEN));
  // The picture covers the whole screen, corners included.
  const POINT probes[] = {{300, 200}, {2, 2}, {1020, 690}};
  for (const POINT p : probes)
    EXPECT_TRUE(WaitFor([&] { return Near(ScreenPixel(p.x, p.y), RGB(200, 40, 40)); })) << Hex(ScreenPixel(p.x, p.y));
  SaveScreenshot();
  ASSERT_TRUE(run_->Stop());

  // The next start takes the bitmap, whatever the JPEG now shows.
  second_ = std::make_unique<TShellRun>(CurrentTestName() + L".second");
  ASSERT_TRUE(second_->SeedCopy(bmp, L"wallpaper\\wallpaper.bmp"));
  ASSERT_TRUE(MakeJpeg(second_->PathOf(L"wallpaper\\wallpaper.jpg"), 320, 200, RGB(40, 200, 40)));
  ASSERT_TRUE(Start(*second_));
  EXPECT_TRUE(WaitFor([] { return Near(ScreenPixel(300, 200), RGB(200, 40, 40)); })) << Hex(ScreenPixel(300, 200));
  EXPECT_EQ(BitmapFileSize(second_->PathOf(L"wallpaper\\wallpaper.bmp")), std::make_pair(640, 400));
}

// A bitmap file as other programs write it: uncompressed, its first 8 rows
// in colour edge, the rest of the top half in top, the bottom half in
// bottom; bottom-up unless topDown.
std::string BitmapFileBytes(int width, int height, int bits, bool topDown, COLORREF edge, COLORREF top,
                            COLORREF bottom) {
  const int bytes = bits / 8, stride = (width * bytes + 3) & ~3;
  std::string file(54 + std::size_t(stride) * height, '\0');
  auto put32 = [&](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) file[at + i] = char(v >> (8 * i));
  };
  file[0] = 'B', file[1] = 'M';
  put32(2, std::uint32_t(file.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, std::uint32_t(width));
  put32(22, std::uint32_t(topDown ? -height : height));
  file[26] = 1, file[28] = char(bits);
  for (int row = 0; row < height; ++row) {
    const int y = topDown ? row : height - 1 - row; // the picture's row this file row holds
    const COLORREF c = y < 8 ? edge : y < height / 2 ? top : bottom;
    for (int x = 0; x < width; ++x) {
      char* p = &file[54 + std::size_t(row) * stride + std::size_t(x) * bytes];
      p[0] = char(GetBValue(c)), p[1] = char(GetGValue(c)), p[2] = char(GetRValue(c));
    }
  }
  return file;
}

TEST_F(Desktop, BitmapWallpapersOfEveryRowOrderAndSizeShowTheRightWayUp) {
  const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
  const COLORREF edge = RGB(200, 30, 160), top = RGB(220, 180, 30), bottom = RGB(30, 90, 200);
  const struct {
    const wchar_t* what;
    int width, height, bits;
    bool topDown;
  } cases[] = {
      {L"screen-sized", w, h, 24, false},
      {L"screen-sized top-down 32-bit", w, h, 32, true},
      {L"smaller, stretched", 320, 200, 24, false},
      {L"larger top-down, shrunk", w + 300, h + 100, 32, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TShellRun run(CurrentTestName() + L"." + c.what);
    ASSERT_TRUE(run.SeedBytes(L"wallpaper\\wallpaper.bmp",
                              BitmapFileBytes(c.width, c.height, c.bits, c.topDown, edge, top, bottom)));
    ASSERT_TRUE(Start(run));
    // Away from the tiles, the calendar and the taskbar; clear of the seams.
    // The thin edge shows whether rows keep their order within what is read
    // at a time, the halves whether the whole picture does.
    EXPECT_TRUE(WaitFor([&] { return Near(ScreenPixel(w / 2, 2), edge); })) << Hex(ScreenPixel(w / 2, 2));
    EXPECT_TRUE(WaitFor([&] { return Near(ScreenPixel(w / 2, h / 5), top); })) << Hex(ScreenPixel(w / 2, h / 5));
    EXPECT_TRUE(WaitFor([&] { return Near(ScreenPixel(w / 2, h * 3 / 4), bottom); }))
        << Hex(ScreenPixel(w / 2, h * 3 / 4));
    if (c.width == w && !c.topDown) SaveScreenshot();
    EXPECT_TRUE(run.Stop());
  }
}

TEST_F(Desktop, AWallpaperThatCannotBeReadShowsTheErrorAndThePlainColour) {
  std::string jpeg;
  {
    TShellRun scratch(CurrentTestName() + L".jpeg");
    ASSERT_TRUE(MakeJpeg(scratch.PathOf(L"probe.jpg"), 200, 100, RGB(10, 120, 10)));
    jpeg = ReadBytes(scratch.PathOf(L"probe.jpg")).value_or("");
  }
  ASSERT_GT(jpeg.size(), 300u);
  // A frame header that claims 30000 x 30000 pixels.
  std::string huge = jpeg;
  const std::size_t sof = huge.find("\xFF\xC0");
  ASSERT_NE(sof, std::string::npos);
  huge[sof + 5] = huge[sof + 7] = char(0x75), huge[sof + 6] = huge[sof + 8] = char(0x30);
  const struct {
    const wchar_t* what;
    std::optional<std::string> jpg;
  } cases[] = {
      {L"none", std::nullopt},
      {L"noimage", std::string("This is no picture at all.\r\n")},
      {L"truncated", jpeg.substr(0, jpeg.size() / 3)},
      {L"huge", huge},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TShellRun run(CurrentTestName() + L"." + c.what);
    DeleteFileW(run.PathOf(L"wallpaper\\wallpaper.jpg").c_str());
    if (c.jpg) {
      ASSERT_TRUE(run.SeedBytes(L"wallpaper\\wallpaper.jpg", *c.jpg));
    }
    MakeShortcut(JoinPath(UserDesktop(), L"Mail.lnk"), ToolPath(L"marker"));
    HWND desktop = Start(run);
    ASSERT_TRUE(desktop);
    HWND message =
        WaitForWindow(TWindowFilter{L"TfrmShowMessTransp", std::nullopt, false, run.Process().Pid(), true});
    ASSERT_TRUE(message);
    EXPECT_TRUE(WaitForChildByTextPrefix(message, L"Error"));
    EXPECT_TRUE(WaitFor([] { return ScreenPixel(600, 450) == kDesktopColour; })) << Hex(ScreenPixel(600, 450));
    EXPECT_TRUE(Tiles(desktop).empty()) << "no icons after the failure";
    EXPECT_FALSE(FileExists(run.PathOf(L"wallpaper\\wallpaper.bmp")));
    if (c.what == std::wstring(L"huge")) SaveScreenshot();
    EXPECT_TRUE(run.Process().Running());
    EXPECT_TRUE(run.Stop());
  }
}

class DesktopCalendar : public Desktop {
protected:
  void SetUp() override {
    Desktop::SetUp();
    RegWriteString(HKEY_CURRENT_USER, L"Control Panel\\International", L"iFirstDayOfWeek", L"0");
  }
  void TearDown() override {
    RegDeleteValueOf(HKEY_CURRENT_USER, L"Control Panel\\International", L"iFirstDayOfWeek");
    Desktop::TearDown();
  }
  // The background just inside a day cell: row r, column c.
  static COLORREF CellBack(int r, int c) { return ScreenPixel(kLeft + 9 + 23 * c, kTop + 28 + 15 * r); }
  // Whether a cell's text shows in colour.
  static bool CellHasText(int r, int c, COLORREF colour) {
    for (int y = 0; y < 13; ++y)
      for (int x = 0; x < 18; ++x)
        if (ScreenPixel(kLeft + 9 + 23 * c + x, kTop + 28 + 15 * r + y) == colour) return true;
    return false;
  }
  static constexpr int kLeft = 1024 - 200, kTop = 768 - 168;
};

TEST_F(DesktopCalendar, CellsOfAFixedDateHaveThePartsColours) {
  HWND desktop = Start(*run_, L"/debug");
  ASSERT_TRUE(desktop);
  // Wednesday 31 January 2024, Monday first: 25-31 December in row 0, the
  // last day in row 5, column 2, and 1-4 February after it.
  ASSERT_TRUE(Post(desktop, kDebugDateMessage, 20240131));
  const COLORREF back = RGB(217, 234, 147), today = RGB(245, 225, 112);
  ASSERT_TRUE(WaitFor([&] { return CellBack(5, 2) == today; })) << Hex(CellBack(5, 2));
  // The screen may show a paint in part: each cell is waited for.
  EXPECT_TRUE(WaitFor([&] { return ScreenPixel(kLeft + 9, kTop + 7) == back; })) << "header";
  for (int c = 0; c < 7; ++c) EXPECT_TRUE(WaitFor([&] { return CellBack(0, c) == back; })) << "December, column " << c;
  EXPECT_TRUE(WaitFor([&] { return CellBack(1, 0) == back; })) << "1 January";
  for (int c = 3; c < 7; ++c)
    EXPECT_TRUE(WaitFor([&] { return CellBack(5, c) == today; })) << "February keeps the last day's colour";
  EXPECT_TRUE(WaitFor([&] { return CellHasText(1, 6, RGB(250, 99, 114)); })) << "Sunday 7 January";
  EXPECT_TRUE(WaitFor([&] { return CellHasText(1, 5, RGB(0, 64, 0)); })) << "Saturday 6 January";
  EXPECT_TRUE(WaitFor([&] { return CellHasText(0, 0, RGB(128, 128, 128)); })) << "25 December";
  EXPECT_TRUE(WaitFor([&] { return CellHasText(5, 4, RGB(128, 128, 128)); })) << "2 February";
  SaveScreenshot();

  // November 2023: the row after the one ending on 3 December is not drawn.
  ASSERT_TRUE(Post(desktop, kDebugDateMessage, 20231115));
  ASSERT_TRUE(WaitFor([&] { return CellBack(2, 2) == today && CellBack(4, 6) == back; }))
      << Hex(CellBack(2, 2)) << " " << Hex(CellBack(4, 6)) << " (3 December)";
  // A message the desktop answers only once the paint that drew them is over.
  ASSERT_TRUE(SendWithTimeout(desktop, WM_NULL, 0, 0, 10000));
  for (int c = 0; c < 7; ++c) EXPECT_NE(CellBack(5, c), back) << "column " << c;
  SaveScreenshot(CurrentTestName() + L".november");
}

class DesktopTiles : public Desktop {
protected:
  void SetUp() override {
    Desktop::SetUp();
    const std::wstring user = UserDesktop();
    // A program the tiles start: it writes a line to marks.txt beside itself.
    tools_ = run_->PathOf(L"tools");
    MakeDirs(tools_);
    ASSERT_TRUE(CopyFileW(ToolPath(L"marker").c_str(), JoinPath(tools_, L"marker.exe").c_str(), FALSE));
    ASSERT_TRUE(MakeShortcut(JoinPath(user, L"Mail.lnk"), JoinPath(tools_, L"marker.exe"), L"", 0x0600 | 'M'));
    for (const wchar_t* f : {L"notes.txt", L"b.txt", L"c.txt", L"d.txt"})
      ASSERT_TRUE(WriteBytes(JoinPath(user, f), "text"));
    ASSERT_TRUE(MakeShortcut(run_->PathOf(L"Links\\Desktop\\En\\Help.lnk"), JoinPath(tools_, L"marker.exe")));
    ASSERT_TRUE(run_->SeedIni(L"Desktop", L"Mail", L"100,200"));
    ASSERT_TRUE(run_->SeedIni(L"Desktop", L"notes.txt", L"abc,200"));
  }
  std::wstring tools_;
};

TEST_F(DesktopTiles, TilesTakeStoredPlacesTheGridAndTheColumnAndKeepThemAcrossARestart) {
  HWND desktop = Start(*run_);
  ASSERT_TRUE(desktop);
  const auto tiles = WaitForTiles(desktop, 7); // five files, the restore tool's shortcut, Help
  ASSERT_EQ(tiles.size(), 7u);
  SaveScreenshot();
  const auto tileOf = [&](const std::wstring& caption) {
    auto t = std::find_if(tiles.begin(), tiles.end(), [&](const TTile& t) { return t.Caption == caption; });
    return t == tiles.end() ? std::nullopt : std::optional<TTile>(*t);
  };
  auto mail = tileOf(L"Mail");
  ASSERT_TRUE(mail);
  EXPECT_EQ(mail->TopLeft().x, 100);
  EXPECT_EQ(mail->TopLeft().y, 200);
  EXPECT_EQ(mail->Width(), 48);
  EXPECT_EQ(mail->Height(), 65);
  EXPECT_TRUE(run_->LogHas(L"TfrmDesktop.AddDesktopItem: 'abc' is not a valid integer value"));

  // The user's folder in listing order: three grid places, then the column.
  int count = 0;
  for (const auto& name : ListFolder(UserDesktop())) {
    const std::wstring caption = name.substr(0, name.find(L".lnk"));
    if (caption == L"Mail") continue;
    auto t = tileOf(caption);
    ASSERT_TRUE(t) << caption.c_str();
    const POINT expect = count < 3 ? POINT{415, 300 + 60 * count} : POINT{1024 - 150, 100 + 30 * (count - 3)};
    EXPECT_EQ(t->TopLeft().x, expect.x) << caption.c_str();
    EXPECT_EQ(t->TopLeft().y, expect.y) << caption.c_str();
    EXPECT_EQ(t->Width(), count < 3 ? 48 : 110) << caption.c_str();
    EXPECT_EQ(t->Height(), count < 3 ? 65 : 16) << caption.c_str();
    ++count;
  }
  // The program's own folder comes last and continues the grid.
  auto help = tileOf(L"Help");
  ASSERT_TRUE(help);
  EXPECT_EQ(help->TopLeft().x, 415);
  EXPECT_EQ(help->TopLeft().y, 480);

  // Dragged by its icon over the strip, a large tile turns small at once.
  auto first = std::find_if(tiles.begin(), tiles.end(), [](const TTile& t) { return t.TopLeft().y == 300; });
  ASSERT_NE(first, tiles.end());
  const std::wstring dragged = first->Caption;
  const POINT grab{first->Rect.left + 6 + 16, first->Rect.top + 16};
  MoveTo(grab);
  Button(grab, MOUSEEVENTF_LEFTDOWN);
  for (int x = grab.x; x <= 950; x += 40) MoveTo({x, grab.y});
  MoveTo({950, 500});
  EXPECT_TRUE(WaitFor([&] { return TileIs(desktop, dragged, [](const TTile& t) { return t.Width() == 110; }); }));
  ASSERT_TRUE(run_->Process().Running()) << "the shell ended during the drag";
  EXPECT_TRUE(WaitFor([&] { return TopLeftOf(desktop, dragged).x == 1024 - 150; }));
  EXPECT_EQ(TopLeftOf(desktop, dragged).y, 20 + 30 * 2) << "the column had two tiles";
  Button({950, 500}, MOUSEEVENTF_LEFTUP);
  // Dropped: the grab point in the icon's own coordinates stays under the mouse.
  EXPECT_TRUE(WaitFor([&] { return TopLeftOf(desktop, dragged).x == 950 - 16; })) << DropState(desktop, {950, 500});
  EXPECT_EQ(TopLeftOf(desktop, dragged).y, 500 - 16);
  SaveScreenshot(CurrentTestName() + L".small");

  // Back to the left: large again; grabbed on the small icon at (8, 8).
  auto small = WaitForTile(desktop, dragged);
  ASSERT_TRUE(small);
  const POINT regrab{small->Rect.left + 8, small->Rect.top + 8};
  MoveTo(regrab);
  Button(regrab, MOUSEEVENTF_LEFTDOWN);
  for (int x = small->Rect.left + 8; x >= 300; x -= 40) MoveTo({x, 500});
  MoveTo({300, 500});
  EXPECT_TRUE(WaitFor([&] { return TileIs(desktop, dragged, [](const TTile& t) { return t.Width() == 48; }); }));
  Button({300, 500}, MOUSEEVENTF_LEFTUP);
  EXPECT_TRUE(WaitFor([&] { return TopLeftOf(desktop, dragged).x == 300 - 8; })) << DropState(desktop, {300, 500});
  EXPECT_EQ(TopLeftOf(desktop, dragged).y, 500 - 8);
  EXPECT_TRUE(TileIs(desktop, dragged, [](const TTile& t) { return t.Height() == 65; }));

  // A click without moving the mouse starts no drag; the click is taken once
  // the tile shows itself selected.
  mail = WaitForTile(desktop, L"Mail");
  ASSERT_TRUE(mail);
  Click(Centre(mail->Rect));
  EXPECT_TRUE(WaitFor([&] { return ScreenPixel(mail->Rect.left + 45, mail->Rect.top + 47) == kSelectedBack; }))
      << Hex(ScreenPixel(mail->Rect.left + 45, mail->Rect.top + 47));
  EXPECT_EQ(TopLeftOf(desktop, L"Mail").x, mail->TopLeft().x);

  // Positions are stored when the desktop is closed, and read back.
  std::map<std::wstring, POINT> places;
  for (const auto& t : WaitForTiles(desktop, 7)) places[t.Caption] = t.TopLeft();
  const std::wstring iniPath = run_->IniPath();
  ASSERT_TRUE(run_->Stop());
  EXPECT_EQ(run_->Ini(L"Desktop", dragged), L"292,492");
  EXPECT_EQ(run_->Ini(L"Desktop", L"Mail"), L"100,200");
  second_ = std::make_unique<TShellRun>(CurrentTestName() + L".second");
  ASSERT_TRUE(second_->SeedCopy(iniPath, L"v_shell.ini"));
  ASSERT_TRUE(second_->SeedCopy(run_->PathOf(L"Links\\Desktop\\En\\Help.lnk"), L"Links\\Desktop\\En\\Help.lnk"));
  desktop = Start(*second_);
  ASSERT_TRUE(desktop);
  std::map<std::wstring, POINT> again;
  for (const auto& t : WaitForTiles(desktop, 7)) again[t.Caption] = t.TopLeft();
  ASSERT_EQ(again.size(), places.size());
  for (const auto& [caption, p] : places) {
    ASSERT_TRUE(again.count(caption)) << caption.c_str();
    EXPECT_EQ(again[caption].x, p.x) << caption.c_str();
    EXPECT_EQ(again[caption].y, p.y) << caption.c_str();
  }
}

TEST_F(DesktopTiles, ADoubleClickAndTheHotKeyStartTheShortcutsProgram) {
  TShellOptions o;
  o.Args = L"/debug";
  ASSERT_TRUE(run_->Start(o));
  HWND desktop = DesktopOf(*run_);
  ASSERT_TRUE(desktop);
  ASSERT_TRUE(run_->WaitForLog(L"Result of setting keyboard hook: 1"));
  auto mail = WaitForTile(desktop, L"Mail");
  ASSERT_TRUE(mail);
  const std::wstring marks = JoinPath(tools_, L"marks.txt");
  const POINT p = Centre(mail->Rect);
  Click(p);
  Click(p);
  EXPECT_TRUE(WaitFor([&] { return ReadAnsiLines(marks).size() == 1; }, 10000));
  // The hot key stored in the shortcut: Ctrl+Alt+M.
  ASSERT_TRUE(Chord({VK_CONTROL, VK_MENU, 'M'}));
  EXPECT_TRUE(WaitFor([&] { return ReadAnsiLines(marks).size() == 2; }, 10000));
}

TEST_F(DesktopTiles, TheMenuDeletesOnlyShortcutsAndTheFolderWatchFollows) {
  HWND desktop = Start(*run_);
  ASSERT_TRUE(desktop);
  ASSERT_TRUE(WaitForTile(desktop, L"Set default shell"));
  // Deleted from outside: the tile goes at once; a new shortcut comes.
  ASSERT_TRUE(DeleteFileW(JoinPath(UserDesktop(), L"Set default shell.lnk").c_str()));
  EXPECT_TRUE(WaitFor([&] { return !TileOf(desktop, L"Set default shell"); }));
  ASSERT_TRUE(MakeShortcut(JoinPath(CommonDesktop(), L"Shared.lnk"), JoinPath(tools_, L"marker.exe")));
  EXPECT_TRUE(WaitForTile(desktop, L"Shared"));

  // "Delete link" chosen as a user does: a right click on the tile, a click
  // on the menu's second item.
  auto chooseDelete = [&](const std::wstring& caption) {
    auto t = WaitForTile(desktop, caption);
    if (!t) return false;
    Click(Centre(t->Rect), true);
    HWND menu = WaitForWindow(TWindowFilter{L"#32768", std::nullopt, false, run_->Process().Pid(), true});
    if (!menu) return false;
    if (caption == L"Shared" && WaitFor([&] { return MenuShown(menu); })) SaveScreenshot(CurrentTestName() + L".menu");
    return ClickMenuItem(menu, 1, 2);
  };
  // On a tile that is no shortcut it deletes nothing.
  ASSERT_TRUE(chooseDelete(L"notes.txt"));
  ASSERT_TRUE(chooseDelete(L"Mail"));
  // The rebuild takes every tile away before it makes them anew.
  EXPECT_TRUE(WaitFor([&] { return !TileOf(desktop, L"Mail") && TileOf(desktop, L"Help"); }));
  EXPECT_FALSE(FileExists(JoinPath(UserDesktop(), L"Mail.lnk")));
  EXPECT_TRUE(FileExists(JoinPath(UserDesktop(), L"notes.txt")));
  // A tile of the all-users desktop is deleted from that folder.
  ASSERT_TRUE(chooseDelete(L"Shared"));
  EXPECT_TRUE(WaitFor([&] { return !FileExists(JoinPath(CommonDesktop(), L"Shared.lnk")); }));
  EXPECT_TRUE(WaitFor([&] { return !TileOf(desktop, L"Shared") && TileOf(desktop, L"Help"); }));
  // Another re-read may still follow and take the tiles away for a moment.
  EXPECT_TRUE(WaitForTile(desktop, L"notes.txt"));
  // The program's own folder is not watched: its tile stays until the next
  // re-read, but the file is gone.
  ASSERT_TRUE(chooseDelete(L"Help"));
  EXPECT_TRUE(WaitFor([&] { return !FileExists(run_->PathOf(L"Links\\Desktop\\En\\Help.lnk")); }));
}

// Tiles named in scripts the ANSI code page does not hold; they draw as
// boxes where no font has them, but are carried right.
const std::wstring kCyrillic1 = L"\u041f\u0440\u0438\u0432\u0435\u0442";     // .lnk
const std::wstring kCyrillic2 = L"\u041c\u0438\u0440.txt";
const std::wstring kJapanese1 = L"\u30e1\u30e2\u5e33";                   // .lnk
const std::wstring kJapanese2 = L"\u30ce\u30fc\u30c8.txt";

TEST_F(DesktopTiles, TilesNamedInOtherScriptsKeepTheirPlacesOverRestartsAndFolderChanges) {
  const std::wstring user = UserDesktop();
  ASSERT_TRUE(MakeShortcut(JoinPath(user, kCyrillic1 + L".lnk"), JoinPath(tools_, L"marker.exe")));
  ASSERT_TRUE(MakeShortcut(JoinPath(user, kJapanese1 + L".lnk"), JoinPath(tools_, L"marker.exe")));
  ASSERT_TRUE(WriteBytes(JoinPath(user, kCyrillic2), "text"));
  ASSERT_TRUE(WriteBytes(JoinPath(user, kJapanese2), "text"));
  const std::wstring named[] = {kCyrillic1, kCyrillic2, kJapanese1, kJapanese2};
  const std::size_t kTiles = 11; // seven as in every test here, four named in other scripts
  HWND desktop = Start(*run_);
  ASSERT_TRUE(desktop);

  auto placesOf = [&](HWND d, std::size_t count) {
    std::map<std::wstring, POINT> places;
    for (const auto& t : WaitForTiles(d, count)) places[t.Caption] = t.TopLeft();
    return places;
  };
  const std::map<std::wstring, POINT> places = placesOf(desktop, kTiles);
  ASSERT_EQ(places.size(), kTiles);
  for (const auto& caption : named) ASSERT_TRUE(places.count(caption)) << "no tile for a name in another script";
  EXPECT_TRUE(WaitFor([&] { return DesktopPainted(desktop); }));
  SaveScreenshot();
  // Where each tile is at a moment when all of them are there.
  auto keptPlaces = [&](HWND d, std::size_t count, const char* when) {
    const auto now = placesOf(d, count);
    for (const auto& [caption, p] : places) {
      auto it = now.find(caption);
      if (it == now.end()) {
        ADD_FAILURE() << when << ": no tile " << testing::PrintToString(caption);
        continue;
      }
      EXPECT_EQ(it->second.x, p.x) << when << ": " << testing::PrintToString(caption);
      EXPECT_EQ(it->second.y, p.y) << when << ": " << testing::PrintToString(caption);
    }
  };
  const std::wstring iniPath = run_->IniPath();
  auto lineCount = [&](const std::wstring& path) { return ReadAnsiLines(path).size(); };

  // Ten changes of the folder, each followed by a rebuild that first stores
  // every tile's place.
  const std::wstring changed = JoinPath(user, L"change.txt");
  std::size_t lines = 0;
  for (int change = 0; change < 10; ++change) {
    const bool add = change % 2 == 0;
    ASSERT_TRUE(add ? WriteBytes(changed, "text") : DeleteFileW(changed.c_str()) != FALSE);
    ASSERT_TRUE(WaitFor([&] { return TileOf(desktop, L"change.txt").has_value() == add; }, 10000)) << change;
    keptPlaces(desktop, add ? kTiles + 1 : kTiles, ("after folder change " + std::to_string(change + 1)).c_str());
    // From the second change on every tile has its key, "change.txt" too.
    if (change == 1) lines = lineCount(iniPath);
    if (change > 1) {
      EXPECT_EQ(lineCount(iniPath), lines) << "after folder change " << change + 1;
    }
  }
  ASSERT_GT(lines, kTiles);
  // Stored under their own names, in a file that turned UTF-8.
  EXPECT_EQ(ReadBytes(iniPath).value_or("").substr(0, 3), "\xEF\xBB\xBF");
  for (const auto& caption : {kCyrillic1, kJapanese1}) {
    const POINT p = places.at(caption);
    EXPECT_EQ(run_->Ini(L"Desktop", caption), std::to_wstring(p.x) + L"," + std::to_wstring(p.y));
  }

  // Three restarts, each from the file the last run left.
  std::wstring lastIni = iniPath;
  ASSERT_TRUE(run_->Stop());
  for (int restart = 1; restart <= 3; ++restart) {
    TShellRun again(CurrentTestName() + L".restart" + std::to_wstring(restart));
    ASSERT_TRUE(again.SeedCopy(lastIni, L"v_shell.ini"));
    ASSERT_TRUE(again.SeedCopy(run_->PathOf(L"Links\\Desktop\\En\\Help.lnk"), L"Links\\Desktop\\En\\Help.lnk"));
    HWND d = Start(again);
    ASSERT_TRUE(d);
    keptPlaces(d, kTiles, ("after restart " + std::to_string(restart)).c_str());
    if (restart == 3) {
      EXPECT_TRUE(WaitFor([&] { return DesktopPainted(d); }));
      SaveScreenshot(CurrentTestName() + L".restarted");
    }
    ASSERT_TRUE(again.Stop());
    EXPECT_EQ(lineCount(again.IniPath()), lines) << "after restart " << restart;
    lastIni = again.IniPath();
  }
}

TEST_F(DesktopTiles, ADroppedTileShowsTheWallpaperOfItsNewPlaceAtOnce) {
  // The top half of the wallpaper in one colour, the bottom half in another.
  const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
  const COLORREF top = RGB(220, 180, 30), bottom = RGB(30, 90, 200);
  ASSERT_TRUE(run_->SeedBytes(L"wallpaper\\wallpaper.bmp", BitmapFileBytes(w, h, 24, false, top, top, bottom)));
  HWND desktop = Start(*run_);
  ASSERT_TRUE(desktop);
  WaitForTiles(desktop, 7);
  // The first tile of the grid, in the top half; a point of it that neither
  // its icon nor its caption covers.
  std::optional<TTile> tile;
  ASSERT_TRUE(WaitFor([&] {
    for (const auto& t : Tiles(desktop))
      if (t.TopLeft().x == 415 && t.TopLeft().y == 300) tile = t;
    return tile.has_value();
  }));
  const POINT bare{2, 60};
  const POINT before{tile->Rect.left + bare.x, tile->Rect.top + bare.y};
  ASSERT_LT(before.y, h / 2);
  ASSERT_TRUE(WaitFor([&] { return Near(ScreenPixel(before.x, before.y), top); })) << Hex(ScreenPixel(before.x, before.y));

  // Grabbed by its icon and dropped in the bottom half.
  const POINT grab{tile->Rect.left + 6 + 16, tile->Rect.top + 16}, drop{300, 600};
  Drag(grab, drop);
  const POINT placed{drop.x - 16, drop.y - 16};
  ASSERT_TRUE(WaitFor([&] {
    const POINT p = TopLeftOf(desktop, tile->Caption);
    return p.x == placed.x && p.y == placed.y;
  })) << DropState(desktop, drop);
  // The tile is on screen at its new place once its selected caption shows
  // there (before that the screen may still show the bare wallpaper); its
  // background must then be the wallpaper of the new place, not bits
  // carried along from the old one. The same tile: a rebuild of the tiles
  // would paint a new one.
  const POINT after{placed.x + bare.x, placed.y + bare.y}, caption{placed.x + 45, placed.y + 47};
  EXPECT_TRUE(WaitFor([&] {
    return ScreenPixel(caption.x, caption.y) == kSelectedBack && Near(ScreenPixel(after.x, after.y), bottom) &&
           IsWindow(tile->Handle);
  })) << "the tile shows " << Hex(ScreenPixel(after.x, after.y)) << " at its new place, its caption "
      << Hex(ScreenPixel(caption.x, caption.y));
  EXPECT_TRUE(WaitFor([&] { return Near(ScreenPixel(before.x, before.y), top); }))
      << "its old place shows " << Hex(ScreenPixel(before.x, before.y));
  SaveScreenshot();
}

// The names an accessibility client reads from the desktop's children.
std::vector<std::wstring> AccessibleNamesOf(HWND desktop) {
  std::vector<std::wstring> names;
  TComPtr<IAccessible> acc;
  if (FAILED(AccessibleObjectFromWindow(desktop, DWORD(OBJID_CLIENT), IID_IAccessible, acc.put_void()))) return names;
  long count = 0;
  if (FAILED(acc->get_accChildCount(&count)) || count <= 0) return names;
  std::vector<VARIANT> children(static_cast<std::size_t>(count));
  long got = 0;
  if (FAILED(AccessibleChildren(acc.get(), 0, count, children.data(), &got))) return names;
  for (long i = 0; i < got; ++i) {
    VARIANT& v = children[std::size_t(i)];
    BSTR name = nullptr;
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    if (v.vt == VT_DISPATCH && v.pdispVal) {
      TComPtr<IAccessible> child;
      if (SUCCEEDED(v.pdispVal->QueryInterface(IID_IAccessible, child.put_void()))) {
        child->get_accName(self, &name);
        // A child window's frame object may have no name of its own; a
        // reader then asks the window's client object, as for any window.
        HWND w = nullptr;
        TComPtr<IAccessible> client;
        if ((!name || !*name) && SUCCEEDED(WindowFromAccessibleObject(child.get(), &w)) && w &&
            SUCCEEDED(AccessibleObjectFromWindow(w, DWORD(OBJID_CLIENT), IID_IAccessible, client.put_void()))) {
          if (name) SysFreeString(name), name = nullptr;
          client->get_accName(self, &name);
        }
      }
    } else if (v.vt == VT_I4) {
      acc->get_accName(v, &name);
    }
    if (name) names.emplace_back(name), SysFreeString(name);
    VariantClear(&v);
  }
  return names;
}

TEST_F(DesktopTiles, AnAccessibilityClientReadsTheTilesByTheirCaptions) {
  HWND desktop = Start(*run_);
  ASSERT_TRUE(desktop);
  ASSERT_TRUE(WaitForTile(desktop, L"Help"));
  TComScope com;
  const wchar_t* const captions[] = {L"Mail", L"notes.txt", L"Help", L"Set default shell"};
  std::vector<std::wstring> names;
  auto missing = [&](const wchar_t* caption) { return std::find(names.begin(), names.end(), caption) == names.end(); };
  // Read again while a re-read of the folders has the tiles away.
  EXPECT_TRUE(WaitFor([&] {
    names = AccessibleNamesOf(desktop);
    return std::none_of(std::begin(captions), std::end(captions), missing);
  }));
  for (const wchar_t* caption : captions) EXPECT_FALSE(missing(caption)) << caption;
}

TEST_F(Desktop, AWindowMaximisedBeforeTheShellStaysInFrontOfIt) {
  // A full-screen popup of another program, as a player or a kiosk shows it.
  TProcess app = TProcess::Start(ToolPath(L"appwin"), L"\"/caption:Maximised before the shell\" /style:80000000 /show:3");
  HWND window = app.WaitForWindow(L"VStandInApp");
  ASSERT_TRUE(window);
  ASSERT_TRUE(WaitFor([&] { return IsZoomed(window) != FALSE; }));
  const POINT inside{500, 300};
  const COLORREF own = GetSysColor(COLOR_WINDOW);
  ASSERT_TRUE(WaitFor([&] { return ScreenPixel(inside.x, inside.y) == own; }));
  HWND desktop = Start(*run_);
  ASSERT_TRUE(desktop);
  ASSERT_TRUE(run_->WaitForFormsMade());
  auto inFront = [&] {
    auto order = TopLevelWindows();
    return std::find(order.begin(), order.end(), window) < std::find(order.begin(), order.end(), desktop);
  };
  EXPECT_TRUE(WaitFor(inFront)) << "in the z-order";
  EXPECT_TRUE(WaitFor([&] { return ScreenPixel(inside.x, inside.y) == own; }))
      << "on screen: " << Hex(ScreenPixel(inside.x, inside.y));
  // The tiles that the desktop makes after it is shown leave it there.
  ASSERT_TRUE(WaitForTile(desktop, L"Set default shell"));
  EXPECT_TRUE(WaitFor(inFront));
  EXPECT_TRUE(WaitFor([&] { return ScreenPixel(inside.x, inside.y) == own; })) << Hex(ScreenPixel(inside.x, inside.y));
  SaveScreenshot();
  app.Kill();
}

// Whether w lies above below in the z-order.
bool Above(HWND w, HWND below) {
  const auto order = TopLevelWindows();
  const auto a = std::find(order.begin(), order.end(), w), b = std::find(order.begin(), order.end(), below);
  return a != order.end() && b != order.end() && a < b;
}
// The centre of w's client area on screen.
POINT ClientCentre(HWND w) {
  RECT client;
  GetClientRect(w, &client);
  POINT p{client.right / 2, client.bottom / 2};
  ClientToScreen(w, &p);
  return p;
}

TEST_F(DesktopTiles, ClicksNeverBringTheDesktopInFrontOfAnotherProgram) {
  TProcess app = TProcess::Start(ToolPath(L"appwin"), L"\"/caption:Above the desktop\"");
  HWND window = app.WaitForWindow(L"VStandInApp");
  ASSERT_TRUE(window);
  MoveWindow(window, 150, 120, 220, 140, TRUE);
  ASSERT_TRUE(WaitFor([&] { return RectOf(window).left == 150; }));
  const POINT inside = ClientCentre(window);
  const COLORREF own = GetSysColor(COLOR_WINDOW);
  ASSERT_TRUE(WaitFor([&] { return ScreenPixel(inside.x, inside.y) == own; }));
  HWND desktop = Start(*run_);
  ASSERT_TRUE(desktop);
  auto mail = WaitForTile(desktop, L"Mail");
  ASSERT_TRUE(mail);
  auto inFront = [&] { return Above(window, desktop); };
  EXPECT_TRUE(WaitFor(inFront));
  EXPECT_TRUE(WaitFor([&] { return ScreenPixel(inside.x, inside.y) == own; })) << Hex(ScreenPixel(inside.x, inside.y));
  Click({600, 150});
  Click(Centre(mail->Rect));
  Click(Centre(mail->Rect), true);
  HWND menu = WaitForWindow(TWindowFilter{L"#32768", std::nullopt, false, run_->Process().Pid(), true});
  ASSERT_TRUE(menu);
  EXPECT_TRUE(inFront());
  EXPECT_EQ(ScreenPixel(inside.x, inside.y), own) << Hex(ScreenPixel(inside.x, inside.y)) << " with the menu open";
  TapKey(VK_ESCAPE);
  EXPECT_TRUE(WaitForWindowGone(menu));
  // Checked once more after a round trip through the shell's queue, which
  // has taken the clicks and the key by then.
  ASSERT_TRUE(SendWithTimeout(desktop, WM_NULL, 0, 0, 10000));
  EXPECT_TRUE(inFront());
  EXPECT_EQ(ScreenPixel(inside.x, inside.y), own) << Hex(ScreenPixel(inside.x, inside.y));
  SaveScreenshot();
  app.Kill();
}

TEST_F(Desktop, AWindowRaisedWhileTheDesktopRestacksStaysAboveTheOthers) {
  // Two programs' windows overlapping: one that will hang beneath, one above
  // it (shown later), and a third that goes beneath the desktop, which makes
  // the desktop restack the windows above it.
  TTestWindowOptions o;
  o.Caption = L"Hangs";
  o.X = 150, o.Y = 120, o.Width = 300, o.Height = 200;
  TTestWindow hangs(o);
  o.Caption = L"Goes beneath";
  o.X = 700, o.Y = 60, o.Width = 200, o.Height = 120;
  TTestWindow beneath(o);
  TProcess app = TProcess::Start(ToolPath(L"appwin"), L"\"/caption:Raised meanwhile\"");
  HWND raised = app.WaitForWindow(L"VStandInApp");
  ASSERT_TRUE(raised);
  MoveWindow(raised, 300, 220, 300, 200, TRUE);
  ASSERT_TRUE(WaitFor([&] { return RectOf(raised).left == 300; }));
  HWND desktop = Start(*run_, L"/debug");
  ASSERT_TRUE(desktop);
  ASSERT_TRUE(run_->WaitForFormsMade());
  const COLORREF own = GetSysColor(COLOR_WINDOW);
  const POINT inRaised = ClientCentre(raised), inHangs{200, 200}, inBeneath = ClientCentre(beneath.Handle());
  auto shown = [&](POINT p) { return ScreenPixel(p.x, p.y) == own; };
  auto restacks = [&] {
    const auto lines = run_->LogLines();
    return std::count_if(lines.begin(), lines.end(),
                         [](const std::wstring& l) { return l.find(L"Desktop: the windows above it restacked") != l.npos; });
  };
  ASSERT_TRUE(WaitFor([&] { return restacks() >= 1; }, 20000)) << "the restack after the desktop was shown";
  ASSERT_TRUE(WaitFor([&] { return shown(inRaised) && shown(inHangs) && shown(inBeneath); }));
  ASSERT_TRUE(Above(raised, hangs.Handle()));

  // The desktop finds the window beneath it and restacks; the hung window
  // keeps it waiting while a click raises the other one.
  const auto before = restacks();
  ASSERT_TRUE(hangs.Hang());
  beneath.Run([&] {
    SetWindowPos(beneath.Handle(), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  });
  ASSERT_TRUE(WaitFor([&] { return Above(beneath.Handle(), desktop); }, 10000));
  MoveTo(inRaised);
  Button(inRaised, MOUSEEVENTF_LEFTDOWN);
  Button(inRaised, MOUSEEVENTF_LEFTUP);
  EXPECT_TRUE(WaitFor([&] { return GetForegroundWindow() == raised; }));
  hangs.Resume();
  hangs.Run([] {}); // whatever was sent to it meanwhile is done
  EXPECT_TRUE(WaitFor([&] { return restacks() > before; }, 20000)) << "the restack ended";

  // The window raised by the click stays above the others, and the desktop
  // covers none of them.
  EXPECT_TRUE(Above(raised, hangs.Handle()));
  EXPECT_TRUE(Above(raised, beneath.Handle()));
  for (HWND w : {raised, hangs.Handle(), beneath.Handle()}) EXPECT_TRUE(Above(w, desktop));
  for (POINT p : {inRaised, inHangs, inBeneath})
    EXPECT_TRUE(WaitFor([&] { return shown(p); })) << p.x << "," << p.y << ": " << Hex(ScreenPixel(p.x, p.y));
  SaveScreenshot();
  app.Kill();
}

} // namespace
