// Every handle the programs make goes straight into an owner (base/win/Handles.h),
// and no owner gives its handle up with release(). The shell's live-handle
// counts come from the owners, and the platform's own counters answer 0 under
// Wine, so a handle made outside an owner would leak unseen: this test reads
// the sources and names every place that does it anyway, with the reason.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The folders of the programs and the hook library.
const char* const kFolders[] = {"base",     "ui",      "startup",          "taskbar",    "tray",
                                "startpanel", "desktop", "filemanager",      "docking",    "plugins",
                                "settings", "shellintegration", "auxwindows", "shellback", "trapline"};
// Where the owners themselves make and free handles.
const char kOwnersFile[] = "base/win/Handles.h";

// Calls that return a new handle the caller must free.
const char kReturning[] =
    "CreateFont|CreateFontIndirect|CreateFontIndirectEx|CreateSolidBrush|CreateHatchBrush|CreatePatternBrush|"
    "CreateBrushIndirect|CreateDIBPatternBrushPt|CreatePen|CreatePenIndirect|ExtCreatePen|CreateBitmap|"
    "CreateBitmapIndirect|CreateCompatibleBitmap|CreateDIBitmap|CreateDIBSection|CreateDiscardableBitmap|"
    "CreateCompatibleDC|CreateDC|CreateIC|CreateRectRgn|CreateRectRgnIndirect|CreateRoundRectRgn|CreateEllipticRgn|"
    "CreateEllipticRgnIndirect|CreatePolygonRgn|CreatePolyPolygonRgn|ExtCreateRegion|PathToRegion|CreatePalette|"
    "CreateHalftonePalette|CreateIcon|CreateIconIndirect|CreateIconFromResource|CreateIconFromResourceEx|CreateCursor|"
    "CopyIcon|CopyImage|LoadImage|LoadBitmap|ExtractIcon|ExtractAssociatedIcon|ImageList_Create|ImageList_GetIcon|"
    "ImageList_Duplicate|ImageList_Merge|ImageList_LoadImage|ImageList_Read|CreateMenu|CreatePopupMenu|LoadMenu|"
    "CreateAcceleratorTable|CreateWindow|CreateWindowEx|CreateDialogParam|CreateDialogIndirectParam|GetDC|GetDCEx|"
    "GetWindowDC|BeginPaint|LoadLibrary|LoadLibraryEx|CreateFile|CreateEvent|CreateMutex|CreateSemaphore|"
    "CreateThread|CreateFileMapping|OpenProcess|OpenThread|OpenEvent|OpenMutex|FindFirstFile|FindFirstFileEx|"
    "FindFirstChangeNotification|CreateToolhelp32Snapshot|CreateWaitableTimer";
// Calls that hand a new handle back through their last "&name" argument.
const char kThroughArgument[] = "RegOpenKey|RegOpenKeyEx|RegCreateKey|RegCreateKeyEx|CreateProcess|SHGetFileInfo|"
                                "ExtractIconEx|OpenProcessToken|DuplicateHandle";
const char kOwnerTypes[] = "TFont|TBitmap|TBrush|TPen|TRegion|TIcon|TImageListHandle|TMenuHandle|TRegKey|TModule|"
                           "TWindowHandle|TMemDC|TKernelHandle|TFindHandle|TFileHandle|TUniqueHandle\\s*<\\s*\\w+\\s*>";

// Places that make a handle outside an owner on purpose.
struct TException {
  const char* File;
  const char* Call;
  const char* Why;
};
const TException kExceptions[] = {
    {"ui/win/Control.cpp", "CreateWindowEx",
     "a control takes its window at WM_NCCREATE and destroys it in DestroyHandle"},
    {"ui/win/Application.cpp", "CreateWindowEx", "the application window lives until the application object goes"},
    {"tray/win/uTray.cpp", "CreateWindowEx", "CreateTrayWindow hands the window straight to the tray's owner"},
    {"taskbar/win/uMain.cpp", "CreatePolygonRgn",
     "SetWindowRgn takes the region; it is deleted here only when that fails"},
    {"taskbar/win/TaskButtonBar.cpp", "CopyIcon", "TaskWindowIcon returns the copy in a TIcon at once"},
    {"filemanager/win/MonDirThreadWin.cpp", "FindFirstChangeNotification",
     "the portable folder monitor holds the change handle as a number and gives it back to Close"},
    // The hook library lives inside other programs and keeps to plain Win32.
    {"trapline/trapline.cpp", "CreateWindowEx", "the shell notice window is destroyed by CloseShellWindow"},
    {"trapline/trapline.cpp", "CreateEvent", "each request's and the start's event is closed in the same function"},
    {"trapline/trapline.cpp", "CreateThread", "the key thread's handle is closed when the thread is stopped"},
};

fs::path SourceRoot() { return fs::path(__FILE__).parent_path().parent_path().parent_path().parent_path(); }

// The text with comments, string and character literals blanked out (line
// breaks kept), so that names in them are not taken for calls.
std::string CodeOnly(const std::string& s) {
  std::string out = s;
  enum { Code, Line, Block, Str, Chr } state = Code;
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i], next = i + 1 < s.size() ? s[i + 1] : '\0';
    switch (state) {
    case Code:
      if (c == '/' && next == '/') state = Line;
      else if (c == '/' && next == '*') state = Block;
      else if (c == '"') state = Str;
      else if (c == '\'' && !(i > 0 && std::isxdigit(static_cast<unsigned char>(s[i - 1])))) state = Chr;
      else continue;
      break;
    case Line:
      if (c == '\n') { state = Code; continue; }
      break;
    case Block:
      if (c == '*' && next == '/') { out[i] = out[i + 1] = ' '; ++i; state = Code; continue; }
      break;
    case Str:
    case Chr:
      if (c == '\\') { out[i] = ' '; if (next != '\n') out[++i] = ' '; continue; }
      if (c == (state == Str ? '"' : '\'')) { state = Code; continue; }
      break;
    }
    if (c != '\n') out[i] = ' ';
  }
  return out;
}

// The arguments of the call whose "(" is at open, up to the matching ")".
std::string Arguments(const std::string& code, size_t open) {
  int depth = 0;
  for (size_t i = open; i < code.size(); ++i) {
    if (code[i] == '(') ++depth;
    if (code[i] == ')' && --depth == 0) return code.substr(open + 1, i - open - 1);
  }
  return code.substr(open + 1);
}

struct TSource {
  std::string Name; // relative, with "/"
  std::string Code;
};

std::vector<TSource> ProgramSources() {
  std::vector<TSource> all;
  for (const char* folder : kFolders) {
    const fs::path dir = SourceRoot() / folder;
    if (!fs::exists(dir)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
      const std::string ext = entry.path().extension().string();
      if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
      std::ifstream in(entry.path(), std::ios::binary);
      std::stringstream text;
      text << in.rdbuf();
      all.push_back({fs::relative(entry.path(), SourceRoot()).generic_string(), CodeOnly(text.str())});
    }
  }
  return all;
}

struct TFinding {
  std::string File, Call;
  int Line;
};

int LineOf(const std::string& code, size_t at) { return 1 + int(std::count(code.begin(), code.begin() + at, '\n')); }

std::vector<TFinding> Scan(const std::vector<TSource>& sources) {
  const std::string owner = std::string("(?:") + kOwnerTypes + ")";
  // Every variable and member declared as an owner, in any file.
  std::set<std::string> owners;
  const std::regex declared("\\b" + owner + "\\s+(\\w+)\\s*[;={(]");
  for (const TSource& s : sources)
    for (std::sregex_iterator m(s.Code.begin(), s.Code.end(), declared), end; m != end; ++m) owners.insert((*m)[1]);

  std::vector<TFinding> found;
  const std::regex returning(std::string("(^|[^\\w.>])(") + kReturning + ")[AW]?\\s*\\(");
  const std::regex argument(std::string("(^|[^\\w.>])(") + kThroughArgument + ")[AW]?\\s*\\(");
  // What may stand right before a returning call: an owner made from it, an
  // owner variable or member initialised or reset with it.
  const std::regex adopted("(?:\\b" + owner + "(?:\\s+\\w+)?\\s*[({]|\\b(\\w+)\\s*[({]|\\b(\\w+)\\s*(?:\\.|->)\\s*reset\\s*\\()"
                           "\\s*(?:static_cast\\s*<\\s*\\w+\\s*>\\s*\\()?\\s*$");
  const std::regex released("(?:\\.|->)\\s*release\\s*\\(\\s*\\)");
  for (const TSource& s : sources) {
    if (s.Name == kOwnersFile) continue;
    const std::string& code = s.Code;
    for (std::sregex_iterator m(code.begin(), code.end(), returning), end; m != end; ++m) {
      const size_t at = size_t(m->position(2));
      const std::string call = (*m)[2];
      const size_t open = at + size_t(m->length(0)) - size_t(m->length(1)) - 1;
      // Shared images belong to the system and are never freed.
      if (call == "LoadImage" && Arguments(code, open).find("LR_SHARED") != std::string::npos) continue;
      const std::string before = code.substr(at >= 160 ? at - 160 : 0, at >= 160 ? 160 : at);
      std::smatch a;
      bool ok = std::regex_search(before, a, adopted);
      if (ok && a[1].matched) ok = owners.count(a[1]) != 0;
      if (ok && a[2].matched) ok = owners.count(a[2]) != 0;
      if (!ok) found.push_back({s.Name, call, LineOf(code, at)});
    }
    for (std::sregex_iterator m(code.begin(), code.end(), argument), end; m != end; ++m) {
      const size_t at = size_t(m->position(2));
      const std::string call = (*m)[2];
      const size_t open = at + size_t(m->length(0)) - size_t(m->length(1)) - 1;
      const std::string args = Arguments(code, open);
      if (call == "SHGetFileInfo" && args.find("SHGFI_ICON") == std::string::npos) continue;
      // The handle comes back through the last "&name"; it must be adopted
      // by an owner (or closed) in the lines that follow.
      std::string out;
      static const std::regex address("&\\s*(\\w+)");
      for (std::sregex_iterator o(args.begin(), args.end(), address), end; o != end; ++o) out = (*o)[1];
      const std::string after = code.substr(open + args.size(), 400);
      const std::regex taken("(?:\\b" + owner + "(?:\\s+\\w+)?\\s*[({]|\\bCloseHandle\\s*\\()\\s*" + out + "\\b");
      if (out.empty() || !std::regex_search(after, taken)) found.push_back({s.Name, call, LineOf(code, at)});
    }
    for (std::sregex_iterator m(code.begin(), code.end(), released), end; m != end; ++m)
      found.push_back({s.Name, "release", LineOf(code, size_t(m->position(0)))});
  }
  return found;
}

bool Excepted(const TFinding& f) {
  for (const TException& e : kExceptions)
    if (f.File == e.File && f.Call == e.Call) return true;
  return false;
}

TEST(HandleOwners, EveryHandleIsMadeIntoAnOwnerAndNoneIsReleased) {
  const std::vector<TSource> sources = ProgramSources();
  ASSERT_GT(sources.size(), 50u) << "the sources were not found under " << SourceRoot();
  const std::vector<TFinding> found = Scan(sources);
  for (const TFinding& f : found)
    if (!Excepted(f)) ADD_FAILURE() << f.File << ":" << f.Line << ": " << f.Call << " outside an owner";
  // The list of exceptions stays true: each still names a place.
  for (const TException& e : kExceptions) {
    bool used = false;
    for (const TFinding& f : found) used = used || (f.File == e.File && f.Call == e.Call);
    EXPECT_TRUE(used) << e.File << ": " << e.Call << " is made into an owner now; drop the exception";
  }
}

// The scan itself, on a few lines of each kind.
TEST(HandleOwners, TheScanTellsOwnedFromRawHandles) {
  struct Case {
    const char* code;
    size_t findings;
  } cases[] = {
      {"TBitmap bmp(CreateDIBSection(nullptr, &bi, 0, &bits, nullptr, 0));", 0},
      {"return TIcon(static_cast<HICON>(LoadImageW(m, n, IMAGE_ICON, 16, 16, 0)));", 0},
      {"TFont font_;\nX::X() : font_(CreateFontIndirectW(&lf)) {}", 0},
      {"TMemDC dc;\nvoid f() { dc.reset(CreateCompatibleDC(nullptr)); }", 0},
      {"HICON i = static_cast<HICON>(LoadImageW(m, n, IMAGE_ICON, 16, 16, LR_SHARED));", 0},
      {"HKEY k;\nif (RegOpenKeyExW(r, p, 0, KEY_READ, &k) == 0) {\n  TRegKey key(k);", 0},
      {"SHGetFileInfoW(p, 0, &sfi, sizeof sfi, SHGFI_ICON);\nreturn TIcon(sfi.hIcon);", 0},
      {"SHGetFileInfoW(p, 0, &sfi, sizeof sfi, SHGFI_TYPENAME);", 0},
      {"// CreateCompatibleBitmap(dc, 16, 16) in a comment\nLog(\"CreatePen failed\");", 0},
      {"HBITMAP b = CreateCompatibleBitmap(dc, 16, 16);", 1},
      {"SelectObject(dc, CreatePen(PS_SOLID, 1, 0));", 1},
      {"HDC dc = GetDC(w);", 1},
      {"HKEY k;\nRegOpenKeyExW(r, p, 0, KEY_READ, &k);\nUse(k);", 1},
      {"SHGetFileInfoW(p, 0, &sfi, sizeof sfi, SHGFI_ICON | SHGFI_SMALLICON);\nDraw(sfi.hIcon);", 1},
      {"TBitmap b(CreateBitmap(1, 1, 1, 1, nullptr));\nreturn b.release();", 1},
      {"HFONT f = other.font_.release();", 1},
  };
  for (const Case& c : cases) EXPECT_EQ(Scan({{"x.cpp", CodeOnly(c.code)}}).size(), c.findings) << c.code;
}

} // namespace
