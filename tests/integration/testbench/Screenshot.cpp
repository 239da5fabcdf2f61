/*
 * Captures the screen through GDI, either into a BMP file or into memory for comparison with an
 * icon. SaveScreenshot copies the screen to a bitmap and writes headers and rows as one string; a
 * test listener registered at program start calls it on a test's first failure. IconShownIn
 * renders the icon and the screen area through the same Pixels helper, so both sides have the same
 * layout and can be compared number by number.
 */
#include "testbench/Screenshot.h"

#include <gtest/gtest.h>

#include <shellapi.h>

#include <cstdio>
#include <functional>
#include <vector>

#include "testbench/Env.h"
#include "testbench/Files.h"
#include "base/win/Handles.h"

std::wstring SaveScreenshot(const std::wstring& name) {
  std::wstring dir = ShotsDir();
  if (dir.empty()) dir = L"C:\\vtest\\shots";
  MakeDirs(dir);
  std::wstring path = JoinPath(dir, (name.empty() ? CurrentTestName() : name) + L".bmp");

  int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
  TWindowDC screen(nullptr);
  TMemDC mem(CreateCompatibleDC(screen.get()));
  TBitmap bmp(CreateCompatibleBitmap(screen.get(), w, h));
  if (!mem || !bmp) return {};
  {
    // The inner block ends the selection before GetDIBits, which requires that the bitmap is not
    // selected into a device context.
    TSelectGuard sel(mem.get(), bmp.get());
    BitBlt(mem.get(), 0, 0, w, h, screen.get(), 0, 0, SRCCOPY);
  }
  BITMAPINFOHEADER bi{};
  bi.biSize = sizeof(bi);
  bi.biWidth = w;
  bi.biHeight = h; // bottom-up, as BMP files store rows
  bi.biPlanes = 1;
  bi.biBitCount = 24;
  bi.biCompression = BI_RGB;
  // BMP rows are padded to a multiple of four bytes: a width of 1366 gives 4098 bytes of pixels
  // and a stride of 4100.
  DWORD stride = (DWORD(w) * 3 + 3) & ~3u;
  std::vector<char> bits(size_t(stride) * h);
  if (!GetDIBits(mem.get(), bmp.get(), 0, h, bits.data(), reinterpret_cast<BITMAPINFO*>(&bi), DIB_RGB_COLORS))
    return {};
  BITMAPFILEHEADER fh{};
  // The letters "BM" as a little-endian word.
  fh.bfType = 0x4D42;
  fh.bfOffBits = sizeof(fh) + sizeof(bi);
  fh.bfSize = DWORD(fh.bfOffBits + bits.size());
  std::string file(reinterpret_cast<const char*>(&fh), sizeof(fh));
  file.append(reinterpret_cast<const char*>(&bi), sizeof(bi));
  file.append(bits.data(), bits.size());
  return WriteBytes(path, file) ? path : std::wstring();
}

COLORREF ScreenPixel(int x, int y) {
  TWindowDC screen(nullptr);
  return GetPixel(screen.get(), x, y);
}

namespace {

// The pixels (0x00RRGGBB) of a w x h area of the screen, or of an icon drawn
// at 16 x 16 on a background of one colour.
std::vector<DWORD> Pixels(int w, int h, const std::function<void(HDC)>& draw) {
  TWindowDC screen(nullptr);
  TMemDC mem(CreateCompatibleDC(screen.get()));
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = w;
  // A negative height makes the rows run top-down, so pixel (x, y) is at index y * w + x; 32-bit
  // rows need no padding.
  bi.bmiHeader.biHeight = -h;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  TBitmap bmp(CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!mem || !bmp || !bits) return {};
  {
    TSelectGuard select(mem.get(), bmp.get());
    draw(mem.get());
    // GDI may batch drawing calls; without the flush the memory behind bits could be read before
    // they are carried out.
    GdiFlush();
  }
  std::vector<DWORD> out(static_cast<DWORD*>(bits), static_cast<DWORD*>(bits) + size_t(w) * h);
  // The top byte carries no colour and may differ between drawings, so it is cleared before values
  // are compared.
  for (DWORD& p : out) p &= 0x00FFFFFF;
  return out;
}

} // namespace

bool IconShownIn(HICON icon, const RECT& area) {
  constexpr int n = 16;
  auto onBack = [&](COLORREF back) {
    return Pixels(n, n, [&](HDC dc) {
      TBrush brush(CreateSolidBrush(back));
      RECT all{0, 0, n, n};
      FillRect(dc, &all, brush.get());
      DrawIconEx(dc, 0, 0, icon, n, n, 0, nullptr, DI_NORMAL);
    });
  };
  // A see-through or half covered pixel takes on some of its background and so differs between the
  // two drawings.
  const std::vector<DWORD> black = onBack(RGB(0, 0, 0)), white = onBack(RGB(255, 255, 255));
  const int w = area.right - area.left, h = area.bottom - area.top;
  if (black.empty() || white.empty() || w < n || h < n) return false;
  // Covered fully: the same colour whatever lies behind.
  std::vector<int> covered;
  for (int i = 0; i < n * n; ++i)
    if (black[size_t(i)] == white[size_t(i)]) covered.push_back(i);
  // With too few pixels to compare, almost any spot on the screen could pass for the icon.
  if (covered.size() < 16) return false;
  const std::vector<DWORD> screen = Pixels(w, h, [&](HDC dc) {
    TWindowDC from(nullptr);
    BitBlt(dc, 0, 0, w, h, from.get(), area.left, area.top, SRCCOPY);
  });
  if (screen.empty()) return false;
  for (int y = 0; y + n <= h; ++y)
    for (int x = 0; x + n <= w; ++x) {
      size_t same = 0;
      // Index 37 in the icon is row 2, column 5, so it is compared with the screen pixel at (x +
      // 5, y + 2).
      for (int i : covered) same += screen[size_t((y + i / n) * w + x + i % n)] == black[size_t(i)];
      // Nine tenths must agree: with 200 covered pixels, 180 matches are enough.
      if (same * 10 >= covered.size() * 9) return true;
    }
  return false;
}

TIcon SmallShellIconOf(const std::wstring& path) {
  SHFILEINFOW sfi{};
  // SHGFI_USEFILEATTRIBUTES makes the shell go by the name and the given attributes, so the file
  // need not exist.
  if (!SHGetFileInfoW(path.c_str(), FILE_ATTRIBUTE_NORMAL, &sfi, sizeof sfi,
                      SHGFI_ICON | SHGFI_SMALLICON | SHGFI_USEFILEATTRIBUTES))
    return TIcon();
  return TIcon(sfi.hIcon);
}

namespace {
// Every integration test gets a picture of the screen at its first failure,
// named after the test, so a failed run can be looked at afterwards.
class TFailureShots : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { taken_ = false; }
  void OnTestPartResult(const ::testing::TestPartResult& r) override {
    // Successful assertions can be reported here too, and later failures of the same test must not
    // overwrite its first picture.
    if (!r.failed() || taken_) return;
    taken_ = true;
    std::wstring path = SaveScreenshot(CurrentTestName() + L"-failed");
    if (!path.empty()) std::printf("Screenshot: %ls\n", path.c_str());
  }
  bool taken_ = false;
};

// The initialiser runs for its side effect before main; the listener list takes ownership of the
// object.
const bool g_failureShots = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new TFailureShots);
  return true;
}();
} // namespace
